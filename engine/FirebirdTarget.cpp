// Tables from MySQL written into Firebird: column types and values.
#include <algorithm>
#include <cstdint>
#include <limits>

#include "engine/CopiedText.h"
#include "engine/Dialect.h"
#include "engine/Quoting.h"
#include "engine/TypeRules.h"
#include "engine/ValueText.h"

namespace engine {
namespace {

// Firebird's limits.
constexpr int kMaxPrecision = 18;
constexpr long long kMaxUtf8VarChar = 8191;   // characters of a UTF8 VARCHAR
constexpr long long kMaxOctets = 32765;       // bytes of a VARCHAR or CHAR
constexpr long long kMaxRecordBytes = 65535;  // a row, blobs counted by their 8-byte id
constexpr int kTimeDigits = 4;                // time is kept to 1/10000 s
// A block statement gives each of its INSERTs a context of its own, and the
// engine allows 256 contexts in one statement.
constexpr size_t kMaxBlockRows = 200;
// Values bound in one block: its statement and message stay at a size the
// engine prepares and reads quickly.
constexpr size_t kMaxBlockValues = 4000;

constexpr char kUtf8[] = " CHARACTER SET UTF8";
constexpr char kBlobText[] = "BLOB SUB_TYPE TEXT CHARACTER SET UTF8";
constexpr char kBlobBinary[] = "BLOB SUB_TYPE BINARY";

TargetColumn column(const ado::FieldInfo& f, std::string type, ValueForm form,
                    bool numeric = false) {
  TargetColumn c;
  c.name = f.name;
  c.type = std::move(type);
  c.form = form;
  c.numeric = numeric;
  return c;
}

long long atLeastOne(long long n) {
  return std::max<long long>(n, 1);
}

TargetColumn blobText(const ado::FieldInfo& f) {
  return column(f, kBlobText, ValueForm::Text);
}

TargetColumn blobBinary(const ado::FieldInfo& f) {
  return column(f, kBlobBinary, ValueForm::Binary);
}

TargetColumn utf8VarChar(const ado::FieldInfo& f) {
  const long long n = atLeastOne(f.definedSize);
  if (n > kMaxUtf8VarChar) {
    return blobText(f);
  }
  return column(f, "VARCHAR(" + std::to_string(n) + ")" + kUtf8, ValueForm::Text);
}

TargetColumn octets(const ado::FieldInfo& f) {
  const long long n = atLeastOne(f.definedSize);
  if (n > kMaxOctets) {
    return blobBinary(f);
  }
  const char* kind = static_cast<std::int16_t>(f.type) == ado::adBinary ? "CHAR(" : "VARCHAR(";
  return column(f, kind + std::to_string(n) + ") CHARACTER SET OCTETS", ValueForm::Binary);
}

TargetColumn exact(const ado::FieldInfo& f, const char* word) {
  // Firebird holds at most 18 digits; a wider source column keeps as many of
  // its decimals as fit, and values that need more digits are refused.
  int precision = f.precision > 0 ? f.precision : kMaxPrecision;
  int scale = std::clamp(f.numericScale, 0, kMaxPrecision);
  precision = std::min(precision, kMaxPrecision);
  scale = std::min(scale, precision);
  TargetColumn c = column(
      f, std::string(word) + "(" + std::to_string(precision) + "," + std::to_string(scale) + ")",
      ValueForm::Exact, true);
  c.precision = precision;
  c.scale = scale;
  return c;
}

TargetColumn smallInt(const ado::FieldInfo& f) {
  return column(f, "SMALLINT", ValueForm::Integer, true);
}
TargetColumn integer(const ado::FieldInfo& f) {
  return column(f, "INTEGER", ValueForm::Integer, true);
}
TargetColumn bigInt(const ado::FieldInfo& f) {
  return column(f, "BIGINT", ValueForm::Integer, true);
}
TargetColumn numeric(const ado::FieldInfo& f) {
  return exact(f, "NUMERIC");
}
TargetColumn decimal(const ado::FieldInfo& f) {
  return exact(f, "DECIMAL");
}
TargetColumn singlePrecision(const ado::FieldInfo& f) {
  return column(f, "FLOAT", ValueForm::Float, true);
}
TargetColumn doublePrecision(const ado::FieldInfo& f) {
  return column(f, "DOUBLE PRECISION", ValueForm::Double, true);
}
TargetColumn timestamp(const ado::FieldInfo& f) {
  return column(f, "TIMESTAMP", ValueForm::Timestamp);
}
TargetColumn timeOfDay(const ado::FieldInfo& f) {
  return column(f, "TIME", ValueForm::Time);
}
TargetColumn date(const ado::FieldInfo& f) {
  return column(f, "DATE", ValueForm::Date);
}

const std::vector<TypeRule> kRules = {
    {{ado::adChar, ado::adWChar, ado::adVarChar, ado::adVarWChar},
     utf8VarChar,
     "CHAR, VARCHAR, ENUM, SET",
     "VARCHAR(n) CHARACTER SET UTF8 (a text blob when longer than Firebird allows)"},
    {{ado::adLongVarChar, ado::adLongVarWChar},
     blobText,
     "TEXT types, JSON",
     "BLOB SUB_TYPE TEXT CHARACTER SET UTF8"},
    {{ado::adLongVarBinary}, blobBinary, "BLOB types", "BLOB SUB_TYPE BINARY"},
    {{ado::adBinary, ado::adVarBinary},
     octets,
     "BINARY, VARBINARY, BIT(n)",
     "CHAR/VARCHAR(n) CHARACTER SET OCTETS"},
    // BIT(1) reads as a boolean: 1 and 0.
    {{ado::adTinyInt, ado::adUnsignedTinyInt, ado::adSmallInt, ado::adBoolean},
     smallInt,
     "TINYINT, SMALLINT, BIT(1)",
     "SMALLINT"},
    {{ado::adUnsignedSmallInt, ado::adInteger},
     integer,
     "SMALLINT UNSIGNED, INT, MEDIUMINT",
     "INTEGER"},
    // A BIGINT UNSIGNED above 2^63-1 is refused with its row.
    {{ado::adUnsignedInt, ado::adBigInt, ado::adUnsignedBigInt},
     bigInt,
     "INT UNSIGNED, BIGINT (UNSIGNED)",
     "BIGINT"},
    {{ado::adNumeric, ado::adVarNumeric, ado::adCurrency},
     numeric,
     "DECIMAL(p,s)",
     "NUMERIC(p,s), at most 18 digits"},
    {{ado::adDecimal}, decimal, "", "DECIMAL(p,s), at most 18 digits"},
    {{ado::adSingle}, singlePrecision, "FLOAT", "FLOAT"},
    {{ado::adDouble}, doublePrecision, "DOUBLE", "DOUBLE PRECISION"},
    {{ado::adDate, ado::adDBDate}, date, "DATE", "DATE"},
    {{ado::adDBTime}, timeOfDay, "TIME", "TIME"},
    {{ado::adDBTimeStamp}, timestamp, "DATETIME, TIMESTAMP", "TIMESTAMP"},
    {{}, utf8VarChar, "anything else", "VARCHAR(n) CHARACTER SET UTF8, its text"},
};

bool isBlob(const TargetColumn& c) {
  return c.type.rfind("BLOB", 0) == 0;
}

// A Firebird record: strings inline at their full length (UTF8 four bytes a
// character), blobs by their 8-byte id, each column with room for alignment
// and its null flag.
const RecordLayout kRecord{
    kMaxRecordBytes,
    [](const TargetColumn& c, const ado::FieldInfo& f) -> long long {
      long long bytes = 8;
      if (!isBlob(c) && c.form == ValueForm::Text) {
        bytes = atLeastOne(f.definedSize) * 4 + 2;
      } else if (!isBlob(c) && c.form == ValueForm::Binary) {
        bytes = atLeastOne(f.definedSize) + 2;
      }
      return bytes + 8;
    },
    [](const TargetColumn& c) {
      return (c.form == ValueForm::Text || c.form == ValueForm::Binary) && !isBlob(c);
    },
    [](const TargetColumn& c, const ado::FieldInfo& f) {
      return c.form == ValueForm::Text ? blobText(f) : blobBinary(f);
    },
};

RenderedValue refused(std::string literal, std::string why) {
  return {RenderedValue::Kind::Refused, std::move(literal), {}, std::move(why)};
}

// A value of an unexpected kind, as text.
RenderedValue refusedAs(const ado::Value& v, const TargetColumn& c, const char* wanted) {
  const std::string text = ado::toText(v);
  return refused(QuotedText(text),
                 "the value " + text + " is not " + wanted + " for a Firebird " + c.type);
}

// Every value travels as a bound parameter: Firebird's own reading of number
// literals is not exact for every double, and it refuses string literals over
// 64 KB. The literal is still written, for the statement a reader sees.
// The literal is written only when asked for (`withText`): a value sent in a
// block needs none.
template <class Literal>
RenderedValue bound(bool withText, Literal literal, ado::Value value) {
  return {RenderedValue::Kind::Parameter,
          withText ? std::string(literal()) : std::string(),
          std::move(value),
          {}};
}

std::string digits(std::int64_t n) {
  return std::to_string(n);
}

RenderedValue integerValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  if (const auto* n = std::get_if<std::int64_t>(&v)) {
    return bound(
        withText, [&] { return digits(*n); }, *n);
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    if (*u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
      return refused(std::to_string(*u), "the value " + std::to_string(*u) +
                                             " is larger than a Firebird " + c.type +
                                             " can hold (at most 9223372036854775807)");
    }
    return bound(
        withText, [&] { return std::to_string(*u); }, static_cast<std::int64_t>(*u));
  }
  if (const auto* b = std::get_if<bool>(&v)) {
    return bound(
        withText, [&] { return *b ? "1" : "0"; }, std::int64_t{*b ? 1 : 0});
  }
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    if (auto fitted = FitDecimal(d->text, kMaxPrecision + 1, 0)) {
      return bound(
          withText, [&] { return *fitted; }, ado::Decimal{*fitted});
    }
  }
  return refusedAs(v, c, "a whole number");
}

