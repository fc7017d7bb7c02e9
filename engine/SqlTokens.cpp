/*
 * Scans SQL text from a catalogue in one pass into words, quoted names, strings, numbers and
 * one-character symbols, skipping white space and both comment forms. The helpers below build on
 * that scan: requoting string literals, matching a word in any letter case, stripping parentheses
 * that enclose a whole text, and matching a leading word. SqlSyntax chooses the name quote and
 * whether backslashes escape.
 */
#include "engine/SqlTokens.h"

#include "engine/Quoting.h"

namespace engine {
namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Letters, digits, '_' and '$', and every byte of a character beyond ASCII.
bool isWordChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigit(c) || c == '_' || c == '$' ||
         static_cast<unsigned char>(c) >= 0x80;
}

char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char unescaped(char c) {
  switch (c) {
    case '0':
      return '\0';
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'b':
      return '\b';
    case 'Z':
      return '\x1A';
    default:
      return c;
  }
}

// Reads the quoted run starting at text[at] (the opening quote) into `out`;
// a doubled quote stands for one. Returns where the run ends.
size_t readQuoted(std::string_view text, size_t at, bool backslashEscapes, std::string& out) {
  const char quote = text[at++];
  while (at < text.size()) {
    const char c = text[at];
    // A backslash that is the last byte has no partner. It falls to the plain branch and is kept
    // as is.
    if (backslashEscapes && c == '\\' && at + 1 < text.size()) {
      const char next = text[at + 1];
      // \% and \_ keep their backslash: they are LIKE's escapes.
      if (next == '%' || next == '_') {
        out += c;
      }
      out += unescaped(next);
      at += 2;
    } else if (c == quote) {
      // A doubled quote is one quote, so 'it''s' reads as it's.
      if (at + 1 < text.size() && text[at + 1] == quote) {
        out += quote;
        at += 2;
      } else {
        return at + 1;
      }
    } else {
      out += c;
      ++at;
    }
  }
  // A run left open ends at the end of the text.
  return at;
}

}  // namespace

std::vector<SqlToken> SqlTokens(std::string_view text, SqlSyntax syntax) {
  std::vector<SqlToken> tokens;
  size_t at = 0;
  while (at < text.size()) {
    const char c = text[at];
    if (isSpace(c)) {
      ++at;
      continue;
    }
    // Comments are only recognised where a token could start, so "--" inside a string or quoted
    // name stays part of it.
    if (text.substr(at, 2) == "--") {
      const size_t end = text.find('\n', at);
      at = end == std::string_view::npos ? text.size() : end + 1;
      continue;
    }
    if (text.substr(at, 2) == "/*") {
      const size_t end = text.find("*/", at + 2);
      // A comment left open swallows the rest of the text.
      at = end == std::string_view::npos ? text.size() : end + 2;
      continue;
    }
    SqlToken t;
    t.begin = at;
    // Strings always open with a single quote, whatever the syntax. Only names take
    // syntax.nameQuote.
    if (c == '\'') {
      t.kind = SqlToken::Kind::String;
      at = readQuoted(text, at, syntax.backslashEscapes, t.text);
    } else if (c == syntax.nameQuote) {
      t.kind = SqlToken::Kind::QuotedName;
      at = readQuoted(text, at, false, t.text);
    } else if (isDigit(c) || (c == '.' && at + 1 < text.size() && isDigit(text[at + 1]))) {
      t.kind = SqlToken::Kind::Number;
      size_t end = at;
      // Points are not counted, so "1.2.3" is one number.
      while (end < text.size() && (isDigit(text[end]) || text[end] == '.')) {
        ++end;
      }
      // The exponent joins only when a digit follows the E and its optional sign. "2E-3" is one
      // number, but "1ex" gives the number "1" and the word "ex".
      if (end < text.size() && upper(text[end]) == 'E') {
        size_t exponent = end + 1;
        if (exponent < text.size() && (text[exponent] == '+' || text[exponent] == '-')) {
          ++exponent;
        }
        if (exponent < text.size() && isDigit(text[exponent])) {
          end = exponent;
          while (end < text.size() && isDigit(text[end])) {
            ++end;
          }
        }
      }
      t.text = std::string(text.substr(at, end - at));
      at = end;
    } else if (isWordChar(c)) {
      t.kind = SqlToken::Kind::Word;
      size_t end = at;
      while (end < text.size() && isWordChar(text[end])) {
        ++end;
      }
      t.text = std::string(text.substr(at, end - at));
      at = end;
    } else {
      // Multi-character operators come out one character each: "<=" is "<" then "=".
      t.kind = SqlToken::Kind::Symbol;
      t.text = std::string(1, c);
      ++at;
    }
    // end lies past the closing quote, so end - begin spans the token as written.
    t.end = at;
    tokens.push_back(std::move(t));
  }
  return tokens;
}

