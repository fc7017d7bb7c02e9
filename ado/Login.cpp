#include "ado/Login.h"

#include <algorithm>
#include <functional>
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
using Accept = std::function<bool(const Values&)>;

Piece lit(std::string text) {
  return Piece{std::move(text), -1, Prefer::Shortest};
}
Piece hole(int index, Prefer prefer = Prefer::Shortest) {
  return Piece{{}, index, prefer};
}

bool matchFrom(const std::string& text, size_t pos, const std::vector<Piece>& pieces, size_t i,
               Values& values, const Accept& accept) {
  if (i == pieces.size()) {
    return pos == text.size() && accept(values);
  }
  const Piece& piece = pieces[i];
  if (piece.hole < 0) {
    if (text.compare(pos, piece.literal.size(), piece.literal) != 0) {
      return false;
    }
    return matchFrom(text, pos + piece.literal.size(), pieces, i + 1, values, accept);
  }
  // A hole always has fixed text after it: find every place that text occurs.
  const std::string& next = pieces[i + 1].literal;
  std::vector<size_t> ends;
  for (size_t at = text.find(next, pos); at != std::string::npos; at = text.find(next, at + 1)) {
    ends.push_back(at);
  }
  if (piece.prefer == Prefer::Longest) {
    std::reverse(ends.begin(), ends.end());
  }
  for (size_t end : ends) {
    values[static_cast<size_t>(piece.hole)] = text.substr(pos, end - pos);
    if (matchFrom(text, end, pieces, i + 1, values, accept)) {
      return true;
    }
  }
  return false;
}

bool match(const std::string& text, const std::vector<Piece>& pieces, size_t holes, Values& values,
           const Accept& accept) {
  values.assign(holes, {});
  return matchFrom(text, 0, pieces, 0, values, accept);
}

bool isPort(const std::string& s) {
  for (char c : s) {
    if (c < '0' || c > '9') {
      return false;
    }
  }
  return true;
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
  auto portIsNumber = [](const Values& vals) { return isPort(vals[4]); };
  auto anything = [](const Values&) { return true; };
  if (match(text, mysql, 5, v, portIsNumber) || match(text, mysql, 5, v, anything)) {
    return MySqlLogin{v[0], v[1], v[2], v[3], v[4]};
  }

  // The user name appears twice; both places must agree.
  const std::vector<Piece> firebird = {
      lit("Provider=MSDASQL.1;Password="),
      hole(0, Prefer::Longest),
      lit(";Persist Security Info=true;User ID="),
      hole(1),
      lit(";Extended Properties='Driver=Firebird/InterBase(r) driver;Dbname="),
      hole(2, Prefer::Longest),
      lit(" ;CHARSET="),
      hole(3),
      lit(";UID="),
      hole(4),
      lit(";Role="),
      hole(5, Prefer::Longest),
      lit("'")};
  auto sameUser = [](const Values& vals) { return vals[1] == vals[4]; };
  if (match(text, firebird, 6, v, sameUser) || match(text, firebird, 6, v, anything)) {
    return FirebirdLogin{v[0], v[1], v[2], v[3], v[4], v[5]};
  }

  throw Error(Error::Kind::ConnectFailed,
              "The connection string names no data source this program can open.");
}

}  // namespace ado
