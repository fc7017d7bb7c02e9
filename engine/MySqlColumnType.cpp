/*
 * Turns a MySQL catalogue pair, DATA_TYPE and COLUMN_TYPE, into a ColumnType. DATA_TYPE,
 * lower-cased, picks the kind from a fixed word table, and an unknown word keeps COLUMN_TYPE whole
 * as otherType with nothing else parsed. For a known kind, COLUMN_TYPE is tokenized: the
 * parameters between the parentheses after the type word fill whichever of display width,
 * precision, scale, length or members that kind uses, and the words after them set the unsigned
 * and zerofill flags.
 */
#include "engine/MySqlColumnType.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/SqlTokens.h"

namespace engine {
namespace {

// Only ASCII letters change, so other bytes pass unaltered and the result compares directly with
// the lower-case words of kKinds.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return out;
}

// Several words share a kind: "int" and "integer" give Integer, "numeric" gives Decimal, "real"
// gives Double.
constexpr std::pair<const char*, ColumnKind> kKinds[] = {
    {"tinyint", ColumnKind::TinyInt},
    {"smallint", ColumnKind::SmallInt},
    {"mediumint", ColumnKind::MediumInt},
    {"int", ColumnKind::Integer},
    {"integer", ColumnKind::Integer},
    {"bigint", ColumnKind::BigInt},
    {"decimal", ColumnKind::Decimal},
    {"numeric", ColumnKind::Decimal},
    {"float", ColumnKind::Float},
    {"double", ColumnKind::Double},
    {"real", ColumnKind::Double},
    {"bit", ColumnKind::Bit},
    {"date", ColumnKind::Date},
    {"time", ColumnKind::Time},
    {"datetime", ColumnKind::DateTime},
    {"timestamp", ColumnKind::Timestamp},
    {"year", ColumnKind::Year},
    {"char", ColumnKind::Char},
    {"varchar", ColumnKind::VarChar},
    {"binary", ColumnKind::Binary},
    {"varbinary", ColumnKind::VarBinary},
    {"tinyblob", ColumnKind::TinyBlob},
    {"blob", ColumnKind::Blob},
    {"mediumblob", ColumnKind::MediumBlob},
    {"longblob", ColumnKind::LongBlob},
    {"tinytext", ColumnKind::TinyText},
    {"text", ColumnKind::Text},
    {"mediumtext", ColumnKind::MediumText},
    {"longtext", ColumnKind::LongText},
    {"enum", ColumnKind::Enum},
    {"set", ColumnKind::Set},
};

// Only a number token of at most nine digits, all of them digits, reaches std::stoi, so it cannot
// overflow or throw; anything else, such as a ten-digit length, reads as 0.
int number(const SqlToken& t) {
  return t.kind == SqlToken::Kind::Number && t.text.size() < 10 &&
                 t.text.find_first_not_of("0123456789") == std::string::npos
             ? std::stoi(t.text)
             : 0;
}

}  // namespace

ColumnType MySqlColumnType(std::string_view dataType, std::string_view columnType) {
  ColumnType t;
  t.kind = ColumnKind::Other;
  const std::string data = lower(dataType);
  // The loop does not stop at a match; the words are distinct, so at most one sets the kind.
  for (const auto& [word, kind] : kKinds) {
    if (data == word) {
      t.kind = kind;
    }
  }
  if (t.kind == ColumnKind::Other) {
    t.otherType = std::string(columnType);
    return t;
  }

  // The word, its parameters between parentheses, then flags.
  const std::vector<SqlToken> tokens = SqlTokens(columnType, kMySqlCatalogueSyntax);
  std::vector<SqlToken> parameters;
  // Token 0 is the type word itself. For "decimal(9,2) unsigned" the parameters are 9 and 2, and
  // the flag loop then starts on "unsigned".
  size_t at = 1;
  if (at < tokens.size() && tokens[at].text == "(" && tokens[at].kind == SqlToken::Kind::Symbol) {
    for (++at; at < tokens.size() && tokens[at].text != ")"; ++at) {
      // Commas and other symbols are skipped; for ENUM and SET the member tokens are kept as
      // SqlTokens gives them.
      if (tokens[at].kind != SqlToken::Kind::Symbol) {
        parameters.push_back(tokens[at]);
      }
    }
    // Steps past ")"; if no ")" closes the list, `at` is already past the end and no flags are
    // read.
    ++at;
  }
  for (; at < tokens.size(); ++at) {
    t.isUnsigned = t.isUnsigned || IsWord(tokens[at], "UNSIGNED");
    t.zeroFill = t.zeroFill || IsWord(tokens[at], "ZEROFILL");
  }
  // A missing parameter counts as 0: "datetime" gives scale 0, "int" display width 0.
  const int first = parameters.empty() ? 0 : number(parameters[0]);
  const int second = parameters.size() < 2 ? 0 : number(parameters[1]);
  switch (t.kind) {
    case ColumnKind::TinyInt:
    case ColumnKind::SmallInt:
    case ColumnKind::MediumInt:
    case ColumnKind::Integer:
    case ColumnKind::BigInt:
    case ColumnKind::Year:
      t.displayWidth = first;
      break;
    case ColumnKind::Decimal:
    case ColumnKind::Float:
    case ColumnKind::Double:
      t.precision = first;
      t.scale = second;
      break;
    case ColumnKind::Bit:
      // BIT(n) keeps its count of bits as the precision.
      t.precision = first;
      break;
    case ColumnKind::Time:
    case ColumnKind::DateTime:
    case ColumnKind::Timestamp:
      // The one parameter of a time type is its fractional-second digits: "datetime(3)" gives
      // scale 3.
      t.scale = first;
      break;
    case ColumnKind::Char:
    case ColumnKind::VarChar:
      t.lengthChars = first;
      break;
    case ColumnKind::Binary:
    case ColumnKind::VarBinary:
      // A binary length counts bytes, which are also its characters.
      t.lengthChars = t.lengthBytes = first;
      break;
    case ColumnKind::Enum:
    case ColumnKind::Set:
      for (const SqlToken& p : parameters) {
        t.members.push_back(p.text);
      }
      break;
    default:
      break;
  }
  return t;
}

}  // namespace engine
