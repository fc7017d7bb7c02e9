#include "engine/SchemaTranslation.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <iterator>
#include <limits>
#include <string_view>
#include <utility>

#include "engine/ExactTypes.h"
#include "engine/Quoting.h"
#include "engine/SqlTokens.h"

namespace engine {
namespace {

constexpr size_t kFirebirdNameBytes = 31;
constexpr size_t kMySqlNameChars = 64;
constexpr long long kInnoDbKeyBytes = 3072;

std::string lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

size_t utf8Chars(const std::string& s) {
  return static_cast<size_t>(std::count_if(
      s.begin(), s.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The longest start of `s` of at most `bytes` bytes and `chars` characters
// that does not cut a character.
std::string utf8Start(const std::string& s, size_t bytes, size_t chars) {
  size_t end = 0, count = 0;
  while (end < s.size() && count < chars) {
    size_t next = end + 1;
    while (next < s.size() && (static_cast<unsigned char>(s[next]) & 0xC0) == 0x80) {
      ++next;
    }
    if (next > bytes) {
      break;
    }
    end = next;
    ++count;
  }
  return s.substr(0, end);
}

const Column* findColumn(const std::vector<Column>& columns, const std::string& name) {
  for (const Column& c : columns) {
    if (c.name == name) {
      return &c;
    }
  }
  return nullptr;
}

bool isIntegerKind(ColumnKind k) {
  return k == ColumnKind::SmallInt || k == ColumnKind::Integer || k == ColumnKind::BigInt ||
         k == ColumnKind::TinyInt || k == ColumnKind::MediumInt;
}

// Bytes one column takes in a Firebird index key, before a key of several
// parts is cut into words.
long long firebirdPartBytes(const ColumnType& t, bool& indexable) {
  switch (t.kind) {
    case ColumnKind::Char:
    case ColumnKind::VarChar: {
      const std::string set = lower(t.characterSet);
      if (set == "octets" || set == "none") {
        return t.lengthChars;
      }
      // The UNICODE collations keep a sort key of six bytes a character;
      // UTF8's own its four bytes.
      const std::string c = lower(t.collation);
      return t.lengthChars * (c.rfind("unicode", 0) == 0 ? 6 : 4);
    }
    case ColumnKind::Blob:
      indexable = false;
      return 0;
    case ColumnKind::Boolean:
      return 1;
    case ColumnKind::Date:
    case ColumnKind::Time:
      return 4;
    case ColumnKind::BigInt:
      return 10;  // a 64-bit number's key: a double and a scale
    case ColumnKind::Numeric:
    case ColumnKind::Decimal:
      return t.precision > 9 ? 10 : 8;  // kept in a BIGINT above 9 digits
    default:
      return 8;  // other numbers are keyed as doubles; a timestamp is two words
  }
}

// Bytes one column (or its first `prefix` characters) takes in an InnoDB
// index key.
long long mysqlPartBytes(const ColumnType& t, int prefix, bool& indexable) {
  const int fraction = (t.scale + 1) / 2;
  switch (t.kind) {
    case ColumnKind::Char:
    case ColumnKind::VarChar:
      return (prefix > 0 ? std::min<long long>(prefix, t.lengthChars) : t.lengthChars) * 4;
    case ColumnKind::Binary:
    case ColumnKind::VarBinary:
      return prefix > 0 ? std::min<long long>(prefix, t.lengthBytes) : t.lengthBytes;
    case ColumnKind::TinyText:
    case ColumnKind::Text:
    case ColumnKind::MediumText:
    case ColumnKind::LongText:
    case ColumnKind::TinyBlob:
    case ColumnKind::Blob:
    case ColumnKind::MediumBlob:
    case ColumnKind::LongBlob:
      if (prefix == 0) {
        indexable = false;  // only a prefix of these is indexed
      }
      return prefix * 4;
    case ColumnKind::TinyInt:
    case ColumnKind::Year:
      return 1;
    case ColumnKind::SmallInt:
      return 2;
    case ColumnKind::MediumInt:
    case ColumnKind::Date:
      return 3;
    case ColumnKind::Integer:
    case ColumnKind::Float:
      return 4;
    case ColumnKind::Time:
      return 3 + fraction;
    case ColumnKind::Timestamp:
      return 4 + fraction;
    case ColumnKind::DateTime:
      return 5 + fraction;
    case ColumnKind::Decimal:
    case ColumnKind::Numeric:
      return t.precision / 2 + 1;
    default:
      return 8;
  }
}

bool isMySqlText(ColumnKind k) {
  return k == ColumnKind::Char || k == ColumnKind::VarChar || k == ColumnKind::TinyText ||
         k == ColumnKind::Text || k == ColumnKind::MediumText || k == ColumnKind::LongText;
}

std::string partNames(const Index& x) {
  std::string out;
  for (const IndexPart& p : x.parts) {
    out += (out.empty() ? "" : ", ") + (p.column.empty() ? p.expression : p.column);
  }
  return out;
}

// A default in the target's words, or the reason it is left off.
struct DefaultChoice {
  std::optional<ColumnDefault> value;
  std::string whyNot;
};

// The current date, time or timestamp in MySQL's words, as a column of
// `target`'s type takes it: a DATE the date, a TIME the time of day to the
// ten-thousandth Firebird keeps, a DATETIME the moment to its own digits.
ColumnDefault mysqlNow(DefaultKind kind, const ColumnType& target) {
  if (target.kind == ColumnKind::Date || kind == DefaultKind::CurrentDate) {
    return {DefaultKind::Expression, "curdate()"};
  }
  if (target.kind == ColumnKind::Time || kind == DefaultKind::CurrentTime) {
    return {DefaultKind::Expression, "curtime(4)"};
  }
  const int digits = target.kind == ColumnKind::DateTime || target.kind == ColumnKind::Timestamp
                         ? target.scale
                         : 4;
  return {DefaultKind::CurrentTimestamp, "current_timestamp(" + std::to_string(digits) + ")"};
}

bool isNumberKind(ColumnKind k) {
  return isIntegerKind(k) || k == ColumnKind::Numeric || k == ColumnKind::Decimal ||
         k == ColumnKind::Float || k == ColumnKind::Double;
}

// A date with a zero year, month or day, which MySQL may keep and Firebird
// has no date for: '0000-00-00', '2024-00-00 00:00:00'.
bool isZeroDate(const std::string& s) {
  auto digitsAt = [&](size_t at, size_t n) {
    return at + n <= s.size() &&
           std::all_of(s.begin() + static_cast<long>(at), s.begin() + static_cast<long>(at + n),
                       [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digitsAt(0, 4) || s.size() < 10 || s[4] != '-' || !digitsAt(5, 2) || s[7] != '-' ||
      !digitsAt(8, 2) || (s.size() > 10 && s[10] != ' ' && s[10] != 'T')) {
    return false;
  }
  return s.compare(0, 4, "0000") == 0 || s.compare(5, 2, "00") == 0 || s.compare(8, 2, "00") == 0;
}

// A date or a date and time as Firebird reads it from a string ('2000-02-01',
// '01.02.2000', '02/01/2000', '1-FEB-2000', with a time after a blank) in
// the words MySQL reads, 'yyyy-mm-dd[ hh:mm:ss[.ffff]]'; nothing for a form
// it would read otherwise or not at all (a two-digit year among them).
std::optional<std::string> isoDateLiteral(const std::string& text) {
  static constexpr std::string_view kMonths[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                                 "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  size_t at = 0;
  auto skipBlanks = [&] {
    while (at < text.size() && text[at] == ' ') {
      ++at;
    }
  };
  // A run of digits, or a month's name as its number.
  auto part = [&](bool& digits, int& width) -> std::optional<int> {
    const size_t from = at;
    while (at < text.size() && std::isalnum(static_cast<unsigned char>(text[at]))) {
      ++at;
    }
    const std::string word = text.substr(from, at - from);
    width = static_cast<int>(word.size());
    digits = !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
      return std::isdigit(static_cast<unsigned char>(c));
    });
    if (digits && word.size() <= 4) {
      return std::stoi(word);
    }
    const std::string name = lower(word);
    for (size_t m = 0; m < std::size(kMonths); ++m) {
      if (word.size() >= 3 && name.compare(0, 3, lower(std::string(kMonths[m]))) == 0) {
        return static_cast<int>(m) + 1;
      }
    }
    return std::nullopt;
  };
  skipBlanks();
  int values[3] = {};
  bool digits[3] = {};
  int widths[3] = {};
  char separator = 0;
  for (int i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || std::string_view("-/.").find(text[at]) == std::string_view::npos ||
          (separator != 0 && text[at] != separator)) {
        return std::nullopt;
      }
      separator = text[at++];
    }
    const auto v = part(digits[i], widths[i]);
    if (!v) {
      return std::nullopt;
    }
    values[i] = *v;
  }
  int year = 0, month = 0, day = 0;
  if (digits[0] && widths[0] == 4 && digits[1] && digits[2]) {
    year = values[0], month = values[1], day = values[2];
  } else if (digits[2] && widths[2] == 4 && (separator == '.' || !digits[1])) {
    day = values[0], month = values[1], year = values[2];  // 01.02.2000, 1-FEB-2000
  } else if (digits[0] && digits[1] && digits[2] && widths[2] == 4) {
    month = values[0], day = values[1], year = values[2];  // 02/01/2000, 02-01-2000
  } else {
    return std::nullopt;
  }
  if (month < 1 || month > 12 || day < 1 || day > 31) {
    return std::nullopt;
  }
  char date[16];
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  std::string out = date;
  skipBlanks();
  if (at < text.size()) {
    // The time of day, as both read it.
    const std::string time = text.substr(at);
    if (time.find_first_not_of("0123456789:.") != std::string::npos ||
        !std::isdigit(static_cast<unsigned char>(time[0]))) {
      return std::nullopt;
    }
    out += " " + time;
  }
  return out;
}

bool isAscii(const std::string& s) {
  return std::all_of(s.begin(), s.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// The bytes hexadecimal digits stand for; nothing for an odd count or a
// character that is not a digit.
std::optional<std::string> fromHex(const std::string& digits) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') {
      return c - '0';
    }
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
  };
  if (digits.size() % 2 != 0) {
    return std::nullopt;
  }
  std::string bytes;
  for (size_t i = 0; i < digits.size(); i += 2) {
    const int high = value(digits[i]), low = value(digits[i + 1]);
    if (high < 0 || low < 0) {
      return std::nullopt;
    }
    bytes += static_cast<char>(high * 16 + low);
  }
  return bytes;
}

// A time or date and time with its fraction of a second cut to the four
// digits Firebird keeps (its copied values are cut alike): Firebird takes a
// longer default when the table is made and then refuses every row that
// needs it ("conversion error from string").
std::string withTenThousandths(const std::string& text) {
  const size_t colon = text.rfind(':');
  const size_t point = colon == std::string::npos ? colon : text.find('.', colon);
  if (point == std::string::npos) {
    return text;
  }
  size_t end = point + 1;
  while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) {
    ++end;
  }
  return end - point - 1 <= 4 ? text : text.substr(0, point + 5) + text.substr(end);
}

// A literal both databases read alike: a number, a string, a date or time
// literal, hexadecimal bytes; a character set introducer is dropped, the
// column's own set being the one that counts.
DefaultChoice literalDefault(const ColumnDefault& d, const ColumnType& target, bool toFirebird,
                             SqlSyntax syntax) {
  const std::vector<SqlToken> t = SqlTokens(d.text, syntax);
  const SqlToken* string = nullptr;
  if (!t.empty() && t.back().kind == SqlToken::Kind::String) {
    string = &t.back();
  }
  if (toFirebird && string != nullptr && isZeroDate(string->text)) {
    return {std::nullopt, "Firebird has no zero date"};
  }
  // Text beyond ASCII goes to Firebird as its UTF-8 bytes: over the
  // program's connection (character set NONE) Firebird records a '?' for
  // each such character of a statement's text, so that the default's source
  // in its catalogue would not be the default.
  const bool utf8Target = lower(target.characterSet) == "utf8";
  const bool text = (t.size() == 1 && t[0].kind == SqlToken::Kind::String) ||
                    (t.size() == 2 && t[0].kind == SqlToken::Kind::Word && t[0].text[0] == '_' &&
                     t[1].kind == SqlToken::Kind::String);
  if (toFirebird && utf8Target && text && !isAscii(t.back().text)) {
    return {ColumnDefault{DefaultKind::Literal, "_UTF8 " + HexLiteral(t.back().text)}, {}};
  }
  // And back: Firebird's text in UTF-8 bytes (_UTF8 X'C3A9').
  if (!toFirebird && t.size() == 3 && IsWord(t[1], "X") && t[2].kind == SqlToken::Kind::String) {
    const auto bytes = fromHex(t[2].text);
    if (!bytes || (lower(t[0].text) != "_utf8" && lower(t[0].text) != "_unicode_fss")) {
      return {std::nullopt, "MySQL reads its bytes in another character set"};
    }
    return {ColumnDefault{DefaultKind::Literal, QuotedText(*bytes)}, {}};
  }
  if (t.size() == 2 && t[0].kind == SqlToken::Kind::Word && t[0].text[0] == '_' &&
      t[1].kind == SqlToken::Kind::String) {
    return {ColumnDefault{DefaultKind::Literal, QuotedText(t[1].text)}, {}};
  }
  const bool word = t.size() == 1 && t[0].kind == SqlToken::Kind::Word;
  if (word && toFirebird && target.kind != ColumnKind::Boolean) {
    // MySQL's TRUE and FALSE are the numbers 1 and 0.
    if (isNumberKind(target.kind)) {
      return {ColumnDefault{DefaultKind::Literal, IsWord(t[0], "TRUE") ? "1" : "0"}, {}};
    }
    return {std::nullopt, "Firebird takes TRUE and FALSE only into a BOOLEAN or a number"};
  }
  // MySQL's bits (a BIT(1) flag, most often) as the number they make, for a
  // column that takes numbers.
  if (t.size() == 2 && IsWord(t[0], "B") && t[1].kind == SqlToken::Kind::String &&
      isIntegerKind(target.kind) && !t[1].text.empty() && t[1].text.size() <= 62 &&
      t[1].text.find_first_not_of("01") == std::string::npos) {
    return {ColumnDefault{DefaultKind::Literal, std::to_string(std::stoll(t[1].text, nullptr, 2))},
            {}};
  }
  if (t.size() == 2 && t[0].kind == SqlToken::Kind::Word &&
      (IsWord(t[0], "B") || IsWord(t[0], "N"))) {
    return {std::nullopt, "the other database has no such literal"};
  }
  // Firebird reads 'NOW', 'TODAY', 'TOMORROW' and 'YESTERDAY' into a date
  // or time when a row is stored: the moment of the insert, not a literal.
  const bool moment = target.kind == ColumnKind::Date || target.kind == ColumnKind::Time ||
                      target.kind == ColumnKind::DateTime || target.kind == ColumnKind::Timestamp;
  if (!toFirebird && moment && t.size() == 1 && string != nullptr) {
    std::string said = string->text;
    std::transform(said.begin(), said.end(), said.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    said.erase(0, said.find_first_not_of(' '));
    said.erase(said.find_last_not_of(' ') + 1);
    if (said == "NOW") {
      return {mysqlNow(DefaultKind::CurrentTimestamp, target), {}};
    }
    if (said == "TODAY" && target.kind == ColumnKind::Date) {
      return {mysqlNow(DefaultKind::CurrentDate, target), {}};
    }
    if (said == "TODAY" || said == "TOMORROW" || said == "YESTERDAY") {
      return {std::nullopt, "Firebird reads it as a date when a row is stored"};
    }
  }
  if (toFirebird && (target.kind == ColumnKind::Time || target.kind == ColumnKind::Timestamp) &&
      t.size() == 1 && t[0].kind == SqlToken::Kind::String) {
    return {ColumnDefault{DefaultKind::Literal, QuotedText(withTenThousandths(t[0].text))}, {}};
  }
  // Firebird reads a date from a string in more forms than MySQL does.
  const bool dated = target.kind == ColumnKind::Date || target.kind == ColumnKind::DateTime ||
                     target.kind == ColumnKind::Timestamp;
  if (!toFirebird && dated && t.size() == 1 && t[0].kind == SqlToken::Kind::String) {
    const auto iso = isoDateLiteral(t[0].text);
    if (!iso) {
      return {std::nullopt, "MySQL reads no such date"};
    }
    return {ColumnDefault{DefaultKind::Literal, QuotedText(*iso)}, {}};
  }
  return {d, {}};
}

DefaultChoice translateDefault(const ColumnDefault& d, const ColumnType& target, bool toFirebird) {
  const SqlSyntax syntax = toFirebird ? kMySqlSessionSyntax : kFirebirdSyntax;
  switch (d.kind) {
    case DefaultKind::Null:
      return {ColumnDefault{DefaultKind::Null, "NULL"}, {}};
    case DefaultKind::Literal:
      return literalDefault(d, target, toFirebird, syntax);
    case DefaultKind::CurrentDate:
      return {toFirebird ? ColumnDefault{DefaultKind::CurrentDate, "CURRENT_DATE"}
                         : mysqlNow(d.kind, target),
              {}};
    case DefaultKind::CurrentTime:
      return {toFirebird ? ColumnDefault{DefaultKind::CurrentTime, "CURRENT_TIME"}
                         : mysqlNow(d.kind, target),
              {}};
    case DefaultKind::CurrentTimestamp:
      return {toFirebird ? ColumnDefault{DefaultKind::CurrentTimestamp, "CURRENT_TIMESTAMP"}
                         : mysqlNow(d.kind, target),
              {}};
    case DefaultKind::CurrentUser:
      return {toFirebird ? ColumnDefault{DefaultKind::CurrentUser, "CURRENT_USER"}
                         : ColumnDefault{DefaultKind::Expression, "current_user()"},
              {}};
    case DefaultKind::Expression:
      break;
  }
  return {std::nullopt, "an expression the other database need not read alike"};
}

class Translator {
 public:
  Translator(const TableDefinition& source, const std::vector<TargetColumn>& planned,
             TranslationContext& context)
      : s_(source), planned_(planned), c_(context), toFirebird_(context.toFirebird) {}

  TranslatedTable run() {
    out_.definition.name = s_.name;
    out_.definition.comment = s_.comment;
    if (!toFirebird_) {
      out_.definition.characterSet = "utf8mb4";
    }
    columns();
    keys();
    indexes();
    for (const CheckConstraint& k : s_.checks) {
      leave("the check " + (k.nameChosenByDatabase ? "(" + k.condition + ")" : k.name),
            "its condition is in the source's SQL");
    }
    foreignKeys();
    numberingNeedsAnIndex();
    return std::move(out_);
  }

 private:
  void leave(const std::string& what, const std::string& why) {
    out_.leftOff.push_back(s_.name + ": " + what + " left off: " + why);
  }

  void columns() {
    const std::vector<ChosenColumn> chosen = ChooseColumnTypes(s_.columns, planned_, toFirebird_);
    bool numbered = false;
    for (size_t i = 0; i < chosen.size(); ++i) {
      const Column& from = s_.columns[i];
      Column to;
      to.name = name(from.name, "the column", columnNames_);
      columnName_[from.name] = to.name;
      to.type = chosen[i].type;
      to.comment = from.comment;
      out_.columns.push_back(chosen[i].column);
      out_.columns.back().name = to.name;
      if (from.computed) {
        leave("the expression of the computed column " + from.name + " (" +
                  from.computed->expression + ")",
              "its values are copied as a plain column's");
        out_.definition.columns.push_back(std::move(to));
        continue;
      }
      to.notNull = from.notNull;
      if (to.notNull && c_.zeroDates.count(from.name) > 0) {
        to.notNull = false;
        leave("NOT NULL of " + from.name,
              "it holds zero dates, which arrive as NULL, the target having no such date");
      }
      if (from.defaultValue) {
        DefaultChoice d = translateDefault(*from.defaultValue, to.type, toFirebird_);
        to.defaultValue = d.value;
        if (!d.value) {
          leave("the default of " + from.name + " (" + from.defaultValue->text + ")", d.whyNot);
        }
      }
      if (from.onUpdate) {
        leave("ON UPDATE " + *from.onUpdate + " of " + from.name,
              "Firebird sets a column on update only by a trigger");
      }
      if (from.identity) {
        if (!isIntegerKind(to.type.kind)) {
          leave("the numbering of " + from.name, "the target numbers only integer columns");
        } else if (!toFirebird_ && numbered) {
          leave("the numbering of " + from.name, "MySQL numbers one column of a table");
        } else {
          to.identity = identity(from);
          numbered = true;
          if (from.identity->increment != 1) {
            leave("the step of " + from.name + "'s numbering (" +
                      std::to_string(from.identity->increment) + ")",
                  toFirebird_ ? "Firebird 3 numbers an identity in steps of 1"
                              : "MySQL's step is the server's auto_increment_increment, not "
                                "a column's");
          }
        }
      }
      out_.definition.columns.push_back(std::move(to));
    }
  }

  // Numbered as the target numbers rows, the next number past the highest
  // copied value and the source's own counter.
  Identity identity(const Column& from) {
    Identity id;
    id.kind = toFirebird_ ? IdentityKind::ByDefault : IdentityKind::AutoIncrement;
    // Firebird 3 gives an identity's first row its start plus one.
    id.start = 0;
    id.increment = 1;
    long long next = from.identity->nextValue.value_or(1);
    const auto high = c_.highest.find(from.name);
    if (high != c_.highest.end() && high->second < std::numeric_limits<long long>::max()) {
      next = std::max(next, high->second + 1);
    }
    id.nextValue = std::max(next, 1LL);
    return id;
  }

  // A key or index with its parts in the target's terms, or nothing with
  // the reason given.
  std::optional<Index> index(const Index& x, const std::string& what) {
    Index to = x;
    to.comment = x.comment;
    to.inactive = false;
    to.method.clear();
    if (x.method == "FULLTEXT" || x.method == "SPATIAL") {
      leave(what, "the target has no " + x.method + " index");
      return std::nullopt;
    }
    bool anyDown = false, allDown = true;
    for (IndexPart& p : to.parts) {
      if (p.column.empty()) {
        leave(what, "it indexes an expression in the source's SQL");
        return std::nullopt;
      }
      p.column = columnName(p.column);
      anyDown = anyDown || p.descending;
      allDown = allDown && p.descending;
      if (toFirebird_) {
        p.prefixLength = 0;  // Firebird indexes whole values
      }
    }
    if (toFirebird_ && anyDown && !allDown) {
      for (IndexPart& p : to.parts) {
        p.descending = false;
      }
      out_.renamed.push_back(s_.name + ": " + what +
                             " runs ascending: Firebird's index parts all run one way");
    }
    const KeySize size =
        TargetKeySize(to, out_.definition.columns, toFirebird_, c_.firebirdPageSize);
    if (!toFirebird_ && !x.unique && (!size.indexable || size.bytes > size.limit) &&
        withPrefixes(to, size.limit)) {
      out_.renamed.push_back(s_.name + ": " + what + " indexes the leading characters of its " +
                             "text on MySQL: " + prefixNames(to));
      return to;
    }
    if (!size.indexable) {
      leave(what, "the target cannot index a column of its type");
      return std::nullopt;
    }
    if (size.bytes > size.limit) {
      leave(what, "its key takes " + std::to_string(size.bytes) + " bytes, the target allows " +
                      std::to_string(size.limit) +
                      (x.unique ? "; a unique key is not shortened to a prefix" : ""));
      return std::nullopt;
    }
    return to;
  }

  // MySQL indexes the leading characters of text where the whole would not
  // fit its key: each text part gets an even share of what the other parts
  // leave, a part shorter than its share its whole length. Only for an index
  // that is no key: a unique key over prefixes would refuse rows the source
  // holds. False when no prefix makes the key fit.
  bool withPrefixes(Index& x, long long limit) const {
    const std::vector<Column>& columns = out_.definition.columns;
    std::vector<std::pair<IndexPart*, const Column*>> text;
    long long left = limit;
    for (IndexPart& p : x.parts) {
      const Column* c = findColumn(columns, p.column);
      if (c == nullptr) {
        return false;
      }
      if (isMySqlText(c->type.kind)) {
        text.emplace_back(&p, c);
        continue;
      }
      bool indexable = true;
      left -= mysqlPartBytes(c->type, p.prefixLength, indexable);
      if (!indexable) {
        return false;
      }
    }
    const auto whole = [](const Column* c) {
      return c->type.kind == ColumnKind::Char || c->type.kind == ColumnKind::VarChar
                 ? c->type.lengthChars
                 : std::numeric_limits<long long>::max();
    };
    std::stable_sort(text.begin(), text.end(), [&](const auto& a, const auto& b) {
      return whole(a.second) < whole(b.second);
    });
    for (size_t i = 0; i < text.size(); ++i) {
      const long long share = left / 4 / static_cast<long long>(text.size() - i);
      if (share < 1) {
        return false;
      }
      const long long chars = std::min(whole(text[i].second), share);
      text[i].first->prefixLength = chars < whole(text[i].second) ? static_cast<int>(chars) : 0;
      left -= chars * 4;
    }
    return !text.empty();
  }

  static std::string prefixNames(const Index& x) {
    std::string out;
    for (const IndexPart& p : x.parts) {
      if (p.prefixLength > 0) {
        out += (out.empty() ? "" : ", ") + p.column + "(" + std::to_string(p.prefixLength) + ")";
      }
    }
    return out;
  }

  // A column of the source table by its name on the target.
  std::string columnName(const std::string& source) const {
    const auto given = columnName_.find(source);
    return given == columnName_.end() ? source : given->second;
  }

  // A name for the target: kept when it fits and is free there.
  std::string name(const std::string& wanted, const std::string& what, NameBook& book) {
    const std::string given = book.Give(wanted);
    if (given != wanted) {
      out_.renamed.push_back(s_.name + ": " + what + " " + wanted + " is named " + given +
                             " on the target");
    }
    return given;
  }

  NameBook& databaseNames() {
    if (c_.names == nullptr) {
      c_.names = &ownNames_;
    }
    return *c_.names;
  }

  // Firebird names every index and constraint in the database; MySQL the
  // indexes of the table.
  NameBook& indexNames() { return toFirebird_ ? databaseNames() : tableNames_; }

  void keys() {
    tableNames_.Take("PRIMARY");
    if (s_.primaryKey) {
      if (auto x = index(s_.primaryKey->index, "the primary key")) {
        Key k;
        k.nameChosenByDatabase = true;  // PRIMARY on MySQL, the engine's own on Firebird
        k.index = *x;
        k.index.name = "PRIMARY";
        k.index.nameChosenByDatabase = true;
        if (toFirebird_ && !s_.primaryKey->nameChosenByDatabase) {
          k.nameChosenByDatabase = false;
          k.name = name(s_.primaryKey->name, "the primary key", databaseNames());
          k.index.name = k.name;
        } else if (toFirebird_ &&
                   (k.index.comment || (!k.index.parts.empty() && k.index.parts[0].descending))) {
          // Firebird is told the index's name when it runs descending or
          // has a comment: one of the database's, not MySQL's PRIMARY.
          k.index.name = databaseNames().Give("PK_" + s_.name);
          k.index.nameChosenByDatabase = false;
        }
        out_.definition.primaryKey = k;
      }
    }
    for (const Key& from : s_.uniqueKeys) {
      const std::string what = "the unique key " + from.name + " (" + partNames(from.index) + ")";
      auto x = index(from.index, what);
      if (!x) {
        continue;
      }
      Key k;
      k.index = *x;
      if (toFirebird_) {
        k.nameChosenByDatabase = from.nameChosenByDatabase;
        if (!from.nameChosenByDatabase) {
          k.name = name(from.name, "the unique key", databaseNames());
        }
        k.index.name = k.name;
        k.index.nameChosenByDatabase = true;
      } else {
        k.name = name(from.name, "the unique key", tableNames_);
        k.index.name = k.name;
      }
      out_.definition.uniqueKeys.push_back(std::move(k));
    }
  }

  // The index MySQL keeps for a foreign key is the key's own on Firebird.
  bool foreignKeysOwn(const Index& x) const {
    if (!toFirebird_ || x.unique) {
      return false;
    }
    for (const ForeignKey& k : s_.foreignKeys) {
      if (!keptForeignKey(k) || k.columns.size() > x.parts.size()) {
        continue;
      }
      bool same = k.columns.size() == x.parts.size();
      for (size_t i = 0; same && i < k.columns.size(); ++i) {
        same = x.parts[i].column == k.columns[i];
      }
      if (same) {
        return true;
      }
    }
    return false;
  }

  bool inRun(const ForeignKey& k) const {
    return k.referencedSchema.empty() && c_.runTables.count(k.referencedTable) > 0;
  }

  // A column of another table the key refers to whose name the target does
  // not take as it is, and which that table's copy therefore names
  // otherwise; empty when there is none.
  std::string renamedReference(const ForeignKey& k) const {
    if (k.referencedTable == s_.name) {
      return {};
    }
    for (const std::string& c : k.referencedColumns) {
      if (!NameBook(toFirebird_).Fits(c)) {
        return c;
      }
    }
    return {};
  }

  bool keptForeignKey(const ForeignKey& k) const { return inRun(k) && renamedReference(k).empty(); }

  void indexes() {
    for (const Index& from : s_.indexes) {
      if (foreignKeysOwn(from)) {
        continue;
      }
      const std::string what = "the index " + from.name + " (" + partNames(from) + ")";
      auto x = index(from, what);
      if (!x) {
        continue;
      }
      x->name = name(from.name, "the index", indexNames());
      x->nameChosenByDatabase = false;
      out_.definition.indexes.push_back(std::move(*x));
    }
  }

  void foreignKeys() {
    for (const ForeignKey& from : s_.foreignKeys) {
      const std::string what = "the foreign key " + from.name + " to " + from.referencedTable;
      if (!inRun(from)) {
        leave(what, "its table is not copied in the same run");
        continue;
      }
      if (const std::string c = renamedReference(from); !c.empty()) {
        leave(what, "the column " + c + " it refers to is named otherwise on the target");
        continue;
      }
      ForeignKey k = from;
      // InnoDB takes SET DEFAULT and ignores it, refusing the change as
      // RESTRICT does: said so here, and the key keeps its rows right.
      for (ReferentialAction* rule : {&k.onDelete, &k.onUpdate}) {
        if (!toFirebird_ && *rule == ReferentialAction::SetDefault) {
          leave(std::string("the rule ON ") + (rule == &k.onDelete ? "DELETE" : "UPDATE") +
                    " SET DEFAULT of " + what,
                "InnoDB refuses the change instead, as RESTRICT does");
          *rule = ReferentialAction::Restrict;
        }
      }
      for (std::string& c : k.columns) {
        c = columnName(c);
      }
      if (from.referencedTable == s_.name) {
        for (std::string& c : k.referencedColumns) {
          c = columnName(c);
        }
      }
      k.index.reset();  // each target keeps the index a key needs by itself
      k.referencedSchema.clear();
      if (!from.nameChosenByDatabase) {
        k.name = name(from.name, "the foreign key", databaseNames());
      }
      out_.definition.foreignKeys.push_back(std::move(k));
    }
  }

  // MySQL numbers only a column that leads an index: one is made where no
  // key or index of the copy leads with it.
  void numberingNeedsAnIndex() {
    if (toFirebird_) {
      return;
    }
    TableDefinition& t = out_.definition;
    for (const Column& c : t.columns) {
      if (!c.identity) {
        continue;
      }
      auto leads = [&](const Index& x) { return !x.parts.empty() && x.parts[0].column == c.name; };
      bool led = (t.primaryKey && leads(t.primaryKey->index)) ||
                 std::any_of(t.uniqueKeys.begin(), t.uniqueKeys.end(),
                             [&](const Key& k) { return leads(k.index); }) ||
                 std::any_of(t.indexes.begin(), t.indexes.end(), leads);
      if (!led) {
        Index x;
        x.name = name(c.name, "the index for the numbering of", tableNames_);
        x.parts.push_back({c.name, {}, false, 0});
        out_.renamed.push_back(s_.name + ": the index " + x.name + " is made for " + c.name +
                               ", as MySQL numbers only an indexed column");
        t.indexes.push_back(std::move(x));
      }
    }
  }

  const TableDefinition& s_;
  const std::vector<TargetColumn>& planned_;
  TranslationContext& c_;
  const bool toFirebird_;
  TranslatedTable out_;
  NameBook tableNames_{false};
  // The table's columns, as the target compares their names.
  NameBook columnNames_{c_.toFirebird};
  std::map<std::string, std::string> columnName_;
  NameBook ownNames_{c_.toFirebird};
};

}  // namespace

std::string NameBook::key(const std::string& name) const {
  return firebird_ ? name : lower(name);
}

void NameBook::Take(const std::string& name) {
  taken_.insert(key(name));
}

bool NameBook::Taken(const std::string& name) const {
  return taken_.count(key(name)) > 0;
}

bool NameBook::Fits(const std::string& name) const {
  return firebird_ ? name.size() <= kFirebirdNameBytes : utf8Chars(name) <= kMySqlNameChars;
}

std::string NameBook::Give(const std::string& wanted) {
  if (Fits(wanted) && !Taken(wanted)) {
    Take(wanted);
    given_.push_back(wanted);
    return wanted;
  }
  for (int n = 2;; ++n) {
    const std::string suffix = "_" + std::to_string(n);
    const std::string name =
        utf8Start(wanted, firebird_ ? kFirebirdNameBytes - suffix.size() : wanted.size(),
                  firebird_ ? wanted.size() : kMySqlNameChars - suffix.size()) +
        suffix;
    if (!Taken(name)) {
      Take(name);
      given_.push_back(name);
      return name;
    }
  }
}

KeySize TargetKeySize(const Index& index, const std::vector<Column>& columns, bool firebird,
                      int firebirdPageSize) {
  KeySize size;
  const bool compound = index.parts.size() > 1;
  // Firebird rounds a key up to eight bytes and wants it below a quarter of
  // the page: a key of one part also carries a byte that orders NULL first
  // (or, descending, one that marks the direction).
  size.limit = firebird ? firebirdPageSize / 4 - 8 - (compound ? 0 : 1) : kInnoDbKeyBytes;
  for (const IndexPart& p : index.parts) {
    const Column* c = findColumn(columns, p.column);
    if (c == nullptr) {
      size.indexable = false;
      continue;
    }
    long long bytes = firebird ? firebirdPartBytes(c->type, size.indexable)
                               : mysqlPartBytes(c->type, p.prefixLength, size.indexable);
    // A key of several parts keeps each (after the direction byte of a
    // descending one) in words of four bytes, a fifth byte for each word.
    if (firebird && compound) {
      bytes = (bytes + (p.descending ? 1 : 0) + 3) / 4 * 5;
    }
    size.bytes += bytes;
  }
  return size;
}

TranslatedTable TranslateTable(const TableDefinition& source,
                               const std::vector<TargetColumn>& planned,
                               TranslationContext& context) {
  return Translator(source, planned, context).run();
}

}  // namespace engine