std::string WithStringsRequoted(std::string_view text, SqlSyntax syntax) {
  std::string out;
  size_t copied = 0;
  // copied is the first byte not yet written out. Everything between strings, comments included,
  // is copied unchanged.
  for (const SqlToken& t : SqlTokens(text, syntax)) {
    if (t.kind == SqlToken::Kind::String) {
      out.append(text.substr(copied, t.begin - copied));
      AppendQuotedText(out, t.text);
      copied = t.end;
    }
  }
  out.append(text.substr(copied));
  return out;
}

bool IsWord(const SqlToken& token, std::string_view word) {
  if (token.kind != SqlToken::Kind::Word || token.text.size() != word.size()) {
    return false;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    // Only the token's letters are raised to upper case, so `upper` must already be upper case. A
    // lower-case letter in it never matches.
    if (upper(token.text[i]) != word[i]) {
      return false;
    }
  }
  return true;
}

std::string WithoutEnclosingParentheses(std::string_view text, SqlSyntax syntax) {
  const std::vector<SqlToken> tokens = SqlTokens(text, syntax);
  size_t first = text.find_first_not_of(" \t\r\n");
  size_t last = text.find_last_not_of(" \t\r\n");
  if (first == std::string_view::npos) {
    return {};
  }
  const std::string_view trimmed = text.substr(first, last + 1 - first);
  // Both ends must be bare parenthesis tokens at the trimmed edges. A ")" inside a string or a
  // trailing comment leaves the text as it is.
  if (tokens.size() < 2 || tokens.front().text != "(" || tokens.back().text != ")" ||
      tokens.front().kind != SqlToken::Kind::Symbol ||
      tokens.back().kind != SqlToken::Kind::Symbol || tokens.front().begin != first ||
      tokens.back().end != last + 1) {
    return std::string(trimmed);
  }
  // The first parenthesis must close at the very end, not before.
  int depth = 0;
  for (size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i].kind != SqlToken::Kind::Symbol) {
      continue;
    }
    // Only symbol tokens count, so parentheses inside strings or quoted names do not move the
    // depth. For "(A) + (B)" the depth is back at zero after "(A)", with tokens left, so the text
    // stays.
    depth += tokens[i].text == "(" ? 1 : tokens[i].text == ")" ? -1 : 0;
    if (depth == 0 && i + 1 < tokens.size()) {
      return std::string(trimmed);
    }
  }
  // The text between the outer parentheses, trimmed again. "()" and "( )" give an empty string.
  const std::string_view inner = text.substr(first + 1, last - first - 1);
  const size_t from = inner.find_first_not_of(" \t\r\n");
  if (from == std::string_view::npos) {
    return {};
  }
  return std::string(inner.substr(from, inner.find_last_not_of(" \t\r\n") + 1 - from));
}

std::optional<std::string_view> AfterLeadingWord(std::string_view text, std::string_view word) {
  const size_t start = text.find_first_not_of(" \t\r\n");
  // The text is shorter than the word, so it cannot begin with it.
  if (start == std::string_view::npos || text.size() - start < word.size()) {
    return std::nullopt;
  }
  for (size_t i = 0; i < word.size(); ++i) {
    if (upper(text[start + i]) != word[i]) {
      return std::nullopt;
    }
  }
  const size_t after = start + word.size();
  // "NOTNULL" does not begin with the word "NOT".
  if (after < text.size() && isWordChar(text[after])) {
    return std::nullopt;  // a longer word
  }
  const size_t rest = text.find_first_not_of(" \t\r\n", after);
  // The word with nothing after it gives an empty view, not nothing.
  return rest == std::string_view::npos ? std::string_view() : text.substr(rest);
}

}  // namespace engine
