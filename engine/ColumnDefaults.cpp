#include "engine/ColumnDefaults.h"

#include <initializer_list>
#include <vector>

namespace engine {
namespace {

using Tokens = std::vector<SqlToken>;

bool isSymbol(const SqlToken& t, char c) {
  return t.kind == SqlToken::Kind::Symbol && t.text[0] == c;
}

// The word alone, or followed by "()" or "(digits)".
bool isCall(const Tokens& t, std::string_view word) {
  if (t.empty() || !IsWord(t[0], word)) {
    return false;
  }
  if (t.size() == 1) {
    return true;
  }
  if (t.size() == 3) {
    return isSymbol(t[1], '(') && isSymbol(t[2], ')');
  }
  return t.size() == 4 && isSymbol(t[1], '(') && t[2].kind == SqlToken::Kind::Number &&
         isSymbol(t[3], ')');
}

bool isAnyCall(const Tokens& t, std::initializer_list<std::string_view> words) {
  for (std::string_view w : words) {
    if (isCall(t, w)) {
      return true;
    }
  }
  return false;
}

// A word that may stand before a string literal and leave it a literal:
// a character set introducer (_utf8), X'..', B'..', N'..', DATE '..'.
bool isLiteralPrefix(const SqlToken& t) {
  if (t.kind != SqlToken::Kind::Word) {
    return false;
  }
  return t.text[0] == '_' || IsWord(t, "X") || IsWord(t, "B") || IsWord(t, "N") ||
         IsWord(t, "DATE") || IsWord(t, "TIME") || IsWord(t, "TIMESTAMP");
}

bool isLiteral(const Tokens& t) {
  if (t.size() == 1) {
    return t[0].kind == SqlToken::Kind::Number || t[0].kind == SqlToken::Kind::String ||
           IsWord(t[0], "TRUE") || IsWord(t[0], "FALSE");
  }
  if (t.size() == 2) {
    return ((isSymbol(t[0], '-') || isSymbol(t[0], '+')) && t[1].kind == SqlToken::Kind::Number) ||
           (isLiteralPrefix(t[0]) && t[1].kind == SqlToken::Kind::String);
  }
  // Text given by its bytes in a character set: _UTF8 X'C3A9'.
  if (t.size() == 3) {
    return t[0].kind == SqlToken::Kind::Word && t[0].text[0] == '_' && IsWord(t[1], "X") &&
           t[2].kind == SqlToken::Kind::String;
  }
  return false;
}

}  // namespace

DefaultKind ClassifyDefault(std::string_view text, SqlSyntax syntax) {
  const Tokens t = SqlTokens(text, syntax);
  if (t.size() == 1 && IsWord(t[0], "NULL")) {
    return DefaultKind::Null;
  }
  if (isLiteral(t)) {
    return DefaultKind::Literal;
  }
  if (isAnyCall(t, {"CURRENT_DATE", "CURDATE"})) {
    return DefaultKind::CurrentDate;
  }
  // MySQL's LOCALTIME is NOW(), but its catalogue records either as
  // current_timestamp(): only Firebird's, a time of day, arrives here.
  if (isAnyCall(t, {"CURRENT_TIME", "CURTIME", "LOCALTIME"})) {
    return DefaultKind::CurrentTime;
  }
  if (isAnyCall(t, {"CURRENT_TIMESTAMP", "LOCALTIMESTAMP", "NOW"})) {
    return DefaultKind::CurrentTimestamp;
  }
  if (isAnyCall(t, {"CURRENT_USER", "USER", "SESSION_USER", "SYSTEM_USER"})) {
    return DefaultKind::CurrentUser;
  }
  return DefaultKind::Expression;
}

}  // namespace engine
