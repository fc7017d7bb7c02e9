#include "ado/Login.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "ado/Error.h"

namespace ado {
namespace {

// A connection-string format: fixed text with holes for the values. Each hole
// is followed by fixed text; where that text also occurs inside a value, the
// hole's preference decides which occurrence ends it.
enum class Prefer { Shortest, Longest };

struct Piece {
  std::string literal;  // fixed text, or empty for a hole
  int hole = -1;        // index of the value this hole fills
  Prefer prefer = Prefer::Shortest;
};

using Values = std::vector<std::string>;
// What a reading asks of one value, checked as soon as the value is taken.
using Accept = std::function<bool(int hole, const std::string& value)>;

Piece lit(std::string text) {
  return Piece{std::move(text), -1, Prefer::Shortest};
}
Piece hole(int index, Prefer prefer = Prefer::Shortest) {
  return Piece{{}, index, prefer};
}

// Every place `separator` occurs in `text` from `from` on, first to last.
std::vector<size_t> places(std::string_view text, std::string_view separator, size_t from) {
  std::vector<size_t> found;
  for (size_t at = text.find(separator, from); at != std::string_view::npos;
       at = text.find(separator, at + 1)) {
    found.push_back(at);
  }
  return found;
}

// Tries the readings of `text` in the order the preferences give and keeps
// the first one every value of which is accepted.
//
// A value may hold the text that ends it many times over, and each place is
// a possible end: tried blindly, the readings multiply with every hole, and a
// long value full of separators takes hours. Whether the rest of the format
// fits from a piece on depends only on where that piece starts, so a place
// found not to fit is noted and never tried again.
class Matcher {
 public:
  Matcher(const std::string& text, const std::vector<Piece>& pieces, size_t holes,
          const Accept& accept)
      : text_(text), pieces_(pieces), accept_(accept), values_(holes) {}

  bool Match() { return from(0, 0); }
  const Values& values() const { return values_; }

 private:
  bool from(size_t pos, size_t i) {
    if (i == pieces_.size()) {
      return pos == text_.size();
    }
    const size_t state = i * (text_.size() + 1) + pos;
    if (failed_.count(state) != 0) {
      return false;
    }
    if (step(pos, i)) {
      return true;
    }
    failed_.insert(state);
    return false;
  }

  bool step(size_t pos, size_t i) {
    const Piece& piece = pieces_[i];
    if (piece.hole < 0) {
      return text_.compare(pos, piece.literal.size(), piece.literal) == 0 &&
             from(pos + piece.literal.size(), i + 1);
    }
    // A hole always has fixed text after it: every place that text occurs
    // may end the value.
    std::vector<size_t> ends = places(text_, pieces_[i + 1].literal, pos);
    if (piece.prefer == Prefer::Longest) {
      std::reverse(ends.begin(), ends.end());
    }
    std::string& value = values_[static_cast<size_t>(piece.hole)];
    for (size_t end : ends) {
      value = text_.substr(pos, end - pos);
      if (accept_(piece.hole, value) && from(end, i + 1)) {
        return true;
      }
    }
    return false;
  }