RenderedValue exactValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  std::string text;
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    text = d->text;
  } else if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<std::uint64_t>(v)) {
    text = ado::toText(v);
  } else if (const auto* b = std::get_if<bool>(&v)) {
    text = *b ? "1" : "0";
  } else {
    return refusedAs(v, c, "an exact number");
  }
  auto fitted = FitDecimal(text, c.precision, c.scale);
  if (!fitted) {
    return refused(text, "the value " + text + " does not fit a Firebird " + c.type +
                             " without losing digits");
  }
  return bound(
      withText, [&] { return *fitted; }, ado::Decimal{*fitted});
}

RenderedValue floatingValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  if (const auto* f = std::get_if<float>(&v)) {
    return bound(
        withText, [&] { return ShortestText(*f); }, *f);
  }
  if (const auto* d = std::get_if<double>(&v)) {
    return bound(
        withText, [&] { return ShortestText(*d); }, *d);
  }
  if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<std::uint64_t>(v) ||
      std::holds_alternative<ado::Decimal>(v)) {
    return bound(
        withText, [&] { return ado::toText(v); }, ado::Decimal{ado::toText(v)});
  }
  return refusedAs(v, c, "a number");
}

RenderedValue textValue(const ado::Value& v, bool withText) {
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return bound(
        withText, [&] { return QuotedText(t->bytes); }, v);
  }
  ado::Text text{ado::toText(v)};
  std::string literal = withText ? QuotedText(text.bytes) : std::string();
  return bound(
      withText, [&] { return std::move(literal); }, std::move(text));
}

