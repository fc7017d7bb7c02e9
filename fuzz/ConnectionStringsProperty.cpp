/*
 * Checks a fuzz property of connection strings, where the first input byte picks MySQL fields,
 * Firebird fields or raw text. A string built from fields must be read back as the same kind of
 * login and rebuild to identical text. When the format admits only one split, it must also return
 * the exact fields it was built from. Raw text that parses must rebuild to itself. Each check
 * returns an empty string on success, or a readable description of the failure.
 */
#include "fuzz/ConnectionStringsProperty.h"

#include <algorithm>
#include <map>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

#include "ado/Error.h"
#include "ado/Login.h"
#include "connections/ConnectionStrings.h"
#include "fuzz/FuzzInput.h"

namespace fuzz {
namespace {

// The fixed text of the MySQL format; a value goes between each two.
const std::vector<std::string> kMySqlPieces = {
    "DRIVER={MySQL ODBC 5.1 Driver};SERVER=", ";USER=", ";PASSWORD=", ";DATABASE=", ";PORT=", ";"};

// The Firebird format as the data-access layer reads it, with the values the
// connections layer always writes for the character set and the role still
// open.
std::string firebirdText(const ado::FirebirdLogin& f) {
  return "Provider=MSDASQL.1;Password=" + f.password +
         ";Persist Security Info=true;User ID=" + f.user +
         ";Extended Properties='Driver=Firebird/InterBase(r) driver;Dbname=" + f.database +
         " ;CHARSET=" + f.charset + ";UID=" + f.uid + ";Role=" + f.role + "'";
}

std::string mySqlText(const ado::MySqlLogin& m) {
  return connections::MySqlConnectionString(m.server, m.user, m.password, m.database, m.port);
}

// In how many ways `text` splits into the fixed pieces with any values
// between them; counting stops at 2.
int mySqlReadings(const std::string& text) {
  // Memoised by piece and position, so separator text repeated inside values is not searched again
  // for each split.
  std::map<std::pair<size_t, size_t>, int> memo;  // (piece, position) -> ways
  auto ways = [&](auto& self, size_t piece, size_t at) -> int {
    const std::string& fixed = kMySqlPieces[piece];
    if (text.compare(at, fixed.size(), fixed) != 0) {
      return 0;
    }
    at += fixed.size();
    if (piece + 1 == kMySqlPieces.size()) {
      return at == text.size() ? 1 : 0;
    }
    const auto key = std::make_pair(piece, at);
    if (const auto known = memo.find(key); known != memo.end()) {
      return known->second;
    }
    int count = 0;
    const std::string& next = kMySqlPieces[piece + 1];
    // Each later occurrence of the next fixed piece is a possible end of this value. A password
    // "x;DATABASE=y" with database "db" gives two splits: password "x" with database
    // "y;DATABASE=db", or the whole password with "db".
    for (size_t end = text.find(next, at); end != std::string::npos && count < 2;
         end = text.find(next, end + 1)) {
      // Capped at 2, because the check only tells none, one and several apart.
      count = std::min(2, count + self(self, piece + 1, end));
    }
    memo[key] = count;
    return count;
  };
  return ways(ways, 0, 0);
}

// In how many ways `text` is what FirebirdConnectionString builds from some
// database, user and password; counting stops at 2.
int firebirdReadings(const std::string& text) {
  const std::string head = "Provider=MSDASQL.1;Password=";
  const std::string afterPassword = ";Persist Security Info=true;User ID=";
  const std::string afterUser = ";Extended Properties='Driver=Firebird/InterBase(r) driver;Dbname=";
  if (text.compare(0, head.size(), head) != 0) {
    return 0;
  }
  int count = 0;
  for (size_t p = text.find(afterPassword, head.size()); p != std::string::npos && count < 2;
       p = text.find(afterPassword, p + 1)) {
    const size_t userAt = p + afterPassword.size();
    for (size_t u = text.find(afterUser, userAt); u != std::string::npos && count < 2;
         u = text.find(afterUser, u + 1)) {
      const std::string user = text.substr(userAt, u - userAt);
      // Once the user is chosen the tail is fixed, since the builder repeats the user as UID; the
      // database is whatever lies between.
      const std::string tail = " ;CHARSET=NONE;UID=" + user + ";Role=admin'";
      const size_t databaseAt = u + afterUser.size();
      // The size test keeps the tail from overlapping the fixed text before the database; an empty
      // database still counts.
      if (text.size() >= databaseAt + tail.size() &&
          text.compare(text.size() - tail.size(), tail.size(), tail) == 0) {
        ++count;
      }
    }
  }
  return count;
}

std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    // Control, non-ASCII, quote and backslash bytes become \xHH, so a newline shows as \x0a and
    // each message stays printable on one line.
    if (c < 0x20 || c >= 0x7F || c == '"' || c == '\\') {
      static constexpr char kHex[] = "0123456789abcdef";
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string describe(const ado::Login& login) {
  if (const auto* m = std::get_if<ado::MySqlLogin>(&login)) {
    return "MySQL server " + quoted(m->server) + " user " + quoted(m->user) + " password " +
           quoted(m->password) + " database " + quoted(m->database) + " port " + quoted(m->port);
  }
  const auto& f = std::get<ado::FirebirdLogin>(login);
  return "Firebird database " + quoted(f.database) + " user " + quoted(f.user) + " password " +
         quoted(f.password) + " charset " + quoted(f.charset) + " uid " + quoted(f.uid) + " role " +
         quoted(f.role);
}

// Reads `text`; an ado::Error is reported as text, anything else thrown is a
// crash of its own.
std::optional<ado::Login> read(const std::string& text, std::string& error) {
  try {
    return ado::parseConnectionString(text);
  } catch (const ado::Error& e) {
    error = e.what();
    return std::nullopt;
  }
}

std::string checkBuilt(const std::string& text, const ado::Login& fields, int readings) {
  std::string error;
  const std::optional<ado::Login> got = read(text, error);
  if (!got) {
    return "the string built from " + describe(fields) + " is not read: " + error;
  }
  // index() compares the variant alternatives, so a MySQL string read as Firebird is caught before
  // any fields are compared.
  if (got->index() != fields.index()) {
    return "the string built from " + describe(fields) + " is read as " + describe(*got);
  }
  if (const auto* f = std::get_if<ado::FirebirdLogin>(&*got)) {
    // Firebird strings are built with charset NONE, role admin and a UID equal to the user;
    // anything else read back is a failure.
    if (f->charset != "NONE" || f->role != "admin" || f->uid != f->user) {
      return "the string built from " + describe(fields) +
             " is read with a character set, role or second user it was not built with: " +
             describe(*got);
    }
  }
  // The round trip: whatever was read must build exactly the text it came from.
  const std::string rebuilt = std::holds_alternative<ado::MySqlLogin>(*got)
                                  ? mySqlText(std::get<ado::MySqlLogin>(*got))
                                  : firebirdText(std::get<ado::FirebirdLogin>(*got));
  if (rebuilt != text) {
    return "the string built from " + describe(fields) + " is read as " + describe(*got) +
           ", which builds another string";
  }
  // With two or more splits, the parser may choose another split that still rebuilds the same
  // text, so only a unique split requires the original fields.
  if (readings == 1 && *got != fields) {
    return "the string built from " + describe(fields) +
           ", which no other fields build, is read as " + describe(*got);
  }
  // Reached only when the read-back checks pass; a built string that matches no split of its own
  // format is still a failure.
  if (readings == 0) {
    return "the string built from " + describe(fields) + " does not fit its own format";
  }
  return {};
}

std::string checkAnyText(const std::string& text) {
  std::string error;
  const std::optional<ado::Login> got = read(text, error);
  // Text the parser refuses with an ado::Error passes; only text it accepts has to round-trip.
  if (!got) {
    return {};
  }
  const std::string rebuilt = std::holds_alternative<ado::MySqlLogin>(*got)
                                  ? mySqlText(std::get<ado::MySqlLogin>(*got))
                                  : firebirdText(std::get<ado::FirebirdLogin>(*got));
  // Every accepted text must be exactly what its fields build, so no two different texts can read
  // as the same login.
  if (rebuilt != text) {
    return "the text " + quoted(text) + " is read as " + describe(*got) +
           ", which builds another string";
  }
  return {};
}

}  // namespace

std::string CheckConnectionStrings(std::string_view bytes) {
  FuzzInput in(bytes);
  // The first byte picks the case: 0 for MySQL fields, 1 for Firebird fields, and anything else
  // for raw text taken from the rest of the input.
  switch (in.Byte() % 3) {
    case 0: {
      ado::MySqlLogin m;
      m.server = in.Text();
      m.user = in.Text();
      m.password = in.Text();
      m.database = in.Text();
      m.port = in.Text();
      const std::string text = mySqlText(m);
      return checkBuilt(text, m, mySqlReadings(text));
    }
    case 1: {
      ado::FirebirdLogin f;
      f.database = in.Text();
      f.user = in.Text();
      f.password = in.Text();
      // Set to the values the Firebird builder writes, so these fields compare equal to what is
      // read back.
      f.charset = "NONE";
      f.uid = f.user;
      f.role = "admin";
      const std::string text =
          connections::FirebirdConnectionString(f.database, f.user, f.password);
      // Keeps the model in step: if the builder's output differed from firebirdText, the readings
      // count and the rebuild check would test the wrong format.
      if (text != firebirdText(f)) {
        return "the Firebird format changed: " + quoted(text);
      }
      return checkBuilt(text, f, firebirdReadings(text));
    }
    default:
      return checkAnyText(in.Rest());
  }
}

}  // namespace fuzz
