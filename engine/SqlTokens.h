#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The pieces of an SQL text the catalogues record (a default, a check, a
// trigger's source, a MySQL column type), enough to tell what the text is
// without running it. Comments and white space fall away.
struct SqlToken {
  enum class Kind {
    Word,        // a keyword or unquoted name, as written
    QuotedName,  // "name" (`name` for MySQL), the quotes undone
    String,      // 'text', its value: the quotes and escapes undone
    Number,      // digits, with a point or exponent
    Symbol,      // any other single character
  };
  Kind kind = Kind::Symbol;
  std::string text;
  size_t begin = 0, end = 0;  // where it stands in the text
};

struct SqlSyntax {
  char nameQuote = '"';
  // MariaDB writes the strings of its catalogue with backslash escapes
  // (\\, \0, \n ...), whatever the session's sql_mode.
  bool backslashEscapes = false;
};

inline constexpr SqlSyntax kFirebirdSyntax{'"', false};
inline constexpr SqlSyntax kMySqlCatalogueSyntax{'`', true};
// What the program's MySQL sessions read (NO_BACKSLASH_ESCAPES).
inline constexpr SqlSyntax kMySqlSessionSyntax{'`', false};

// The tokens of `text`. A string or quoted name left open runs to the end.
std::vector<SqlToken> SqlTokens(std::string_view text, SqlSyntax syntax);

// `text` with each string literal in it written as QuotedText writes it
// (engine/Quoting.h), read by `syntax`'s rules: what MariaDB's catalogue
// records with backslash escapes then means the same to a session that
// takes backslashes as plain characters. All else stays as it is.
std::string WithStringsRequoted(std::string_view text, SqlSyntax syntax);

// True when `token` is the word `upper` in any letter case.
bool IsWord(const SqlToken& token, std::string_view upper);

// `text` without the white space around it and without the parentheses
// around the whole of it, if any: "(A > 0)" gives "A > 0", "(A) + (B)" stays.
std::string WithoutEnclosingParentheses(std::string_view text, SqlSyntax syntax);

// What follows the word `upper` (any letter case) and the white space after
// it, when `text` begins with it; nothing otherwise.
std::optional<std::string_view> AfterLeadingWord(std::string_view text, std::string_view upper);

}  // namespace engine