  const std::string& text_;
  const std::vector<Piece>& pieces_;
  const Accept& accept_;
  Values values_;
  std::unordered_set<size_t> failed_;  // piece * (text size + 1) + position
};

bool match(const std::string& text, const std::vector<Piece>& pieces, size_t holes, Values& values,
           const Accept& accept) {
  Matcher matcher(text, pieces, holes, accept);
  if (!matcher.Match()) {
    return false;
  }
  values = matcher.values();
  return true;
}

bool isPort(const std::string& s) {
  for (char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
}

// The Firebird format's fixed text, in order; values go between them.
constexpr std::string_view kFbStart = "Provider=MSDASQL.1;Password=";
constexpr std::string_view kFbUser = ";Persist Security Info=true;User ID=";
constexpr std::string_view kFbDatabase =
    ";Extended Properties='Driver=Firebird/InterBase(r) driver;Dbname=";
constexpr std::string_view kFbCharset = " ;CHARSET=";
constexpr std::string_view kFbUid = ";UID=";
constexpr std::string_view kFbRole = ";Role=";
constexpr std::string_view kFbEnd = "'";

// A Firebird reading in which both places of the user name agree, taken in
// the order of the format's preferences: the longest password, the shortest
// user name, the longest path, the shortest character set, the longest role.
// With `asWritten`, only the character set NONE and the role admin, which the
// program always writes, are taken.
//
// The user name is known once the password and it are chosen, and then the
// rest has at most a few readings, found directly; matching the rest as free
// holes would try every place of every separator again for each user name.
std::optional<FirebirdLogin> readFirebirdSameUser(const std::string& text, bool asWritten) {
  const std::string_view t = text;
  if (t.substr(0, kFbStart.size()) != kFbStart || t.size() < kFbStart.size() + kFbEnd.size() ||
      t.substr(t.size() - kFbEnd.size()) != kFbEnd) {
    return std::nullopt;
  }
  const size_t end = t.size() - kFbEnd.size();  // where the role ends
  const std::vector<size_t> userStarts = places(t, kFbUser, kFbStart.size());
  const std::vector<size_t> pathStarts = places(t, kFbDatabase, kFbStart.size());
  const std::vector<size_t> charsetStarts = places(t, kFbCharset, kFbStart.size());
  const std::vector<size_t> uidStarts = places(t, kFbUid, kFbStart.size());
  for (auto u = userStarts.rbegin(); u != userStarts.rend(); ++u) {
    const size_t userAt = *u + kFbUser.size();
    for (auto d = std::lower_bound(pathStarts.begin(), pathStarts.end(), userAt);
         d != pathStarts.end(); ++d) {
      const std::string_view user = t.substr(userAt, *d - userAt);
      const size_t pathAt = *d + kFbDatabase.size();
      auto login = [&](size_t charsetAt, size_t uidAt) {
        const size_t roleAt = uidAt + kFbUid.size() + user.size() + kFbRole.size();
        return FirebirdLogin{std::string(t.substr(kFbStart.size(), *u - kFbStart.size())),
                             std::string(user),
                             std::string(t.substr(pathAt, charsetAt - pathAt)),
                             std::string(t.substr(charsetAt + kFbCharset.size(),
                                                  uidAt - charsetAt - kFbCharset.size())),
                             std::string(user),
                             std::string(t.substr(roleAt, end - roleAt))};
      };
      if (asWritten) {
        // The rest is exactly " ;CHARSET=NONE;UID=<user>;Role=admin'".
        const std::string tail = std::string(kFbCharset) + "NONE" + std::string(kFbUid) +
                                 std::string(user) + std::string(kFbRole) + "admin";
        if (end >= pathAt + tail.size() && t.substr(end - tail.size(), tail.size()) == tail) {
          const size_t charsetAt = end - tail.size();
          return login(charsetAt, charsetAt + kFbCharset.size() + 4);
        }
        continue;
      }
      // Each place ";UID=<user>;Role=" occurs after the path may end the
      // character set.
      std::vector<size_t> uids;
      for (auto k =
               std::lower_bound(uidStarts.begin(), uidStarts.end(), pathAt + kFbCharset.size());
           k != uidStarts.end(); ++k) {
        const size_t roleSeparator = *k + kFbUid.size() + user.size();
        if (roleSeparator + kFbRole.size() <= end &&
            t.substr(*k + kFbUid.size(), user.size()) == user &&
            t.substr(roleSeparator, kFbRole.size()) == kFbRole) {
          uids.push_back(*k);
        }
      }
      for (auto c = charsetStarts.rbegin(); c != charsetStarts.rend() && *c >= pathAt; ++c) {
        const auto k = std::lower_bound(uids.begin(), uids.end(), *c + kFbCharset.size());
        if (k != uids.end()) {
          return login(*c, *k);
        }
      }
    }
  }
  return std::nullopt;
}

}  // namespace

Login parseConnectionString(const std::string& text) {
  Values v;

  // The password is the value most likely to hold separator-like text, so it
  // takes the longest reading that still leaves a valid rest.
  const std::vector<Piece> mysql = {lit("DRIVER={MySQL ODBC 5.1 Driver};SERVER="),
                                    hole(0),
                                    lit(";USER="),
                                    hole(1),
                                    lit(";PASSWORD="),
                                    hole(2, Prefer::Longest),
                                    lit(";DATABASE="),
                                    hole(3),
                                    lit(";PORT="),
                                    hole(4, Prefer::Longest),
                                    lit(";")};
  auto portIsNumber = [](int h, const std::string& value) { return h != 4 || isPort(value); };
  auto anything = [](int, const std::string&) { return true; };
  if (match(text, mysql, 5, v, portIsNumber) || match(text, mysql, 5, v, anything)) {
    return MySqlLogin{v[0], v[1], v[2], v[3], v[4]};
  }

  // The user name appears twice; both places must agree. The program always
  // writes character set NONE and role admin, so a reading with those is
  // taken first: a user name holding ";Role=" and other keywords could
  // otherwise be read with a role or character set nobody wrote.
  if (auto login = readFirebirdSameUser(text, true)) {
    return *login;
  }
  if (auto login = readFirebirdSameUser(text, false)) {
    return *login;
  }
  const std::vector<Piece> firebird = {lit(std::string(kFbStart)),    hole(0, Prefer::Longest),
                                       lit(std::string(kFbUser)),     hole(1),
                                       lit(std::string(kFbDatabase)), hole(2, Prefer::Longest),
                                       lit(std::string(kFbCharset)),  hole(3),
                                       lit(std::string(kFbUid)),      hole(4),
                                       lit(std::string(kFbRole)),     hole(5, Prefer::Longest),
                                       lit(std::string(kFbEnd))};
  if (match(text, firebird, 6, v, anything)) {
    return FirebirdLogin{v[0], v[1], v[2], v[3], v[4], v[5]};
  }

  throw Error(Error::Kind::ConnectFailed,
              "The connection string names no data source this program can open.");
}

}  // namespace ado
