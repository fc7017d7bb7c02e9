// Tables from Firebird written into MySQL: column types and values.
#include <algorithm>

#include "engine/Dialect.h"
#include "engine/Quoting.h"
#include "engine/TypeRules.h"
#include "engine/ValueText.h"

namespace engine {
namespace {

constexpr long long kMaxBinary = 255;         // bytes of a BINARY column
constexpr long long kMaxRecordBytes = 65535;  // a row, TEXT and BLOB columns counted small
constexpr int kTimeDigits = 4;                // Firebird keeps time to 1/10000 s
// Values longer than this are bound as parameters rather than written into
// the statement, so that no statement comes near the server's packet limit.
constexpr size_t kMaxLiteralBytes = 1 << 20;

TargetColumn column(const ado::FieldInfo& f, std::string type, ValueForm form) {
  TargetColumn c;
  c.name = f.name;
  c.type = std::move(type);
  c.form = form;
  return c;
}

TargetColumn text(const ado::FieldInfo& f) {
  return column(f, "TEXT", ValueForm::Text);
}
TargetColumn longText(const ado::FieldInfo& f) {
  return column(f, "LONGTEXT", ValueForm::Text);
}
TargetColumn longBlob(const ado::FieldInfo& f) {
  return column(f, "LONGBLOB", ValueForm::Binary);
}
TargetColumn octets(const ado::FieldInfo& f) {
  const long long n = std::max<long long>(f.definedSize, 1);
  const bool fixedLength = f.type == ado::adBinary && n <= kMaxBinary;
  return column(f, (fixedLength ? "BINARY(" : "VARBINARY(") + std::to_string(n) + ")",
                ValueForm::Binary);
}
TargetColumn decimal(const ado::FieldInfo& f) {
  const int precision = f.precision > 0 ? f.precision : 18;
  const int scale = std::clamp(f.numericScale, 0, precision);
  TargetColumn c =
      column(f, "DECIMAL(" + std::to_string(precision) + "," + std::to_string(scale) + ")",
             ValueForm::Exact);
  c.precision = precision;
  c.scale = scale;
  return c;
}
TargetColumn singlePrecision(const ado::FieldInfo& f) {
  return column(f, "FLOAT", ValueForm::Float);
}
TargetColumn doublePrecision(const ado::FieldInfo& f) {
  return column(f, "DOUBLE", ValueForm::Double);
}
TargetColumn smallInt(const ado::FieldInfo& f) {
  return column(f, "SMALLINT", ValueForm::Integer);
}
TargetColumn integer(const ado::FieldInfo& f) {
  return column(f, "INT", ValueForm::Integer);
}
TargetColumn bigInt(const ado::FieldInfo& f) {
  return column(f, "BIGINT", ValueForm::Integer);
}
TargetColumn timestamp(const ado::FieldInfo& f) {
  return column(f, "DATETIME(4)", ValueForm::Timestamp);
}
TargetColumn date(const ado::FieldInfo& f) {
  return column(f, "DATETIME", ValueForm::Timestamp);
}

// The order of the rows decides: every fragment is searched anywhere in the
// lower-cased ADO type name.
const TypeRule kRules[] = {
    {{"longvarbinary"}, longBlob},                  // BLOB
    {{"longvar"}, longText},                        // BLOB SUB_TYPE TEXT
    {{"binary"}, octets},                           // CHAR, VARCHAR CHARACTER SET OCTETS
    {{"char"}, text},                               // CHAR, VARCHAR
    {{"decimal", "numeric", "currency"}, decimal},  // NUMERIC(p,s), DECIMAL(p,s)
    {{"single"}, singlePrecision},                  // FLOAT
    {{"double"}, doublePrecision},                  // DOUBLE PRECISION
    {{"bigint"}, bigInt},                           //
    {{"smallint", "tinyint"}, smallInt},            //
    {{"int"}, integer},                             // INTEGER
    {{"timestamp"}, timestamp},                     // keeps its ten-thousandths
    {{"date"}, date},                               //
};
// TIME, BOOLEAN and the rest: their text.
const TypeRule kOtherwise = {{}, text};

bool isInlineBinary(const TargetColumn& c) {
  return c.form == ValueForm::Binary && c.type != "LONGBLOB";
}

// A MySQL row: byte strings inline at their full length; numbers, dates and
// the part of TEXT and BLOB columns kept in the row are small.
const RecordLayout kRecord{
    kMaxRecordBytes,
    [](const TargetColumn& c, const ado::FieldInfo& f) -> long long {
      return isInlineBinary(c) ? std::max<long long>(f.definedSize, 1) + 2 : 12;
    },
    isInlineBinary,
    [](const TargetColumn&, const ado::FieldInfo& f) { return longBlob(f); },
};

RenderedValue literal(std::string text) {
  return {RenderedValue::Kind::Literal, std::move(text), {}, {}};
}

// Text and bytes too long for a statement travel as parameters.
RenderedValue longValue(std::string literalText, const ado::Value& v, size_t size) {
  if (size > kMaxLiteralBytes) {
    return {RenderedValue::Kind::Parameter, std::move(literalText), v, {}};
  }
  return literal(std::move(literalText));
}

// Every value but NULL and bytes is written as a quoted literal; the server
// turns it into the column's type, exactly for numbers of any kind.
std::string valueText(const ado::Value& v) {
  struct Visitor {
    std::string operator()(const ado::Null&) const { return {}; }
    std::string operator()(bool b) const { return b ? "True" : "False"; }
    std::string operator()(std::int64_t n) const { return std::to_string(n); }
    std::string operator()(std::uint64_t n) const { return std::to_string(n); }
    std::string operator()(float f) const { return ShortestText(f); }
    std::string operator()(double d) const { return ShortestText(d); }
    std::string operator()(const ado::Decimal& d) const { return d.text; }
    std::string operator()(const ado::Text& t) const { return t.bytes; }
    std::string operator()(const ado::Bytes& b) const { return b.bytes; }
    std::string operator()(const ado::Date& d) const { return IsoDateText(d) + " 00:00:00"; }
    std::string operator()(const ado::Time& t) const { return TimeText(t, kTimeDigits); }
    std::string operator()(const ado::DateTime& dt) const {
      return IsoDateText(dt.date) + " " + TimeText(dt.time, kTimeDigits);
    }
  };
  return std::visit(Visitor{}, v);
}

class MySqlDialect : public Dialect {
 public:
  std::string_view TargetName() const override { return "MySQL"; }

