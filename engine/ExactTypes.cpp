#include "engine/ExactTypes.h"

#include <algorithm>
#include <cctype>

#include "engine/FirebirdDdl.h"
#include "engine/MySqlDdl.h"

namespace engine {
namespace {

constexpr int kFirebirdMaxPrecision = 18;
constexpr long long kMySqlMaxChar = 255;           // characters of a CHAR
constexpr long long kMySqlMaxVarChar = 16383;      // utf8mb4 characters of a VARCHAR
constexpr long long kMySqlMaxRecordBytes = 65535;  // a row, TEXT and BLOB columns counted small
constexpr int kTimeDigits = 4;                     // Firebird keeps time to 1/10000 s

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::string upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

// Text in a character set of characters (not Firebird's bytes or NONE,
// whose values need not be characters at all).
bool isCharacters(const ColumnType& t) {
  const std::string set = upper(t.characterSet);
  return set != "OCTETS" && set != "NONE" && set != "BINARY";
}

ColumnType utf8Text(ColumnKind kind, long long chars) {
  ColumnType t;
  t.kind = kind;
  t.lengthChars = chars;
  t.lengthBytes = chars * 4;
  return t;
}

// A DATE, which both databases have alike.
std::optional<ExactType> sameDate(const Column&) {
  ExactType e{{}, ValueForm::Date};
  e.type.kind = ColumnKind::Date;
  return e;
}

// MySQL into Firebird.

// CHAR(n) or VARCHAR(n), as the source column is, in UTF8.
std::optional<ExactType> firebirdText(const Column& c) {
  if (!isCharacters(c.type) || c.type.lengthChars < 1) {
    return std::nullopt;
  }
  ExactType e{utf8Text(c.type.kind, c.type.lengthChars), ValueForm::Text};
  e.type.characterSet = "UTF8";
  e.type.collation = FirebirdCollationFor(c.type);
  return e;
}

std::optional<ExactType> firebirdDecimal(const Column& c) {
  if (c.type.precision < 1 || c.type.precision > kFirebirdMaxPrecision) {
    return std::nullopt;  // more digits than Firebird keeps
  }
  ExactType e{{}, ValueForm::Exact};
  e.type.kind = ColumnKind::Decimal;
  e.type.precision = c.type.precision;
  e.type.scale = c.type.scale;
  return e;
}

// Firebird into MySQL.

// MySQL's limits for bytes kept in the row.
constexpr long long kMySqlMaxBinary = 255;       // bytes of a BINARY
constexpr long long kMySqlMaxVarBinary = 65532;  // bytes of a VARBINARY

bool isOctets(const ColumnType& t) {
  return upper(t.characterSet) == "OCTETS";
}

std::optional<ExactType> mysqlText(const Column& c) {
  if (!isCharacters(c.type) || c.type.lengthChars < 1 || !c.type.dimensions.empty()) {
    return std::nullopt;
  }
  const bool fixed = c.type.kind == ColumnKind::Char;
  if (c.type.lengthChars > (fixed ? kMySqlMaxChar : kMySqlMaxVarChar)) {
    return std::nullopt;
  }
  ExactType e{utf8Text(fixed ? ColumnKind::Char : ColumnKind::VarChar, c.type.lengthChars),
              ValueForm::Text};
  e.type.characterSet = "utf8mb4";
  e.type.collation = MySqlCollationFor(c.type);
  return e;
}

// Firebird's bytes: BINARY(n) holds a CHAR(n)'s bytes as they are, padding
// and all; a longer one, or a VARCHAR, becomes a VARBINARY of as many bytes.
std::optional<ExactType> mysqlBytes(const Column& c) {
  const long long n = c.type.lengthBytes > 0 ? c.type.lengthBytes : c.type.lengthChars;
  if (!isOctets(c.type) || n < 1 || n > kMySqlMaxVarBinary || !c.type.dimensions.empty()) {
    return std::nullopt;
  }
  ExactType e{{}, ValueForm::Binary};
  e.type.kind = c.type.kind == ColumnKind::Char && n <= kMySqlMaxBinary ? ColumnKind::Binary
                                                                        : ColumnKind::VarBinary;
  e.type.lengthChars = e.type.lengthBytes = n;
  return e;
}

// Firebird keeps NUMERIC(p,s) and DECIMAL(p,s) in a SMALLINT, INTEGER or
// BIGINT by p and takes any value the integer holds, more digits than p
// included (a NUMERIC(4,2) takes 327.67): MySQL's DECIMAL gets the digits of
// that integer.
int firebirdStoredDigits(const ColumnType& t) {
  if (t.precision <= 4 && t.kind == ColumnKind::Numeric) {
    return 5;  // SMALLINT: 32767
  }
  return t.precision <= 9 ? 10 : 19;  // INTEGER: 2147483647; BIGINT: 9223372036854775807
}

std::optional<ExactType> mysqlDecimal(const Column& c) {
  if (c.type.precision < 1 || c.type.precision > kFirebirdMaxPrecision || c.type.scale < 0 ||
      !c.type.dimensions.empty()) {
    return std::nullopt;
  }
  ExactType e{{}, ValueForm::Exact};
  e.type.kind = ColumnKind::Decimal;
  e.type.precision = firebirdStoredDigits(c.type);
  e.type.scale = c.type.scale;
  return e;
}

std::optional<ExactType> mysqlTime(const Column&) {
  ExactType e{{}, ValueForm::Time};
  e.type.kind = ColumnKind::Time;
  e.type.scale = kTimeDigits;
  return e;
}

// Firebird keeps a timestamp to the ten-thousandth of a second.
std::optional<ExactType> mysqlDateTime(const Column&) {
  ExactType e{{}, ValueForm::Timestamp};
  e.type.kind = ColumnKind::DateTime;
  e.type.scale = kTimeDigits;
  return e;
}

// MySQL's BOOLEAN is a TINYINT(1), which takes 1 and 0.
std::optional<ExactType> mysqlBoolean(const Column&) {
  ExactType e{{}, ValueForm::Integer};
  e.type.kind = ColumnKind::TinyInt;
  e.type.displayWidth = 1;
  return e;
}

const std::vector<ExactTypeRule> kToFirebird = {
    {{ColumnKind::Char},
     firebirdText,
     "CHAR(n)",
     "CHAR(n) CHARACTER SET UTF8 where the row has room, in a collation that compares alike"},
    {{ColumnKind::VarChar},
     firebirdText,
     "VARCHAR(n)",
     "VARCHAR(n) CHARACTER SET UTF8 (n at most 8,191) where the row has room, in a collation "
     "that compares alike"},
    {{ColumnKind::Decimal, ColumnKind::Numeric},
     firebirdDecimal,
     "DECIMAL(p,s), p at most 18",
     "DECIMAL(p,s)"},
    {{ColumnKind::Date}, sameDate, "DATE", "DATE"},
};

const std::vector<ExactTypeRule> kToMySql = {
    {{ColumnKind::Char, ColumnKind::VarChar},
     mysqlText,
     "CHAR(n), VARCHAR(n) of characters",
     "CHAR(n) (n at most 255), VARCHAR(n) (n at most 16,383) CHARACTER SET utf8mb4 where the "
     "row has room, in a collation that compares alike"},
    {{ColumnKind::Char, ColumnKind::VarChar},
     mysqlBytes,
     "CHAR(n), VARCHAR(n) CHARACTER SET OCTETS",
     "BINARY(n) (n at most 255), VARBINARY(n)"},
    {{ColumnKind::Numeric, ColumnKind::Decimal},
     mysqlDecimal,
     "NUMERIC(p,s), DECIMAL(p,s)",
     "DECIMAL(m,s), m the digits of the integer Firebird keeps it in: 5 for NUMERIC of p up to "
     "4, 10 for DECIMAL of p up to 4 and for p 5 to 9, 19 for p 10 to 18"},
    {{ColumnKind::Date}, sameDate, "DATE", "DATE"},
    {{ColumnKind::Time}, mysqlTime, "TIME", "TIME(4)"},
    {{ColumnKind::Timestamp}, mysqlDateTime, "TIMESTAMP", "DATETIME(4)"},
    {{ColumnKind::Boolean}, mysqlBoolean, "BOOLEAN", "BOOLEAN (TINYINT(1))"},
};

std::optional<ExactType> chooseExact(const std::vector<ExactTypeRule>& rules, const Column& c) {
  if (c.computed) {
    return std::nullopt;  // its values are copied as the plain column they read as
  }
  for (const ExactTypeRule& rule : rules) {
    if (std::find(rule.kinds.begin(), rule.kinds.end(), c.type.kind) != rule.kinds.end()) {
      if (std::optional<ExactType> e = rule.choose(c)) {
        return e;
      }
    }
  }
  return std::nullopt;
}

TargetColumn targetColumn(const std::string& name, const ExactType& e, bool toFirebird) {
  TargetColumn t;
  t.name = name;
  t.type = toFirebird ? FirebirdTypeName(e.type) : MySqlTypeName(e.type);
  t.form = e.form;
  t.numeric = toFirebird && (e.form == ValueForm::Integer || e.form == ValueForm::Exact ||
                             e.form == ValueForm::Float || e.form == ValueForm::Double);
  t.precision = e.type.precision;
  t.scale = e.form == ValueForm::Exact ? e.type.scale : 0;
  return t;
}

// The bytes a MySQL column takes in its row, as the server counts them.
long long mysqlRowBytes(const ColumnType& t) {
  switch (t.kind) {
    case ColumnKind::Char:
    case ColumnKind::VarChar:
      return t.lengthChars * 4 + 2;
    case ColumnKind::Binary:
    case ColumnKind::VarBinary:
      return t.lengthBytes + 2;
    default:
      return 12;
  }
}

// Reads "WORD WORD(n[,m]) CHARACTER SET X" as the columns-only rules write
// types.
struct TypeWords {
  std::string head;  // the words before any "(" or CHARACTER SET
  long long first = 0, second = 0;
  std::string characterSet;
};

TypeWords readTypeWords(const std::string& type) {
  TypeWords w;
  const size_t set = type.find(" CHARACTER SET ");
  const std::string body = set == std::string::npos ? type : type.substr(0, set);
  if (set != std::string::npos) {
    w.characterSet = type.substr(set + 15);
  }
  const size_t open = body.find('(');
  w.head = body.substr(0, open);
  if (open != std::string::npos) {
    w.first = std::stoll(body.substr(open + 1));
    const size_t comma = body.find(',', open);
    if (comma != std::string::npos) {
      w.second = std::stoll(body.substr(comma + 1));
    }
  }
  return w;
}

}  // namespace

const std::vector<ExactTypeRule>& ExactRulesToFirebird() {
  return kToFirebird;
}

const std::vector<ExactTypeRule>& ExactRulesToMySql() {
  return kToMySql;
}

std::string ExactMappingTable(const std::vector<ExactTypeRule>& rules, std::string_view from,
                              std::string_view to) {
  std::string table = "| " + std::string(from) + " | " + std::string(to) + " |\n|---|---|\n";
  for (const ExactTypeRule& rule : rules) {
    table += "| " + std::string(rule.sourceTypes) + " | " + std::string(rule.targetTypes) + " |\n";
  }
  return table +
         "| anything else, or a column whose values (or row) the type above cannot hold | as "
         "without the full schema |\n";
}

std::string FirebirdCollationFor(const ColumnType& mysqlType) {
  // The words after the character set's: utf8mb4_uca1400_as_ci is
  // uca1400, as, ci.
  const std::string c = lower(mysqlType.collation);
  std::vector<std::string> words;
  for (size_t at = c.find('_'); at != std::string::npos;) {
    const size_t next = c.find('_', at + 1);
    words.push_back(
        c.substr(at + 1, next == std::string::npos ? std::string::npos : next - at - 1));
    at = next;
  }
  // Firebird's UNICODE collations are the Unicode collation algorithm's
  // root order, as are MySQL's unicode, unicode_520, uca1400 and 0900 ones
  // that name no language.
  bool root =
      !words.empty() && (words[0] == "unicode" || words[0] == "uca1400" || words[0] == "0900");
  bool ci = false, ai = false, as = false;
  for (size_t i = 1; i < words.size(); ++i) {
    const std::string& w = words[i];
    ci = ci || w == "ci";
    ai = ai || w == "ai";
    as = as || w == "as";
    root = root && (w == "520" || w == "nopad" || w == "ci" || w == "cs" || w == "ai" || w == "as");
  }
  if (!root) {
    // The binary one, UTF8's own, compares the characters' codes. It also
    // stands in for every collation Firebird has no match for (the
    // general_ci ones take ß for s, UNICODE_CI_AI takes it for ss): it keeps
    // every pair of values apart that any collation keeps apart.
    return "";
  }
  if (!ci) {
    return "UNICODE";  // case counts; accents count there even where MySQL's did not
  }
  // A _ci without _as (unicode_ci, 0900_ai_ci) ignores accents too.
  return as && !ai ? "UNICODE_CI" : "UNICODE_CI_AI";
}

std::string MySqlCollationFor(const ColumnType& firebirdType) {
  const std::string c = upper(firebirdType.collation);
  if (c == "UNICODE") {
    return "utf8mb4_uca1400_as_cs";
  }
  if (c == "UNICODE_CI") {
    return "utf8mb4_uca1400_as_ci";
  }
  if (c == "UNICODE_CI_AI") {
    return "utf8mb4_uca1400_ai_ci";
  }
  // Every other Firebird collation of these columns compares the
  // characters' codes, or is one MySQL has no match for: the binary one
  // keeps every pair of values apart that any collation keeps apart.
  return "utf8mb4_bin";
}

ColumnType PlannedColumnType(const TargetColumn& planned) {
  const TypeWords w = readTypeWords(planned.type);
  ColumnType t;
  t.characterSet = w.characterSet;
  struct Word {
    std::string_view head;
    ColumnKind kind;
  };
  static constexpr Word kWords[] = {
      {"SMALLINT", ColumnKind::SmallInt},
      {"INTEGER", ColumnKind::Integer},
      {"INT", ColumnKind::Integer},
      {"BIGINT", ColumnKind::BigInt},
      {"NUMERIC", ColumnKind::Numeric},
      {"DECIMAL", ColumnKind::Decimal},
      {"FLOAT", ColumnKind::Float},
      {"DOUBLE PRECISION", ColumnKind::Double},
      {"DOUBLE", ColumnKind::Double},
      {"DATE", ColumnKind::Date},
      {"TIME", ColumnKind::Time},
      {"TIMESTAMP", ColumnKind::Timestamp},
      {"DATETIME", ColumnKind::DateTime},
      {"CHAR", ColumnKind::Char},
      {"VARCHAR", ColumnKind::VarChar},
      {"BINARY", ColumnKind::Binary},
      {"VARBINARY", ColumnKind::VarBinary},
      {"TEXT", ColumnKind::Text},
      {"LONGTEXT", ColumnKind::LongText},
      {"LONGBLOB", ColumnKind::LongBlob},
      {"BLOB SUB_TYPE TEXT", ColumnKind::Blob},
      {"BLOB SUB_TYPE BINARY", ColumnKind::Blob},
  };
  const auto* word = std::find_if(std::begin(kWords), std::end(kWords),
                                  [&](const Word& x) { return x.head == w.head; });
  if (word == std::end(kWords)) {
    t.kind = ColumnKind::Other;
    t.otherType = planned.type;
    return t;
  }
  t.kind = word->kind;
  switch (t.kind) {
    case ColumnKind::Numeric:
    case ColumnKind::Decimal:
      t.precision = static_cast<int>(w.first);
      t.scale = static_cast<int>(w.second);
      break;
    case ColumnKind::DateTime:
      t.scale = static_cast<int>(w.first);
      break;
    case ColumnKind::Char:
    case ColumnKind::VarChar:
      t.lengthChars = w.first;
      t.lengthBytes = upper(w.characterSet) == "OCTETS" ? w.first : w.first * 4;
      break;
    case ColumnKind::Binary:
    case ColumnKind::VarBinary:
      t.lengthChars = t.lengthBytes = w.first;
      break;
    case ColumnKind::Blob:
      t.blobSubType = w.head == "BLOB SUB_TYPE TEXT" ? 1 : 0;
      break;
    default:
      break;
  }
  return t;
}

std::vector<ChosenColumn> ChooseColumnTypes(const std::vector<Column>& source,
                                            const std::vector<TargetColumn>& planned,
                                            bool toFirebird) {
  const auto& rules = toFirebird ? kToFirebird : kToMySql;
  std::vector<ChosenColumn> chosen;
  chosen.reserve(source.size());
  for (size_t i = 0; i < source.size() && i < planned.size(); ++i) {
    const TargetColumn& plan = planned[i];
    std::optional<ExactType> exact = chooseExact(rules, source[i]);
    // Into Firebird, text stays in the row only where the columns-only plan
    // found room for it there.
    if (exact && toFirebird && exact->form == ValueForm::Text &&
        PlannedColumnType(plan).kind != ColumnKind::VarChar) {
      exact.reset();
    }
    if (exact) {
      chosen.push_back({exact->type, targetColumn(plan.name, *exact, toFirebird), true});
    } else {
      chosen.push_back({PlannedColumnType(plan), plan, false});
    }
  }
  if (!toFirebird) {
    // The widest text or bytes go back to their planned type until the row
    // fits.
    auto total = [&] {
      long long bytes = 0;
      for (const ChosenColumn& c : chosen) {
        bytes += mysqlRowBytes(c.type);
      }
      return bytes;
    };
    while (total() > kMySqlMaxRecordBytes) {
      auto widest = chosen.end();
      for (auto it = chosen.begin(); it != chosen.end(); ++it) {
        const bool inRow =
            it->column.form == ValueForm::Text || it->column.form == ValueForm::Binary;
        if (it->exact && inRow &&
            (widest == chosen.end() || mysqlRowBytes(it->type) > mysqlRowBytes(widest->type))) {
          widest = it;
        }
      }
      if (widest == chosen.end()) {
        break;
      }
      const size_t i = static_cast<size_t>(widest - chosen.begin());
      *widest = {PlannedColumnType(planned[i]), planned[i], false};
    }
  }
  return chosen;
}

}  // namespace engine
