#include "fuzz/QuotingProperty.h"

#include <optional>

#include "engine/Quoting.h"
#include "fuzz/SqlLiterals.h"

namespace fuzz {
namespace {

std::string checkDelimited(const char* what, const std::string& token, char quote,
                           std::string_view text) {
  const std::optional<std::string> back = ReadDelimited(token, quote);
  if (!back) {
    return std::string(what) + " is not one delimited token: " + token;
  }
  if (*back != text) {
    return std::string(what) + " reads back as other text: " + token;
  }
  return {};
}

}  // namespace

std::string CheckQuoting(std::string_view bytes) {
  // Neither server holds a name with a NUL byte: MariaDB's reader ends a
  // quoted name there ("syntax error near '`a'"), whatever quoting does. A
  // string literal holds one.
  if (bytes.find('\0') == std::string_view::npos) {
    for (const std::string& failure :
         {checkDelimited("the Firebird name", engine::QuoteFirebirdName(bytes), '"', bytes),
          checkDelimited("the MySQL name", engine::QuoteMySqlName(bytes), '`', bytes)}) {
      if (!failure.empty()) {
        return failure;
      }
    }
  }
  if (const std::string failure =
          checkDelimited("the string literal", engine::QuotedText(bytes), '\'', bytes);
      !failure.empty()) {
    return failure;
  }
  const std::string hex = engine::HexLiteral(bytes);
  if (ReadHexLiteral(hex) != std::optional<std::string>(bytes)) {
    return "the hexadecimal literal does not read back as the bytes: " + hex;
  }
  // Appended behind what a statement already holds, which may itself end in
  // an open quote: that stays as it was, and what follows is one token that
  // reads back as the bytes.
  const std::string before = "INSERT INTO t VALUES ('";
  std::string statement = before;
  engine::AppendQuotedText(statement, bytes);
  if (statement.compare(0, before.size(), before) != 0) {
    return "AppendQuotedText changed what the statement held: " + statement;
  }
  if (const std::string failure = checkDelimited("the appended string literal",
                                                 statement.substr(before.size()), '\'', bytes);
      !failure.empty()) {
    return failure;
  }
  statement = before;
  engine::AppendHexLiteral(statement, bytes);
  if (statement.compare(0, before.size(), before) != 0 ||
      ReadHexLiteral(std::string_view(statement).substr(before.size())) !=
          std::optional<std::string>(bytes)) {
    return "the appended hexadecimal literal does not read back as the bytes: " + statement;
  }
  return {};
}

}  // namespace fuzz
