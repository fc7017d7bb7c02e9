/*
 * Reads one Firebird table's definition from the system catalogue into a TableDefinition.
 * ReadFirebirdTableDefinition first checks that the name is a table and not a view. It then reads
 * the columns, reads every index's column list once, and passes that map to the key, index and
 * foreign-key readers. Checks follow. Generator-trigger counters come last, because they attach to
 * columns already read and skip any column that already has an identity. Each reader runs its own
 * parameterised query and appends to the shared TableDefinition, and names the database chose are
 * flagged as such.
 */
#include "engine/FirebirdDefinitionReader.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "engine/CatalogueRows.h"
#include "engine/ColumnDefaults.h"
#include "engine/FirebirdGeneratorTrigger.h"
#include "engine/Quoting.h"
#include "engine/SqlTokens.h"
#include "engine/TableNotFound.h"

namespace engine {
namespace {

// Firebird's type codes (RDB$FIELDS.RDB$FIELD_TYPE).
enum FieldType : long long {
  kSmallInt = 7,
  kInteger = 8,
  kFloat = 10,
  kDate = 12,
  kTime = 13,
  kChar = 14,
  kBigInt = 16,
  kBoolean = 23,
  kDouble = 27,
  kTimestamp = 35,
  kVarChar = 37,
  kBlob = 261,
};

// The names Firebird gives by itself: INTEG_n to constraints, RDB$... to
// indices (RDB$PRIMARYn, RDB$FOREIGNn, RDB$n).
bool engineNamedConstraint(const std::string& name) {
  // Matches the prefix followed by at least one character, all of them digits. E.g. INTEG_12
  // matches, but INTEG_ and INTEG_1A do not.
  return name.rfind("INTEG_", 0) == 0 && name.size() > 6 &&
         name.find_first_not_of("0123456789", 6) == std::string::npos;
}

bool engineNamedIndex(const std::string& name) {
  // Only the prefix is checked, so any index whose name starts this way counts as named by the
  // database.
  return name.rfind("RDB$", 0) == 0;
}

// A constraint's index has the name Firebird would give it by itself: the
// constraint's own name when the user named the constraint, RDB$... when
// Firebird did.
bool defaultIndexName(const std::string& constraint, const std::string& index) {
  // E.g. constraint PK_T with index PK_T counts as default, and INTEG_3 with an RDB$ index does
  // too. INTEG_3 with index IX does not, so the writer names IX in a USING clause.
  return engineNamedConstraint(constraint) ? engineNamedIndex(index) : index == constraint;
}

// The catalogue text must match these words exactly. Anything else, RESTRICT included, becomes
// Restrict.
ReferentialAction referentialAction(const std::string& rule) {
  if (rule == "CASCADE") {
    return ReferentialAction::Cascade;
  }
  if (rule == "SET NULL") {
    return ReferentialAction::SetNull;
  }
  if (rule == "SET DEFAULT") {
    return ReferentialAction::SetDefault;
  }
  if (rule == "NO ACTION") {
    return ReferentialAction::NoAction;
  }
  return ReferentialAction::Restrict;
}

// Only a to z are changed and other bytes pass through, so the comparisons below ignore case for
// ASCII letters only.
std::string upperAscii(std::string s) {
  for (char& c : s) {
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return s;
}

// A recorded default ("DEFAULT 0") as the model keeps it. The strings 'NOW'
// and 'TODAY' are literals to the parser, but a date or time column turns
// them into the moment of each insert.
ColumnDefault columnDefault(const std::string& source, ColumnKind kind) {
  // The leading DEFAULT word is cut when present; otherwise the whole text is kept. E.g. DEFAULT
  // 'NOW' keeps the text 'NOW', becomes CurrentTimestamp on a TIMESTAMP column and CurrentDate on
  // a DATE column.
  const std::string text(AfterLeadingWord(source, "DEFAULT").value_or(source));
  ColumnDefault d{ClassifyDefault(text, kFirebirdSyntax), text};
  const auto tokens = SqlTokens(text, kFirebirdSyntax);
  const bool temporal =
      kind == ColumnKind::Date || kind == ColumnKind::Time || kind == ColumnKind::Timestamp;
  // Only a default that is one string token is reconsidered. A string beside other tokens keeps
  // its classification. TOMORROW and YESTERDAY become Expression with their text kept.
  if (temporal && tokens.size() == 1 && tokens[0].kind == SqlToken::Kind::String) {
    const std::string word = upperAscii(tokens[0].text);
    if (word == "NOW") {
      d.kind = kind == ColumnKind::Date   ? DefaultKind::CurrentDate
               : kind == ColumnKind::Time ? DefaultKind::CurrentTime
                                          : DefaultKind::CurrentTimestamp;
    } else if (word == "TODAY") {
      d.kind = DefaultKind::CurrentDate;
    } else if (word == "TOMORROW" || word == "YESTERDAY") {
      d.kind = DefaultKind::Expression;
    }
  }
  return d;
}

// What readColumns selects, by position.
enum ColumnItem {
  kName,
  kDomain,
  kNullFlag,
  kDefault,
  kDescription,
  kGenerator,
  kIdentityType,
  kType,
  kSubType,
  kPrecision,
  kScale,
  kLengthChars,
  kLengthBytes,
  kSegmentLength,
  kDomainNullFlag,
  kDomainDefault,
  kDomainCheck,
  kComputedSource,
  kComputed,
  kDimensions,
  kCharset,
  kCharsetCollation,
  kCollation,
  kDomainCollation,
  kInitialValue,
  kIncrement,
  // Counts the items and sizes kColumnSelect. Adding an item needs both a name here and an
  // expression at the same position in kColumnSelect.
  kColumnItems
};

// Each expression sits at its ColumnItem's position. The character length falls back to the byte
// length divided by bytes per character, and then to the byte length itself. NULLIF turns a zero
// bytes-per-character into NULL instead of a division by zero.
constexpr const char* kColumnSelect[kColumnItems] = {
    "rf.RDB$FIELD_NAME",
    "rf.RDB$FIELD_SOURCE",
    "rf.RDB$NULL_FLAG",
    "rf.RDB$DEFAULT_SOURCE",
    "rf.RDB$DESCRIPTION",
    "rf.RDB$GENERATOR_NAME",
    "rf.RDB$IDENTITY_TYPE",
    "f.RDB$FIELD_TYPE",
    "f.RDB$FIELD_SUB_TYPE",
    "f.RDB$FIELD_PRECISION",
    "f.RDB$FIELD_SCALE",
    // One column, written on two lines.
    ("COALESCE(f.RDB$CHARACTER_LENGTH, "
     "f.RDB$FIELD_LENGTH / NULLIF(cs.RDB$BYTES_PER_CHARACTER, 0), f.RDB$FIELD_LENGTH)"),
    "f.RDB$FIELD_LENGTH",
    "f.RDB$SEGMENT_LENGTH",
    "f.RDB$NULL_FLAG",
    "f.RDB$DEFAULT_SOURCE",
    "f.RDB$VALIDATION_SOURCE",
    "f.RDB$COMPUTED_SOURCE",
    "CASE WHEN f.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END",
    "f.RDB$DIMENSIONS",
    "cs.RDB$CHARACTER_SET_NAME",
    "cs.RDB$DEFAULT_COLLATE_NAME",
    "co.RDB$COLLATION_NAME",
    "dco.RDB$COLLATION_NAME",
    "g.RDB$INITIAL_VALUE",
    "g.RDB$GENERATOR_INCREMENT",
};

// Integer storage with sub-type 1 or 2, or with a non-zero scale, is NUMERIC or DECIMAL. The
// catalogue keeps the scale negative, so it is negated. E.g. INTEGER storage with sub-type 2,
// scale -2 and no precision gives DECIMAL(9,2).
ColumnType columnType(const CatalogueRow& r) {
  ColumnType t;
  const long long type = NumberOf(r[kType]);
  const long long subType = NumberOf(r[kSubType]);
  const long long scale = NumberOf(r[kScale]);
  switch (type) {
    case kSmallInt:
    case kInteger:
    case kBigInt:
      if (subType == 1 || subType == 2 || scale != 0) {
        t.kind = subType == 2 ? ColumnKind::Decimal : ColumnKind::Numeric;
        // Without a recorded precision, the storage type's full width.
        const long long precision = NumberOf(r[kPrecision]);
        t.precision = static_cast<int>(precision > 0       ? precision
                                       : type == kSmallInt ? 4
                                       : type == kInteger  ? 9
                                                           : 18);
        t.scale = static_cast<int>(-scale);
      } else {
        t.kind = type == kSmallInt  ? ColumnKind::SmallInt
                 : type == kInteger ? ColumnKind::Integer
                                    : ColumnKind::BigInt;
      }
      break;
    case kFloat:
      t.kind = ColumnKind::Float;
      break;
    case kDouble:
      // A dialect 1 NUMERIC kept in a double has a scale: no type of
      // today's says that.
      t.kind = scale == 0 ? ColumnKind::Double : ColumnKind::Other;
      break;
    case kDate:
      t.kind = ColumnKind::Date;
      break;
    case kTime:
      t.kind = ColumnKind::Time;
      break;
    case kTimestamp:
      t.kind = ColumnKind::Timestamp;
      break;
    case kBoolean:
      t.kind = ColumnKind::Boolean;
      break;
    case kChar:
    case kVarChar:
      t.kind = type == kChar ? ColumnKind::Char : ColumnKind::VarChar;
      t.lengthChars = NumberOf(r[kLengthChars]);
      t.lengthBytes = NumberOf(r[kLengthBytes]);
      break;
    case kBlob:
      t.kind = ColumnKind::Blob;
      t.blobSubType = static_cast<int>(subType);
      t.segmentSize = static_cast<int>(NumberOf(r[kSegmentLength]));
      break;
    default:
      t.kind = ColumnKind::Other;
  }
  // otherType keeps the raw type code, so the DDL writer can name it when it refuses the type.
  if (t.kind == ColumnKind::Other) {
    t.otherType = std::to_string(type);
  }
  const bool text = t.kind == ColumnKind::Char || t.kind == ColumnKind::VarChar ||
                    (t.kind == ColumnKind::Blob && t.blobSubType == 1);
  // Character set and collation are read for text only. defaultCollation is true when the
  // collation in force equals the character set's default collation.
  if (text) {
    t.characterSet = CatalogueName(r[kCharset]);
    t.collation = CatalogueName(r[kCollation]);
    t.defaultCollation = t.collation == CatalogueName(r[kCharsetCollation]);
  }
  return t;
}

std::string generatorValueQuery(const std::string& generator) {
  // GEN_ID with a step of 0 reads the generator's value without moving it.
  return "SELECT GEN_ID(" + QuoteFirebirdName(generator) + ", 0) FROM RDB$DATABASE";
}

long long currentValue(ado::Connection& firebird, const std::string& generator) {
  const auto rows = QueryRows(firebird, generatorValueQuery(generator));
  // A query that returns no row reads as 0.
  return rows.empty() ? 0 : NumberOf(rows[0][0]);
}

void readColumns(ado::Connection& firebird, TableDefinition& t) {
  // The select list is built from kColumnSelect, so each row's positions match ColumnItem.
  std::string select;
  for (const char* item : kColumnSelect) {
    select += (select.empty() ? "SELECT " : ", ") + std::string(item);
  }
  // co takes the column's own collation, else the domain's, else id 0, while dco takes only the
  // domain's. Rows come in field-position order, so t.columns keeps the declared order.
  const auto rows = QueryRows(
      firebird,
      select +
          " FROM RDB$RELATION_FIELDS rf "
          "JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
          "LEFT JOIN RDB$CHARACTER_SETS cs ON cs.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
          "LEFT JOIN RDB$COLLATIONS co ON co.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
          "AND co.RDB$COLLATION_ID = COALESCE(rf.RDB$COLLATION_ID, f.RDB$COLLATION_ID, 0) "
          "LEFT JOIN RDB$COLLATIONS dco ON dco.RDB$CHARACTER_SET_ID = f.RDB$CHARACTER_SET_ID "
          "AND dco.RDB$COLLATION_ID = COALESCE(f.RDB$COLLATION_ID, 0) "
          "LEFT JOIN RDB$GENERATORS g ON g.RDB$GENERATOR_NAME = rf.RDB$GENERATOR_NAME "
          "WHERE rf.RDB$RELATION_NAME = ? ORDER BY rf.RDB$FIELD_POSITION, rf.RDB$FIELD_ID",
      {ado::Text{t.name}});
  bool arrays = false;
  for (const CatalogueRow& r : rows) {
    Column c;
    c.name = CatalogueName(r[kName]);
    c.type = columnType(r);
    const std::string domain = CatalogueName(r[kDomain]);
    // A column declared with a type gets a domain of its own named RDB$n;
    // Firebird refuses that prefix for the user's domains.
    const bool userDomain = domain.rfind("RDB$", 0) != 0;
    const auto domainDefault = OptionalText(r[kDomainDefault]);
    if (userDomain) {
      Domain d;
      d.name = domain;
      d.notNull = NumberOf(r[kDomainNullFlag]) != 0;
      if (domainDefault) {
        d.defaultValue = columnDefault(*domainDefault, c.type.kind);
      }
      d.collation = CatalogueName(r[kDomainCollation]);
      if (const auto check = OptionalText(r[kDomainCheck])) {
        d.check = WithoutEnclosingParentheses(AfterLeadingWord(*check, "CHECK").value_or(""),
                                              kFirebirdSyntax);
      }
      c.domain = d;
    }
    // A domain's NOT NULL also sets the column's own flag. The writer then leaves it to the
    // domain.
    c.notNull = NumberOf(r[kNullFlag]) != 0 || (c.domain && c.domain->notNull);
    // The column's own default wins; otherwise it takes the domain's. The writer then sees the two
    // defaults are equal and omits the column's.
    if (const auto own = OptionalText(r[kDefault])) {
      c.defaultValue = columnDefault(*own, c.type.kind);
    } else if (domainDefault) {
      c.defaultValue = columnDefault(*domainDefault, c.type.kind);
    }
    c.comment = OptionalText(r[kDescription]);
    // A generator name on the column marks an identity column. Identity type 0 reads as Always;
    // anything else, a NULL included through the fallback of 1, reads as ByDefault. nextValue is
    // the current value plus the increment, e.g. current 100 with increment 1 gives 101. Each
    // identity column costs one more query.
    if (!ado::isNull(r[kGenerator])) {
      Identity id;
      id.kind = NumberOf(r[kIdentityType], 1) == 0 ? IdentityKind::Always : IdentityKind::ByDefault;
      id.generator = CatalogueName(r[kGenerator]);
      id.start = NumberOf(r[kInitialValue]);
      id.increment = NumberOf(r[kIncrement], 1);
      id.nextValue = currentValue(firebird, id.generator) + id.increment;
      c.identity = id;
    }
    if (NumberOf(r[kComputed]) != 0) {
      c.computed =
          ComputedColumn{WithoutEnclosingParentheses(OptionalText(r[kComputedSource]).value_or(""),
                                                     kFirebirdSyntax),
                         false};
    }
    // The bounds query below runs only when some column has dimensions.
    arrays = arrays || NumberOf(r[kDimensions]) != 0;
    t.columns.push_back(std::move(c));
  }
  if (!arrays) {
    return;
  }
  for (const CatalogueRow& r : QueryRows(firebird,
                                         "SELECT rf.RDB$FIELD_NAME, d.RDB$LOWER_BOUND, "
                                         "d.RDB$UPPER_BOUND FROM RDB$RELATION_FIELDS rf "
                                         "JOIN RDB$FIELD_DIMENSIONS d "
                                         "ON d.RDB$FIELD_NAME = rf.RDB$FIELD_SOURCE "
                                         "WHERE rf.RDB$RELATION_NAME = ? "
                                         "ORDER BY rf.RDB$FIELD_NAME, d.RDB$DIMENSION",
                                         {ado::Text{t.name}})) {
    const std::string name = CatalogueName(r[0]);
    for (Column& c : t.columns) {
      if (c.name == name) {
        // Bounds are appended in dimension order, because the query sorts by dimension within each
        // column.
        c.type.dimensions.push_back({NumberOf(r[1]), NumberOf(r[2])});
      }
    }
  }
}

// The columns of every index of the table, in order.
using Segments = std::map<std::string, std::vector<std::string>>;

// Column lists per index name, in field-position order, for every index of the table, those owned
// by keys and foreign keys included.
Segments readSegments(ado::Connection& firebird, const std::string& table) {
  Segments segments;
  for (const CatalogueRow& r :
       QueryRows(firebird,
                 "SELECT s.RDB$INDEX_NAME, s.RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS s "
                 "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = s.RDB$INDEX_NAME "
                 "WHERE i.RDB$RELATION_NAME = ? ORDER BY s.RDB$INDEX_NAME, s.RDB$FIELD_POSITION",
                 {ado::Text{table}})) {
    segments[CatalogueName(r[0])].push_back(CatalogueName(r[1]));
  }
  return segments;
}

// An index on columns; all of its parts run the index's one direction.
Index columnIndex(const std::string& name, bool unique, bool descending,
                  const std::vector<std::string>& columns) {
  Index x;
  x.name = name;
  x.unique = unique;
  for (const std::string& column : columns) {
    // Prefix length 0 and an empty expression mark a plain column part.
    x.parts.push_back({column, "", descending, 0});
  }
  return x;
}

void readKeys(ado::Connection& firebird, TableDefinition& t, const Segments& segments) {
  // Primary and unique keys share one query, and the constraint type decides which member gets
  // each one. Index type 1 reads as descending. An index with no segments gives a key with no
  // columns.
  for (const CatalogueRow& r : QueryRows(firebird,
                                         "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$CONSTRAINT_TYPE, "
                                         "rc.RDB$INDEX_NAME, i.RDB$INDEX_TYPE, i.RDB$DESCRIPTION "
                                         "FROM RDB$RELATION_CONSTRAINTS rc "
                                         "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = "
                                         "rc.RDB$INDEX_NAME WHERE rc.RDB$RELATION_NAME = ? "
                                         "AND rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                                         "ORDER BY rc.RDB$CONSTRAINT_TYPE, rc.RDB$CONSTRAINT_NAME",
                                         {ado::Text{t.name}})) {
    Key k;
    k.name = CatalogueName(r[0]);
    k.nameChosenByDatabase = engineNamedConstraint(k.name);
    const std::string index = CatalogueName(r[2]);
    const auto columns = segments.find(index);
    k.index = columnIndex(index, true, NumberOf(r[3]) == 1,
                          columns == segments.end() ? std::vector<std::string>{} : columns->second);
    k.index.nameChosenByDatabase = defaultIndexName(k.name, index);
    k.index.comment = OptionalText(r[4]);
    if (CatalogueName(r[1]) == "PRIMARY KEY") {
      t.primaryKey = std::move(k);
    } else {
      t.uniqueKeys.push_back(std::move(k));
    }
  }
}

void readChecks(ado::Connection& firebird, TableDefinition& t) {
  // Each check constraint has two triggers (on insert and on update) that
  // both hold its text.
  for (const CatalogueRow& r : QueryRows(firebird,
                                         "SELECT rc.RDB$CONSTRAINT_NAME, tr.RDB$TRIGGER_SOURCE "
                                         "FROM RDB$RELATION_CONSTRAINTS rc "
                                         "JOIN RDB$CHECK_CONSTRAINTS cc "
                                         "ON cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                                         "JOIN RDB$TRIGGERS tr "
                                         "ON tr.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
                                         "WHERE rc.RDB$RELATION_NAME = ? "
                                         "AND rc.RDB$CONSTRAINT_TYPE = 'CHECK' "
                                         "ORDER BY rc.RDB$CONSTRAINT_NAME, tr.RDB$TRIGGER_TYPE",
                                         {ado::Text{t.name}})) {
    const std::string name = CatalogueName(r[0]);
    // Rows are sorted by constraint name, so a constraint's second trigger directly follows its
    // first. Comparing with the last check added skips it.
    if (!t.checks.empty() && t.checks.back().name == name) {
      continue;
    }
    CheckConstraint k;
    k.name = name;
    k.nameChosenByDatabase = engineNamedConstraint(name);
    const std::string source = OptionalText(r[1]).value_or("");
    // A source without a leading CHECK leaves the condition empty.
    if (const auto condition = AfterLeadingWord(source, "CHECK")) {
      k.condition = WithoutEnclosingParentheses(*condition, kFirebirdSyntax);
    }
    t.checks.push_back(std::move(k));
  }
}

void readIndexes(ado::Connection& firebird, TableDefinition& t, const Segments& segments) {
  // Foreign-key indexes and indexes owned by any constraint are left out, because readKeys and
  // readForeignKeys read those.
  for (const CatalogueRow& r : QueryRows(firebird,
                                         "SELECT i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, "
                                         "i.RDB$INDEX_TYPE, i.RDB$INDEX_INACTIVE, "
                                         "i.RDB$EXPRESSION_SOURCE, CASE WHEN "
                                         "i.RDB$EXPRESSION_BLR IS NULL THEN 0 ELSE 1 END, "
                                         "i.RDB$DESCRIPTION FROM RDB$INDICES i "
                                         "WHERE i.RDB$RELATION_NAME = ? "
                                         "AND i.RDB$FOREIGN_KEY IS NULL "
                                         "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS "
                                         "rc WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                                         "ORDER BY i.RDB$INDEX_ID",
                                         {ado::Text{t.name}})) {
    const std::string name = CatalogueName(r[0]);
    const bool descending = NumberOf(r[2]) == 1;
    Index x;
    // An index with expression BLR is an expression index: its one part carries the expression and
    // no column.
    if (NumberOf(r[5]) != 0) {
      x.name = name;
      x.unique = NumberOf(r[1]) == 1;
      // An expression whose text was not recorded stays empty.
      x.parts.push_back(
          {"", WithoutEnclosingParentheses(OptionalText(r[4]).value_or(""), kFirebirdSyntax),
           descending, 0});
    } else {
      const auto columns = segments.find(name);
      x = columnIndex(name, NumberOf(r[1]) == 1, descending,
                      columns == segments.end() ? std::vector<std::string>{} : columns->second);
    }
    x.nameChosenByDatabase = engineNamedIndex(name);
    // A non-zero inactive flag makes the writer create the index before the rows and then
    // deactivate it.
    x.inactive = NumberOf(r[3]) != 0;
    x.comment = OptionalText(r[6]);
    t.indexes.push_back(std::move(x));
  }
}

void readForeignKeys(ado::Connection& firebird, TableDefinition& t, const Segments& segments) {
  // uq is the constraint the foreign key refers to. Its table gives the referenced table, and its
  // index's segments give the referenced columns, at one more query per foreign key.
  for (const CatalogueRow& r :
       QueryRows(firebird,
                 "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$INDEX_NAME, i.RDB$INDEX_TYPE, "
                 "i.RDB$DESCRIPTION, ref.RDB$UPDATE_RULE, ref.RDB$DELETE_RULE, "
                 "uq.RDB$RELATION_NAME, uq.RDB$INDEX_NAME FROM RDB$RELATION_CONSTRAINTS rc "
                 "JOIN RDB$REF_CONSTRAINTS ref ON ref.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                 "JOIN RDB$RELATION_CONSTRAINTS uq "
                 "ON uq.RDB$CONSTRAINT_NAME = ref.RDB$CONST_NAME_UQ "
                 "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                 "WHERE rc.RDB$RELATION_NAME = ? AND rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY' "
                 "ORDER BY rc.RDB$CONSTRAINT_NAME",
                 {ado::Text{t.name}})) {
    ForeignKey k;
    k.name = CatalogueName(r[0]);
    k.nameChosenByDatabase = engineNamedConstraint(k.name);
    const std::string index = CatalogueName(r[1]);
    const auto columns = segments.find(index);
    if (columns != segments.end()) {
      k.columns = columns->second;
    }
    // A foreign key's index is read as not unique. Index type 1 reads as descending, as for keys.
    k.index = columnIndex(index, false, NumberOf(r[2]) == 1, k.columns);
    k.index->nameChosenByDatabase = defaultIndexName(k.name, index);
    k.index->comment = OptionalText(r[3]);
    // The update rule is at position 4 and the delete rule at 5, as the select lists them.
    k.onUpdate = referentialAction(CatalogueName(r[4]));
    k.onDelete = referentialAction(CatalogueName(r[5]));
    k.referencedTable = CatalogueName(r[6]);
    for (const CatalogueRow& s : QueryRows(firebird,
                                           "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                                           "WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION",
                                           {ado::Text{CatalogueName(r[7])}})) {
      k.referencedColumns.push_back(CatalogueName(s[0]));
    }
    t.foreignKeys.push_back(std::move(k));
  }
}

// The older idiom of a counter: a BEFORE INSERT trigger that fills a column
// from a generator. The first such trigger of a column numbers it.
void readGeneratorTriggers(ado::Connection& firebird, TableDefinition& t) {
  // Lists the table's active, non-system triggers with each generator they depend on. They are
  // sorted by firing sequence and then by name, so the first trigger that matches a column wins.
  for (const CatalogueRow& r : QueryRows(firebird,
                                         "SELECT tr.RDB$TRIGGER_NAME, tr.RDB$TRIGGER_SOURCE, "
                                         "g.RDB$GENERATOR_NAME, g.RDB$INITIAL_VALUE, "
                                         "g.RDB$GENERATOR_INCREMENT FROM RDB$TRIGGERS tr "
                                         "JOIN RDB$DEPENDENCIES d ON d.RDB$DEPENDENT_NAME = "
                                         "tr.RDB$TRIGGER_NAME AND d.RDB$DEPENDENT_TYPE = 2 "
                                         "AND d.RDB$DEPENDED_ON_TYPE = 14 "
                                         "JOIN RDB$GENERATORS g ON g.RDB$GENERATOR_NAME = "
                                         "d.RDB$DEPENDED_ON_NAME WHERE tr.RDB$RELATION_NAME = ? "
                                         "AND tr.RDB$TRIGGER_TYPE = 1 "
                                         "AND COALESCE(tr.RDB$TRIGGER_INACTIVE, 0) = 0 "
                                         "AND COALESCE(tr.RDB$SYSTEM_FLAG, 0) = 0 "
                                         "ORDER BY tr.RDB$TRIGGER_SEQUENCE, tr.RDB$TRIGGER_NAME",
                                         {ado::Text{t.name}})) {
    const auto fill = MatchGeneratorTrigger(OptionalText(r[1]).value_or(""));
    // The trigger's text must parse as a generator fill and name the same generator the dependency
    // row gives.
    if (!fill || fill->generator != CatalogueName(r[2])) {
      continue;
    }
    for (Column& c : t.columns) {
      // A column that already has an identity, from its own generator or an earlier trigger, keeps
      // it. Computed columns never get one.
      if (c.name != fill->column || c.identity || c.computed) {
        continue;
      }
      Identity id;
      id.kind = IdentityKind::GeneratorTrigger;
      id.generator = fill->generator;
      id.trigger = CatalogueName(r[0]);
      id.start = NumberOf(r[3]);
      // The step written in the trigger wins. A zero step falls back to the generator's increment,
      // or to 1 when that is missing.
      id.increment = fill->step != 0 ? fill->step : NumberOf(r[4], 1);
      id.nextValue = currentValue(firebird, id.generator) + id.increment;
      c.identity = id;
    }
  }
}

}  // namespace

TableDefinition ReadFirebirdTableDefinition(ado::Connection& firebird, const std::string& table) {
  TableDefinition t;
  // The name is used without trailing blanks, both in every query and in the result.
  t.name = WithoutTrailingBlanks(table);
  const auto relation = QueryRows(firebird,
                                  "SELECT RDB$DESCRIPTION FROM RDB$RELATIONS "
                                  "WHERE RDB$RELATION_NAME = ? AND RDB$VIEW_BLR IS NULL",
                                  {ado::Text{t.name}});
  // The query excludes views through RDB$VIEW_BLR, so a view's name also throws TableNotFound.
  if (relation.empty()) {
    throw TableNotFound(t.name);
  }
  t.comment = OptionalText(relation[0][0]);
  readColumns(firebird, t);
  // Segments are read once and shared by the three readers that need them.
  const Segments segments = readSegments(firebird, t.name);
  readKeys(firebird, t, segments);
  readIndexes(firebird, t, segments);
  readChecks(firebird, t);
  readForeignKeys(firebird, t, segments);
  // This comes last because it attaches counters to columns already read and skips columns that
  // already have an identity.
  readGeneratorTriggers(firebird, t);
  return t;
}

}  // namespace engine