RenderedValue binaryValue(const ado::Value& v, bool withText) {
  if (const auto* b = std::get_if<ado::Bytes>(&v)) {
    return bound(
        withText, [&] { return HexLiteral(b->bytes); }, v);
  }
  ado::Bytes bytes{ado::toText(v)};
  std::string literal = withText ? HexLiteral(bytes.bytes) : std::string();
  return bound(
      withText, [&] { return std::move(literal); }, std::move(bytes));
}

std::string timestampLiteral(const ado::DateTime& dt) {
  return "'" + UsDateText(dt.date) + " " + TimeText(dt.time, kTimeDigits) + "'";
}

RenderedValue dateValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  if (const auto* d = std::get_if<ado::Date>(&v)) {
    return bound(
        withText, [&] { return "'" + UsDateText(*d) + "'"; }, *d);
  }
  return refusedAs(v, c, "a date");
}

RenderedValue timeValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  const auto* t = std::get_if<ado::Time>(&v);
  if (t == nullptr) {
    return refusedAs(v, c, "a time");
  }
  if (t->negative || t->hour > 23) {
    const std::string text = TimeText(*t, 6);
    return refused("'" + text + "'", "the time " + text +
                                         " is outside the times of day a Firebird TIME holds "
                                         "(00:00:00 to 23:59:59)");
  }
  const ado::Time kept = TruncatedTime(*t, kTimeDigits);
  return bound(
      withText, [&] { return "'" + TimeText(kept, kTimeDigits) + "'"; }, kept);
}

RenderedValue timestampValue(const ado::Value& v, const TargetColumn& c, bool withText) {
  if (const auto* dt = std::get_if<ado::DateTime>(&v)) {
    ado::DateTime kept{dt->date, TruncatedTime(dt->time, kTimeDigits)};
    return bound(
        withText, [&] { return timestampLiteral(kept); }, kept);
  }
  if (const auto* d = std::get_if<ado::Date>(&v)) {
    ado::DateTime midnight{*d, {}};
    return bound(
        withText, [&] { return timestampLiteral(midnight); }, midnight);
  }
  return refusedAs(v, c, "a date and time");
}