  std::string QuoteName(std::string_view name) const override { return QuoteMySqlName(name); }

  std::vector<TargetColumn> PlanColumns(const std::vector<ado::FieldInfo>& source) const override {
    std::vector<TargetColumn> columns = TranslateAll(kRules, kOtherwise, source);
    FitRecord(columns, source, kRecord);
    return columns;
  }

  std::string_view CreateTableEnd() const override { return ");"; }

  bool MultiRowInsert() const override { return true; }

  bool AppendLiteral(const ado::Value& v, const TargetColumn& c, std::string& out) const override {
    struct Visitor {
      std::string& out;
      bool binary;
      bool operator()(const ado::Null&) const {
        out += "NULL";
        return true;
      }
      bool operator()(bool b) const {
        out += b ? "'True'" : "'False'";
        return !binary;
      }
      bool operator()(std::int64_t n) const { return quoted(std::to_string(n)); }
      bool operator()(std::uint64_t n) const { return quoted(std::to_string(n)); }
      bool operator()(float f) const { return quoted(ShortestText(f)); }
      bool operator()(double d) const { return quoted(ShortestText(d)); }
      bool operator()(const ado::Decimal& d) const { return quoted(d.text); }
      bool operator()(const ado::Text& t) const {
        if (binary || t.bytes.size() > kMaxLiteralBytes) {
          return false;
        }
        AppendQuotedText(out, t.bytes);
        return true;
      }
      bool operator()(const ado::Bytes& b) const {
        if (b.bytes.size() > kMaxLiteralBytes) {
          return false;
        }
        AppendHexLiteral(out, b.bytes);
        return true;
      }
      bool operator()(const ado::Date& d) const {
        out += '\'';
        AppendIsoDate(out, d);
        out += " 00:00:00'";
        return !binary;
      }
      bool operator()(const ado::Time& t) const {
        out += '\'';
        AppendTime(out, t, kTimeDigits);
        out += '\'';
        return !binary;
      }
      bool operator()(const ado::DateTime& dt) const {
        out += '\'';
        AppendIsoDate(out, dt.date);
        out += ' ';
        AppendTime(out, dt.time, kTimeDigits);
        out += '\'';
        return !binary;
      }
      bool quoted(const std::string& text) const {
        if (binary) {
          return false;
        }
        out += '\'';
        out += text;  // digits, signs, points: nothing to double
        out += '\'';
        return true;
      }
    };
    // A value a byte column takes other than as bytes is left to Render.
    const size_t before = out.size();
    if (std::visit(Visitor{out, c.form == ValueForm::Binary && !ado::isNull(v)}, v)) {
      return true;
    }
    out.resize(before);
    return false;
  }

  RenderedValue Render(const ado::Value& v, const TargetColumn& c) const override {
    if (ado::isNull(v)) {
      return literal("NULL");
    }
    if (const auto* b = std::get_if<ado::Bytes>(&v)) {
      return longValue(HexLiteral(b->bytes), v, b->bytes.size());
    }
    if (c.form == ValueForm::Binary) {
      const std::string bytes = valueText(v);
      return longValue(HexLiteral(bytes), ado::Bytes{bytes}, bytes.size());
    }
    if (const auto* t = std::get_if<ado::Text>(&v)) {
      return longValue(QuotedText(t->bytes), v, t->bytes.size());
    }
    return literal(QuotedText(valueText(v)));
  }
};

}  // namespace

const Dialect& MySqlTarget() {
  static const MySqlDialect dialect;
  return dialect;
}

}  // namespace engine
