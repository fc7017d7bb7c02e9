// Tables from Firebird written into MySQL: column types and values.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "engine/CopiedText.h"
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
  const bool fixedLength = static_cast<std::int16_t>(f.type) == ado::adBinary && n <= kMaxBinary;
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

const std::vector<TypeRule> kRules = {
    {{ado::adChar, ado::adWChar, ado::adVarChar, ado::adVarWChar}, text, "CHAR, VARCHAR", "TEXT"},
    {{ado::adLongVarChar, ado::adLongVarWChar}, longText, "BLOB SUB_TYPE TEXT", "LONGTEXT"},
    {{ado::adLongVarBinary}, longBlob, "BLOB", "LONGBLOB"},
    {{ado::adBinary, ado::adVarBinary},
     octets,
     "CHAR/VARCHAR CHARACTER SET OCTETS",
     "BINARY/VARBINARY(n)"},
    {{ado::adTinyInt, ado::adUnsignedTinyInt, ado::adSmallInt, ado::adUnsignedSmallInt},
     smallInt,
     "SMALLINT",
     "SMALLINT"},
    {{ado::adInteger, ado::adUnsignedInt}, integer, "INTEGER", "INT"},
    {{ado::adBigInt, ado::adUnsignedBigInt}, bigInt, "BIGINT", "BIGINT"},
    {{ado::adNumeric, ado::adDecimal, ado::adVarNumeric, ado::adCurrency},
     decimal,
     "NUMERIC(p,s), DECIMAL(p,s)",
     "DECIMAL(p,s)"},
    {{ado::adSingle}, singlePrecision, "FLOAT", "FLOAT"},
    {{ado::adDouble}, doublePrecision, "DOUBLE PRECISION", "DOUBLE"},
    {{ado::adDate, ado::adDBDate}, date, "DATE", "DATETIME"},
    // Keeps the ten-thousandths of a second Firebird has.
    {{ado::adDBTimeStamp}, timestamp, "TIMESTAMP", "DATETIME(4)"},
    {{}, text, "TIME, BOOLEAN", "TEXT, their text"},
};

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

// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF.
bool isUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    // Most text is ASCII: eight bytes at a time while none has its high bit.
    while (end - p >= 8) {
      std::uint64_t eight;
      std::memcpy(&eight, p, sizeof eight);
      if ((eight & 0x8080808080808080ULL) != 0) {
        break;
      }
      p += 8;
    }
    if (p == end) {
      break;
    }
    const unsigned char c = *p;
    if (c < 0x80) {
      ++p;
      continue;
    }
    size_t n = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
      n = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
      n = 2;
      low = c == 0xE0 ? 0xA0 : 0x80;
      high = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
      n = 3;
      low = c == 0xF0 ? 0x90 : 0x80;
      high = c == 0xF4 ? 0x8F : 0xBF;
    } else {
      return false;
    }
    if (static_cast<size_t>(end - p) <= n || p[1] < low || p[1] > high) {
      return false;
    }
    for (size_t i = 2; i <= n; ++i) {
      if (p[i] < 0x80 || p[i] > 0xBF) {
        return false;
      }
    }
    p += n + 1;
  }
  return true;
}

void appendHexDigits(std::string& out, std::string_view bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += kDigits[b >> 4];
    out += kDigits[b & 0x0F];
  }
}

template <class Integer>
void appendNumber(std::string& out, Integer n) {
  char buf[24];
  const auto result = std::to_chars(buf, buf + sizeof buf, n);
  out.append(buf, result.ptr);
}