class FirebirdDialect : public Dialect {
 public:
  std::string_view TargetName() const override { return "Firebird"; }

  std::string QuoteName(std::string_view name) const override { return QuoteFirebirdName(name); }

  std::vector<TargetColumn> PlanColumns(const std::vector<ado::FieldInfo>& source) const override {
    std::vector<TargetColumn> columns = TranslateAll(kRules, source);
    FitRecord(columns, source, kRecord);
    return columns;
  }

  const std::vector<TypeRule>& TypeRules() const override { return kRules; }

  std::string_view CreateTableEnd() const override { return ")"; }

  RowGroups Groups() const override { return RowGroups::Block; }

  // EXECUTE BLOCK (P0 TYPE OF COLUMN "T"."A" = ?, ...) AS BEGIN INSERT INTO
  // "T" VALUES(:P0, ...); ... END. A marker of its column's own type converts
  // a value the way the column does, so the block stores what the rows'
  // own INSERTs would; and a block that fails is undone whole.
  std::string BlockStatement(const std::string& quotedTable,
                             const std::vector<TargetColumn>& columns, size_t rows) const override {
    std::vector<std::string> types;
    for (const TargetColumn& c : columns) {
      types.push_back(" TYPE OF COLUMN " + quotedTable + "." + QuoteName(c.name) + " = ?");
    }
    std::string sql = "EXECUTE BLOCK (";
    size_t marker = 0;
    for (size_t r = 0; r < rows; ++r) {
      for (const std::string& type : types) {
        sql += marker > 0 ? ", P" : "P";
        sql += std::to_string(marker++);
        sql += type;
      }
    }
    sql += ")\nAS BEGIN\n";
    marker = 0;
    for (size_t r = 0; r < rows; ++r) {
      sql += "INSERT INTO " + quotedTable + " VALUES(";
      for (size_t j = 0; j < columns.size(); ++j) {
        sql += j > 0 ? ", :P" : ":P";
        sql += std::to_string(marker++);
      }
      sql += ");\n";
    }
    sql += "END";
    return sql;
  }

  size_t RowsPerBlock(const std::vector<TargetColumn>& columns) const override {
    if (columns.empty()) {
      return 0;
    }
    return std::min(kMaxBlockRows, kMaxBlockValues / columns.size());
  }

  RenderedValue Render(const ado::Value& v, const TargetColumn& c) const override {
    return encode(v, c, true);
  }

  // The value as Render binds it, without its literal. Text into a text
  // column, bytes into a byte column and NULL are bound as they are, and so
  // are taken over rather than copied.
  bool BindValue(ado::Value& v, const TargetColumn& c,
                 std::vector<ado::Value>& out) const override {
    if (ado::isNull(v) || (c.form == ValueForm::Text && std::holds_alternative<ado::Text>(v)) ||
        (c.form == ValueForm::Binary && std::holds_alternative<ado::Bytes>(v))) {
      out.push_back(std::move(v));
      return true;
    }
    RenderedValue r = encode(v, c, false);
    if (r.kind != RenderedValue::Kind::Parameter) {
      return false;
    }
    out.push_back(std::move(r.parameter));
    return true;
  }

 private:
  static RenderedValue encode(const ado::Value& v, const TargetColumn& c, bool withText) {
    if (ado::isNull(v)) {
      return bound(
          withText, [] { return "NULL"; }, ado::Null{});
    }
    switch (c.form) {
      case ValueForm::Integer:
        return integerValue(v, c, withText);
      case ValueForm::Exact:
        return exactValue(v, c, withText);
      case ValueForm::Float:
      case ValueForm::Double:
        return floatingValue(v, c, withText);
      case ValueForm::Text:
        return textValue(v, withText);
      case ValueForm::Binary:
        return binaryValue(v, withText);
      case ValueForm::Date:
        return dateValue(v, c, withText);
      case ValueForm::Time:
        return timeValue(v, c, withText);
      case ValueForm::Timestamp:
        return timestampValue(v, c, withText);
    }
    return textValue(v, withText);
  }
};

}  // namespace

const Dialect& FirebirdTarget() {
  static const FirebirdDialect dialect;
  return dialect;
}

// textValue's text, for a value of any kind.
std::string TextCopiedToFirebird(const ado::Value& value) {
  if (const auto* t = std::get_if<ado::Text>(&value)) {
    return t->bytes;
  }
  return ado::toText(value);
}

}  // namespace engine
