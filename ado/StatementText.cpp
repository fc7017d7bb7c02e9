/*
 * Classifies statement text by its first keyword and trims the end of a statement so that it can
 * be nested. Both work on plain characters: before the keyword, blanks, opening parentheses and
 * comments are skipped, and nothing else is parsed.
 */
#include <cctype>

#include "ado/Session.h"

namespace ado::detail {
namespace {

bool isBlank(char c) {
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// Index of the first character that is neither blank, '(' nor in a comment.
size_t firstWord(const std::string& sql) {
  size_t i = 0;
  while (i < sql.size()) {
    if (isBlank(sql[i]) || sql[i] == '(') {
      ++i;
    } else if (sql.compare(i, 2, "--") == 0 || sql[i] == '#') {
      const size_t end = sql.find('\n', i);
      i = end == std::string::npos ? sql.size() : end + 1;
    } else if (sql.compare(i, 2, "/*") == 0) {
      // An unclosed block comment takes in the rest of the text.
      const size_t end = sql.find("*/", i + 2);
      i = end == std::string::npos ? sql.size() : end + 2;
    } else {
      break;
    }
  }
  return i;
}

// Compares against the upper-case `word` without regard to letter case, then requires the end of
// the text or a non-alphanumeric character after it, so "SELECTED" does not match but "SELECT("
// and "SELECT_X" do.
bool startsWithWord(const std::string& sql, size_t at, const char* word) {
  size_t n = 0;
  for (; word[n] != '\0'; ++n) {
    if (at + n >= sql.size() || std::toupper(static_cast<unsigned char>(sql[at + n])) != word[n]) {
      return false;
    }
  }
  return at + n == sql.size() || !std::isalnum(static_cast<unsigned char>(sql[at + n]));
}

}  // namespace

// Example: "  (-- note\n select 1)" skips the blanks, the '(' and the comment, then finds
// "select".
bool isQuery(const std::string& sql) {
  const size_t at = firstWord(sql);
  return startsWithWord(sql, at, "SELECT") || startsWithWord(sql, at, "WITH") ||
         startsWithWord(sql, at, "VALUES");
}

std::string withoutTerminator(const std::string& sql) {
  size_t end = sql.size();
  // Trailing blanks and semicolons are removed in any mix, so "SELECT 1 ; ;\n" becomes "SELECT 1";
  // text made only of these becomes empty.
  while (end > 0 && (isBlank(sql[end - 1]) || sql[end - 1] == ';')) {
    --end;
  }
  return sql.substr(0, end);
}

}  // namespace ado::detail