// A field of a load line, with the load's escapes (the statement names the
// backslash as its escape character).
void appendLoadEscaped(std::string& out, std::string_view bytes) {
  static constexpr auto kEscaped = [] {
    std::array<bool, 256> table{};
    for (const unsigned char c : {'\\', '\t', '\n', '\0'}) {
      table[c] = true;
    }
    return table;
  }();
  // Runs without a byte to escape go in whole.
  size_t at = 0;
  while (at < bytes.size()) {
    size_t special = at;
    while (special < bytes.size() && !kEscaped[static_cast<unsigned char>(bytes[special])]) {
      ++special;
    }
    out.append(bytes.substr(at, special - at));
    if (special == bytes.size()) {
      return;
    }
    const char c = bytes[special];
    at = special + 1;
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

// The text MySQL reads a value from: numbers in their digits, booleans as
// True and False, dates and times in ISO form to the ten-thousandth of a
// second Firebird keeps; text and bytes as they are; nothing for NULL.
void appendPlainText(std::string& out, const ado::Value& v) {
  struct Visitor {
    std::string& out;
    void operator()(const ado::Null&) const {}
    void operator()(bool b) const { out += b ? "True" : "False"; }
    void operator()(std::int64_t n) const { appendNumber(out, n); }
    void operator()(std::uint64_t n) const { appendNumber(out, n); }
    void operator()(float f) const { out += ShortestText(f); }
    void operator()(double d) const { out += ShortestText(d); }
    void operator()(const ado::Decimal& d) const { out += d.text; }
    void operator()(const ado::Text& t) const { out += t.bytes; }
    void operator()(const ado::Bytes& b) const { out += b.bytes; }
    void operator()(const ado::Date& d) const {
      AppendIsoDate(out, d);
      out += " 00:00:00";
    }
    void operator()(const ado::Time& t) const { AppendTime(out, t, kTimeDigits); }
    void operator()(const ado::DateTime& dt) const {
      AppendIsoDate(out, dt.date);
      out += ' ';
      AppendTime(out, dt.time, kTimeDigits);
    }
  };
  std::visit(Visitor{out}, v);
}

std::string plainText(const ado::Value& v) {
  std::string text;
  appendPlainText(text, v);
  return text;
}

class MySqlDialect : public Dialect {
 public:
  std::string_view TargetName() const override { return "MySQL"; }

  std::string QuoteName(std::string_view name) const override { return QuoteMySqlName(name); }

  std::vector<TargetColumn> PlanColumns(const std::vector<ado::FieldInfo>& source) const override {
    std::vector<TargetColumn> columns = TranslateAll(kRules, source);
    FitRecord(columns, source, kRecord);
    return columns;
  }

  const std::vector<TypeRule>& TypeRules() const override { return kRules; }

  std::string_view CreateTableEnd() const override { return ");"; }

  RowGroups Groups() const override { return RowGroups::MultiRowInsert; }

  // MyISAM, Aria, MEMORY and the like keep what a failed statement stored.
  std::string UndoesFailedStatementsQuery(std::string_view table) const override {
    return "SELECT e.TRANSACTIONS FROM information_schema.TABLES t JOIN information_schema.ENGINES "
           "e ON e.ENGINE = t.ENGINE WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = " +
           QuotedText(table);
  }

  bool AppendLiteral(const ado::Value& v, const TargetColumn& c, std::string& out) const override {
    return encode(v, c, Place::Literal, out);
  }

  // LOAD DATA LOCAL INFILE of tab-separated lines of UTF-8 (CHARACTER SET
  // utf8mb4): each value reaches its column as the same text as in the row's
  // INSERT, converted to the column's character set the same way, and the
  // server turns it into the column's type the same way. Bytes travel in hex
  // and are turned back into the same bytes as the INSERT's X'..' by UNHEX.
  // Only text that is valid UTF-8 goes so, since the literal's would be
  // refused. The session's NO_BACKSLASH_ESCAPES turns the load's escapes off
  // unless named; '\' is then the one backslash.
  std::string LoadStatement(const std::string& quotedTable,
                            const std::vector<TargetColumn>& columns) const override {
    std::string fields;
    std::string bytes;
    for (size_t j = 0; j < columns.size(); ++j) {
      fields += j > 0 ? ", " : "";
      if (columns[j].form != ValueForm::Binary) {
        fields += QuoteName(columns[j].name);
        continue;
      }
      const std::string variable = "@b" + std::to_string(j);
      fields += variable;
      bytes += (bytes.empty() ? " SET " : ", ") + QuoteName(columns[j].name) + " = UNHEX(" +
               variable + ")";
    }
    return "LOAD DATA LOCAL INFILE 'rows' INTO TABLE " + quotedTable +
           " CHARACTER SET utf8mb4 FIELDS ESCAPED BY '\\' (" + fields + ")" + bytes;
  }

  bool AppendLoadField(const ado::Value& v, const TargetColumn& c,
                       std::string& out) const override {
    return encode(v, c, Place::LoadField, out);
  }

  // A value too long for a literal is bound as a parameter (bytes for a
  // byte column), its literal still written for the reader.
  RenderedValue Render(const ado::Value& v, const TargetColumn& c) const override {
    RenderedValue r;
    if (encode(v, c, Place::Literal, r.text)) {
      return r;
    }
    r.kind = RenderedValue::Kind::Parameter;
    if (c.form == ValueForm::Binary || std::holds_alternative<ado::Bytes>(v)) {
      ado::Bytes bytes{plainText(v)};
      r.text = HexLiteral(bytes.bytes);
      r.parameter = std::move(bytes);
    } else {
      r.text = QuotedText(plainText(v));
      r.parameter = v;
    }
    return r;
  }

 private:
  // Where a value is written.
  enum class Place {
    Literal,    // into an INSERT: 'text', X'hex' or NULL
    LoadField,  // into a load line: escaped text, hex digits for UNHEX, or \N
  };

  // The one way values are written for MySQL. Appends `v` as `place` takes
  // it for column `c` and returns true; returns false, appending nothing,
  // where it cannot go: text or bytes too long for a statement (bound
  // instead), and in a load line text that is not UTF-8, bytes outside a
  // byte column or anything else inside one (those rows go by INSERT).
  // Every value but NULL is the server's to read: numbers in digits, dates
  // and times in ISO form, booleans as True and False, quoted as text, so
  // the server turns them into the column's type exactly.
  static bool encode(const ado::Value& v, const TargetColumn& c, Place place, std::string& out) {
    const bool load = place == Place::LoadField;
    if (ado::isNull(v)) {
      out += load ? "\\N" : "NULL";
      return true;
    }
    const auto* bytes = std::get_if<ado::Bytes>(&v);
    if (c.form == ValueForm::Binary || bytes != nullptr) {
      if (load && (bytes == nullptr || c.form != ValueForm::Binary)) {
        return false;
      }
      const std::string text = bytes ? std::string() : plainText(v);
      const std::string_view raw = bytes ? std::string_view(bytes->bytes) : text;
      if (raw.size() > kMaxLiteralBytes) {
        return false;
      }
      if (load) {
        appendHexDigits(out, raw);
      } else {
        AppendHexLiteral(out, raw);
      }
      return true;
    }
    if (const auto* t = std::get_if<ado::Text>(&v)) {
      if (t->bytes.size() > kMaxLiteralBytes || (load && !isUtf8(t->bytes))) {
        return false;
      }
      if (load) {
        appendLoadEscaped(out, t->bytes);
      } else {
        AppendQuotedText(out, t->bytes);
      }
      return true;
    }
    // A boolean into an integer column (MySQL's BOOLEAN) is its number.
    if (const auto* b = std::get_if<bool>(&v); b != nullptr && c.form == ValueForm::Integer) {
      out += *b ? "1" : "0";
      return true;
    }
    // Numbers, booleans, dates and times: nothing in their text needs an
    // escape or a doubled quote.
    if (!load) {
      out += '\'';
    }
    appendPlainText(out, v);
    if (!load) {
      out += '\'';
    }
    return true;
  }
};

}  // namespace

const Dialect& MySqlTarget() {
  static const MySqlDialect dialect;
  return dialect;
}

std::string TextCopiedToMySql(const ado::Value& value) {
  return plainText(value);
}

}  // namespace engine
