/*
 * Renames a Firebird table by building a copy under the new name and dropping the old one. Inside
 * one transaction readTable gathers the table's columns, keys, checks, indices and grants from the
 * catalogue, throwing RenameRefused for anything a copy cannot carry, and planRebuild turns that
 * description into a Rebuild of SQL statements. After that transaction commits,
 * RenameFirebirdTable creates the new table and build runs the statements in a fixed order:
 * indices made inactive, the row copy, then keys, checks, active indices, comments and grants,
 * then identity restarts and two last checks. Any failure after the CREATE drops the new table
 * again and leaves the old one in place.
 */
#include "transfer/FirebirdRename.h"

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "ado/Value.h"
#include "engine/Quoting.h"

namespace transfer {
namespace {

using engine::QuoteFirebirdName;
using Row = std::vector<ado::Value>;

// Firebird 3 names are at most 31 bytes.
constexpr size_t kLongestName = 31;

// ---------------------------------------------------------------------------
// Catalogue values

std::vector<Row> query(ado::Connection& firebird, const std::string& sql,
                       const std::vector<ado::Value>& parameters) {
  // Runs the statement with positional parameters and gathers every field of every row in select
  // order, so callers index each Row by the position of the item in their SELECT list.
  auto rs = firebird.Execute(sql, parameters);
  std::vector<Row> rows;
  while (!rs->Eof()) {
    Row row;
    for (int j = 0; j < rs->Fields().count(); ++j) {
      row.push_back(rs->Fields()[j].Value());
    }
    rows.push_back(std::move(row));
    rs->MoveNext();
  }
  // The recordset is closed before the rows are returned, so no cursor stays open across the next
  // catalogue query.
  rs->Close();
  return rows;
}

// Source texts are text blobs; under the connection's character set NONE some
// arrive as bytes.
std::optional<std::string> optionalText(const ado::Value& v) {
  // A catalogue null becomes nullopt, so callers can tell an absent default or description from an
  // empty one.
  if (ado::isNull(v)) {
    return std::nullopt;
  }
  // Text and Bytes both give their raw bytes unchanged; any other kind of value goes through
  // ado::toText.
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return t->bytes;
  }
  if (const auto* b = std::get_if<ado::Bytes>(&v)) {
    return b->bytes;
  }
  return ado::toText(v);
}

std::string withoutTrailingBlanks(std::string s) {
  // Only trailing blanks go; leading blanks stay. For example "ORDERS   " becomes "ORDERS".
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
  return s;
}

// The catalogue pads names with blanks to their full width. Firebird itself
// drops trailing blanks from every name it is given, so none is meaningful.
std::string nameOf(const ado::Value& v) {
  // A null name gives the empty string.
  return withoutTrailingBlanks(optionalText(v).value_or(""));
}

// Integers are returned as they are, an unsigned value is cast, a Decimal is parsed from its text,
// and any other value, null included, gives `fallback`. readColumns passes 1 as the fallback for
// the identity type and increment, so a null there counts as 1.
long long numberOf(const ado::Value& v, long long fallback = 0) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    return *i;
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    return static_cast<long long>(*u);
  }
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    return std::stoll(d->text);
  }
  return fallback;
}

// Any byte above 0x7F makes the text non-ASCII; the empty string counts as ASCII.
bool isAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      return false;
    }
  }
  return true;
}

// True when `text`, past leading white space, begins with `upper` in any
// letter case.
bool beginsWith(const std::string& text, const std::string& upper) {
  // Only lowercase ASCII letters in `text` are folded, so `upper` must already be written in
  // capitals. For example "  check (x > 0)" with "CHECK" skips two blanks, compares C, H, E, C, K
  // and returns true.
  size_t i = text.find_first_not_of(" \t\r\n");
  if (i == std::string::npos || text.size() - i < upper.size()) {
    return false;
  }
  for (char w : upper) {
    char c = text[i++];
    if (c >= 'a' && c <= 'z') {
      c = static_cast<char>(c - 'a' + 'A');
    }
    if (c != w) {
      return false;
    }
  }
  return true;
}

// "A", "A and B", "A, B and C".
std::string listed(const std::vector<std::string>& items) {
  // Items are joined by ", " except that the last one gets " and "; no items give "", and {"A",
  // "B", "C"} gives "A, B and C".
  std::string out;
  for (size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      out += i + 1 == items.size() ? " and " : ", ";
    }
    out += items[i];
  }
  return out;
}

// Builds "The table T cannot be renamed: why. remedy" and throws it; this never returns, so
// callers need no code after the call.
[[noreturn]] void refuse(const std::string& table, const std::string& why,
                         const std::string& remedy) {
  throw RenameRefused("The table " + table + " cannot be renamed: " + why + ". " + remedy);
}

// ---------------------------------------------------------------------------
// What the table is made of

struct Column {
  // One column of the table, read from RDB$RELATION_FIELDS joined with its domain in RDB$FIELDS,
  // its character set and collations and, for an identity column, its generator.
  std::string name;
  std::string domain;  // RDB$FIELD_SOURCE
  // True when the domain name lacks the RDB$ prefix; columnDefinition then declares the column by
  // its domain name instead of by writtenType.
  bool userDomain = false;
  // Raw RDB$FIELD_TYPE codes and attributes; `length` is in characters, as the length expression
  // in kColumnSelect computes it, and `scale` is stored negative.
  long long type = 0, subType = 0, precision = 0, scale = 0, length = 0, segmentLength = 0;
  std::string charset;
  std::string collation;      // the column's own, or empty
  std::string baseCollation;  // what the collation is without a COLLATE clause
  bool notNull = false;       // the column's own NOT NULL, not its domain's
  // The column's own recorded default text or, for a column on an implicit domain, the domain's.
  std::optional<std::string> defaultSource;
  std::optional<std::string> description;
  bool computed = false;
  bool array = false;
  // Set only when RDB$GENERATOR_NAME is not null; the three numbers after it are read only in that
  // case.
  std::optional<std::string> generator;  // an identity column's
  long long identityType = 0, initialValue = 0, increment = 1;
};

// A primary key or unique constraint.
struct Key {
  // `type` holds the catalogue's "PRIMARY KEY" or "UNIQUE" and is pasted into the ADD clause as it
  // stands; `columns` are in segment order.
  std::string constraint, type, index;
  bool descending = false;
  std::vector<std::string> columns;
  std::optional<std::string> indexDescription;
};

// `source` is the whole recorded text, starting with CHECK as readChecks requires, and is appended
// after ADD as it stands.
struct Check {
  std::string constraint, source;
};

// An index that backs neither a key nor a foreign key; an expression index has `expression` set
// and no columns.
struct Index {
  std::string name;
  bool unique = false, descending = false, inactive = false;
  std::vector<std::string> columns;
  std::optional<std::string> expression;
  std::optional<std::string> description;
};

// `privilege` is the one-letter code from RDB$PRIVILEGE; `column` is set only for a right on a
// single column.
struct Grant {
  std::string grantee, privilege, grantor;
  long long granteeType = 0;
  bool grantOption = false;
  std::optional<std::string> column;
};

// Everything readTable gathers; `checkTriggers` lets refuseDependents skip the triggers of the
// table's own checks, and `currentUser` is the owner, since readRelation refuses any other user.
struct Table {
  std::string name;
  std::string currentUser;
  std::optional<std::string> description;
  std::vector<Column> columns;
  std::vector<Key> keys;
  std::vector<Check> checks;
  std::set<std::string> checkTriggers;
  std::vector<Index> indices;
  std::vector<Grant> grants;
};

// The checks run in a fixed order, system table, view, external, temporary, any other non-ordinary
// type, then owner, and the first that matches throws. It also records the current user and the
// table's description.
void readRelation(ado::Connection& firebird, Table& t) {
  const auto rows = query(firebird,
                          "SELECT RDB$RELATION_TYPE, RDB$SYSTEM_FLAG, "
                          "CASE WHEN RDB$VIEW_BLR IS NULL THEN 0 ELSE 1 END, RDB$EXTERNAL_FILE, "
                          "RDB$OWNER_NAME, CURRENT_USER, RDB$DESCRIPTION "
                          "FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ?",
                          {ado::Text{t.name}});
  if (rows.empty()) {
    throw RenameRefused("There is no table " + t.name + " in this database.");
  }
  // The relation name is unique in RDB$RELATIONS, so only the first row matters.
  const Row& r = rows[0];
  const long long type = numberOf(r[0]);
  if (numberOf(r[1]) != 0) {
    throw RenameRefused(t.name + " is one of Firebird's system tables; it cannot be renamed.");
  }
  if (numberOf(r[2]) != 0 || type == 1) {
    throw RenameRefused(t.name +
                        " is a view, not a table. Create the view again under the new "
                        "name and drop the old one.");
  }
  if (!ado::isNull(r[3]) || type == 2) {
    refuse(t.name, "it is an external table whose rows live in the file " + nameOf(r[3]),
           "Create an external table under the new name on the same file instead.");
  }
  if (type == 4 || type == 5) {
    refuse(t.name, "it is a global temporary table, whose rows belong to each connection",
           "Create it again under the new name instead.");
  }
  if (type != 0) {
    refuse(t.name, "it is not an ordinary table", "Create it again under the new name instead.");
  }
  const std::string owner = nameOf(r[4]);
  t.currentUser = nameOf(r[5]);
  // The copy is created by the current user and would belong to them, so only the owner may
  // rename.
  if (owner != t.currentUser) {
    refuse(t.name,
           "it belongs to " + owner + ", and the renamed table would belong to " + t.currentUser +
               " instead",
           "Log in as " + owner + " to rename it.");
  }
  t.description = optionalText(r[6]);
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
  kLength,
  kSegmentLength,
  kDomainDefault,
  kComputed,
  kDimensions,
  kCharset,
  kCharsetCollation,
  kCollation,
  kDomainCollation,
  kInitialValue,
  kIncrement,
  kColumnItems
};

// The length item falls back from the character length to the byte length divided by bytes per
// character, NULLIF keeping a zero from dividing, and last to the plain byte length.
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
    "COALESCE(f.RDB$CHARACTER_LENGTH, "
    "f.RDB$FIELD_LENGTH / NULLIF(cs.RDB$BYTES_PER_CHARACTER, 0), f.RDB$FIELD_LENGTH)",
    "f.RDB$SEGMENT_LENGTH",
    "f.RDB$DEFAULT_SOURCE",
    "CASE WHEN f.RDB$COMPUTED_BLR IS NULL THEN 0 ELSE 1 END",
    "f.RDB$DIMENSIONS",
    "cs.RDB$CHARACTER_SET_NAME",
    "cs.RDB$DEFAULT_COLLATE_NAME",
    "co.RDB$COLLATION_NAME",
    "dco.RDB$COLLATION_NAME",
    "g.RDB$INITIAL_VALUE",
    "g.RDB$GENERATOR_INCREMENT",
};

// The SELECT list is joined from kColumnSelect so that every index into a row matches a
// ColumnItem. The co join finds the effective collation (the column's own, else the domain's, else
// id 0) and dco the domain's own; the LEFT JOINs keep columns without a character set, whose names
// then come back empty.
void readColumns(ado::Connection& firebird, Table& t) {
  std::string select;
  for (const char* item : kColumnSelect) {
    select += (select.empty() ? "SELECT " : ", ") + std::string(item);
  }
  const auto rows = query(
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
  for (const Row& r : rows) {
    Column c;
    c.name = nameOf(r[kName]);
    c.domain = nameOf(r[kDomain]);
    // A column declared with a type gets a domain of its own named RDB$n;
    // Firebird refuses that prefix for the user's domains.
    c.userDomain = c.domain.rfind("RDB$", 0) != 0;
    c.notNull = numberOf(r[kNullFlag]) != 0;
    c.defaultSource = optionalText(r[kDefault]);
    if (!c.defaultSource && !c.userDomain) {
      c.defaultSource = optionalText(r[kDomainDefault]);
    }
    c.description = optionalText(r[kDescription]);
    if (!ado::isNull(r[kGenerator])) {
      c.generator = nameOf(r[kGenerator]);
      c.identityType = numberOf(r[kIdentityType], 1);
      c.initialValue = numberOf(r[kInitialValue]);
      c.increment = numberOf(r[kIncrement], 1);
    }
    c.type = numberOf(r[kType]);
    c.subType = numberOf(r[kSubType]);
    c.precision = numberOf(r[kPrecision]);
    c.scale = numberOf(r[kScale]);
    c.length = numberOf(r[kLength]);
    c.segmentLength = numberOf(r[kSegmentLength]);
    c.computed = numberOf(r[kComputed]) != 0;
    c.array = numberOf(r[kDimensions]) != 0;
    c.charset = nameOf(r[kCharset]);
    c.collation = nameOf(r[kCollation]);
    // A user domain's collation is the one the column gets without COLLATE, otherwise the
    // character set's default; columnDefinition adds COLLATE only when the effective collation
    // differs from this.
    c.baseCollation = nameOf(r[c.userDomain ? kDomainCollation : kCharsetCollation]);
    t.columns.push_back(std::move(c));
  }
}

// The names of an index's columns in key order; an expression index has no segments and gives an
// empty list.
std::vector<std::string> segments(ado::Connection& firebird, const std::string& index) {
  std::vector<std::string> columns;
  for (const Row& r : query(firebird,
                            "SELECT RDB$FIELD_NAME FROM RDB$INDEX_SEGMENTS "
                            "WHERE RDB$INDEX_NAME = ? ORDER BY RDB$FIELD_POSITION",
                            {ado::Text{index}})) {
    columns.push_back(nameOf(r[0]));
  }
  return columns;
}

// Reads primary keys and unique constraints with their index's direction and description. Ordering
// by type puts "PRIMARY KEY" before "UNIQUE", so the primary key is added first.
void readKeys(ado::Connection& firebird, Table& t) {
  for (const Row& r : query(firebird,
                            "SELECT rc.RDB$CONSTRAINT_NAME, rc.RDB$CONSTRAINT_TYPE, "
                            "rc.RDB$INDEX_NAME, i.RDB$INDEX_TYPE, i.RDB$DESCRIPTION "
                            "FROM RDB$RELATION_CONSTRAINTS rc "
                            "JOIN RDB$INDICES i ON i.RDB$INDEX_NAME = rc.RDB$INDEX_NAME "
                            "WHERE rc.RDB$RELATION_NAME = ? "
                            "AND rc.RDB$CONSTRAINT_TYPE IN ('PRIMARY KEY', 'UNIQUE') "
                            "ORDER BY rc.RDB$CONSTRAINT_TYPE, rc.RDB$CONSTRAINT_NAME",
                            {ado::Text{t.name}})) {
    Key k;
    k.constraint = nameOf(r[0]);
    k.type = nameOf(r[1]);
    k.index = nameOf(r[2]);
    k.descending = numberOf(r[3]) == 1;
    k.indexDescription = optionalText(r[4]);
    k.columns = segments(firebird, k.index);
    t.keys.push_back(std::move(k));
  }
}

// Every trigger name goes into checkTriggers, but only the first row of each constraint supplies
// its text: the ORDER BY keeps a constraint's rows next to each other, and later rows with the
// same name are skipped.
void readChecks(ado::Connection& firebird, Table& t) {
  // Each check constraint has two triggers (on insert and on update) that
  // both hold its text.
  for (const Row& r : query(firebird,
                            "SELECT rc.RDB$CONSTRAINT_NAME, cc.RDB$TRIGGER_NAME, "
                            "tr.RDB$TRIGGER_SOURCE "
                            "FROM RDB$RELATION_CONSTRAINTS rc "
                            "JOIN RDB$CHECK_CONSTRAINTS cc "
                            "ON cc.RDB$CONSTRAINT_NAME = rc.RDB$CONSTRAINT_NAME "
                            "JOIN RDB$TRIGGERS tr ON tr.RDB$TRIGGER_NAME = cc.RDB$TRIGGER_NAME "
                            "WHERE rc.RDB$RELATION_NAME = ? AND rc.RDB$CONSTRAINT_TYPE = 'CHECK' "
                            "ORDER BY rc.RDB$CONSTRAINT_NAME, tr.RDB$TRIGGER_TYPE",
                            {ado::Text{t.name}})) {
    const std::string constraint = nameOf(r[0]);
    t.checkTriggers.insert(nameOf(r[1]));
    if (!t.checks.empty() && t.checks.back().constraint == constraint) {
      continue;
    }
    const std::optional<std::string> source = optionalText(r[2]);
    // A missing text, or one not beginning with CHECK, could not be appended after ADD, so the
    // rename is refused.
    if (!source || !beginsWith(*source, "CHECK")) {
      refuse(t.name, "the text of its check constraint " + constraint + " is not recorded",
             "Drop the constraint first and add it again after the rename.");
    }
    t.checks.push_back({constraint, *source});
  }
}

// Reads the remaining indices in creation order; foreign key indices are dealt with by
// refuseForeignKeys, and the indices of keys are read by readKeys.
void readIndices(ado::Connection& firebird, Table& t) {
  for (const Row& r : query(firebird,
                            "SELECT i.RDB$INDEX_NAME, i.RDB$UNIQUE_FLAG, i.RDB$INDEX_TYPE, "
                            "i.RDB$INDEX_INACTIVE, i.RDB$EXPRESSION_SOURCE, "
                            "CASE WHEN i.RDB$EXPRESSION_BLR IS NULL THEN 0 ELSE 1 END, "
                            "i.RDB$DESCRIPTION FROM RDB$INDICES i "
                            "WHERE i.RDB$RELATION_NAME = ? AND i.RDB$FOREIGN_KEY IS NULL "
                            "AND NOT EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS rc "
                            "WHERE rc.RDB$INDEX_NAME = i.RDB$INDEX_NAME) "
                            "ORDER BY i.RDB$INDEX_ID",
                            {ado::Text{t.name}})) {
    Index x;
    x.name = nameOf(r[0]);
    x.unique = numberOf(r[1]) == 1;
    x.descending = numberOf(r[2]) == 1;
    x.inactive = numberOf(r[3]) != 0;
    x.expression = optionalText(r[4]);
    x.description = optionalText(r[6]);
    // Item 5 tells whether a compiled expression exists; an expression index whose text is missing
    // cannot be written out again.
    if (numberOf(r[5]) != 0 && !x.expression) {
      refuse(t.name, "the expression of its index " + x.name + " is not recorded",
             "Drop the index first and create it again after the rename.");
    }
    if (!x.expression) {
      x.columns = segments(firebird, x.name);
    }
    t.indices.push_back(std::move(x));
  }
}

// Reads the table's rights. `owner` is currentUser, which readRelation made sure is the owner.
void readGrants(ado::Connection& firebird, Table& t, const std::string& owner) {
  for (const Row& r : query(firebird,
                            "SELECT RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, "
                            "RDB$FIELD_NAME, RDB$GRANTOR FROM RDB$USER_PRIVILEGES "
                            "WHERE RDB$RELATION_NAME = ? AND RDB$OBJECT_TYPE = 0",
                            {ado::Text{t.name}})) {
    Grant g;
    g.grantee = nameOf(r[0]);
    g.granteeType = numberOf(r[1]);
    // The owner's own rights come with the new table.
    if (g.granteeType == 8 && g.grantee == owner) {
      continue;
    }
    g.privilege = nameOf(r[2]);
    g.grantOption = numberOf(r[3]) != 0;
    if (!ado::isNull(r[4])) {
      g.column = nameOf(r[4]);
    }
    g.grantor = nameOf(r[5]);
    t.grants.push_back(std::move(g));
  }
}

// ---------------------------------------------------------------------------
// What stands in the way

void refuseTriggers(ado::Connection& firebird, const Table& t) {
  // Any trigger whose system flag is zero or null counts, and the message lists them all in name
  // order.
  std::vector<std::string> names;
  for (const Row& r : query(firebird,
                            "SELECT RDB$TRIGGER_NAME FROM RDB$TRIGGERS WHERE RDB$RELATION_NAME = ? "
                            "AND COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY RDB$TRIGGER_NAME",
                            {ado::Text{t.name}})) {
    names.push_back(nameOf(r[0]));
  }
  if (!names.empty()) {
    const std::string them = names.size() > 1 ? "them" : "it";
    refuse(t.name,
           std::string(names.size() > 1 ? "it has the triggers " : "it has the trigger ") +
               listed(names) + ", which a copy does not carry",
           "Drop " + them + " first and create " + them +
               " again for the new name after the "
               "rename.");
  }
}

void refuseForeignKeys(ado::Connection& firebird, const Table& t) {
  // The first query finds this table's own foreign keys and the second those of other tables that
  // point at one of its keys; only the first row found is named.
  const auto from =
      query(firebird,
            "SELECT rc.RDB$CONSTRAINT_NAME, uq.RDB$RELATION_NAME "
            "FROM RDB$RELATION_CONSTRAINTS rc "
            "JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONSTRAINT_NAME = "
            "rc.RDB$CONSTRAINT_NAME "
            "JOIN RDB$RELATION_CONSTRAINTS uq ON uq.RDB$CONSTRAINT_NAME = "
            "r.RDB$CONST_NAME_UQ "
            "WHERE rc.RDB$RELATION_NAME = ? AND rc.RDB$CONSTRAINT_TYPE = 'FOREIGN KEY'",
            {ado::Text{t.name}});
  if (!from.empty()) {
    refuse(t.name,
           "its foreign key " + nameOf(from[0][0]) + " refers to the table " + nameOf(from[0][1]),
           "Drop the foreign key first and add it again after the rename.");
  }
  const auto to =
      query(firebird,
            "SELECT fk.RDB$CONSTRAINT_NAME, fk.RDB$RELATION_NAME "
            "FROM RDB$RELATION_CONSTRAINTS uq "
            "JOIN RDB$REF_CONSTRAINTS r ON r.RDB$CONST_NAME_UQ = uq.RDB$CONSTRAINT_NAME "
            "JOIN RDB$RELATION_CONSTRAINTS fk ON fk.RDB$CONSTRAINT_NAME = "
            "r.RDB$CONSTRAINT_NAME WHERE uq.RDB$RELATION_NAME = ?",
            {ado::Text{t.name}});
  if (!to.empty()) {
    refuse(t.name,
           "the foreign key " + nameOf(to[0][0]) + " of the table " + nameOf(to[0][1]) +
               " refers to it",
           "Drop that foreign key first and add it again for the new name after the rename.");
  }
}

// How a message names an object of RDB$DEPENDENCIES.
std::string dependentObject(ado::Connection& firebird, const std::string& name, long long type,
                            const std::string& package) {
  // A packaged routine is named by its package, whatever its own type.
  if (!package.empty()) {
    return "the package " + package;
  }
  if (type == 2) {
    // For a trigger the lookup tells whether it belongs to a check constraint and which table it
    // is on. The first row decides: a constraint name gives "the check constraint", a table alone
    // "the trigger ... of the table", and no row just the trigger.
    const auto rows = query(firebird,
                            "SELECT tr.RDB$RELATION_NAME, rc.RDB$CONSTRAINT_NAME "
                            "FROM RDB$TRIGGERS tr "
                            "LEFT JOIN RDB$CHECK_CONSTRAINTS cc "
                            "ON cc.RDB$TRIGGER_NAME = tr.RDB$TRIGGER_NAME "
                            "LEFT JOIN RDB$RELATION_CONSTRAINTS rc "
                            "ON rc.RDB$CONSTRAINT_NAME = cc.RDB$CONSTRAINT_NAME "
                            "AND rc.RDB$CONSTRAINT_TYPE = 'CHECK' "
                            "WHERE tr.RDB$TRIGGER_NAME = ? ORDER BY 2",
                            {ado::Text{name}});
    if (!rows.empty() && !ado::isNull(rows[0][1])) {
      return "the check constraint " + nameOf(rows[0][1]) + " of the table " + nameOf(rows[0][0]);
    }
    if (!rows.empty() && !ado::isNull(rows[0][0])) {
      return "the trigger " + name + " of the table " + nameOf(rows[0][0]);
    }
    return "the trigger " + name;
  }
  if (type == 3) {
    // For type 3 the name is looked up as a column's field source, giving the computed column that
    // uses it; with no match it falls through to the switch, which calls it an object.
    const auto rows = query(firebird,
                            "SELECT RDB$FIELD_NAME, RDB$RELATION_NAME FROM RDB$RELATION_FIELDS "
                            "WHERE RDB$FIELD_SOURCE = ?",
                            {ado::Text{name}});
    if (!rows.empty()) {
      return "the computed column " + nameOf(rows[0][0]) + " of the table " + nameOf(rows[0][1]);
    }
  }
  switch (type) {
    case 0:
      return "the table " + name;
    case 1:
      return "the view " + name;
    case 4:
    case 9:
      return "the domain " + name;
    case 5:
      return "the procedure " + name;
    case 6:
      return "the index " + name;
    case 15:
      return "the function " + name;
    case 18:
    case 19:
      return "the package " + name;
    default:
      return "the object " + name;
  }
}

void refuseDependents(ado::Connection& firebird, const Table& t) {
  // The table's check triggers and the indices readIndices found travel with the copy, so
  // dependencies through them are not obstacles.
  std::set<std::string> own = t.checkTriggers;
  for (const Index& x : t.indices) {
    own.insert(x.name);
  }
  std::vector<std::string> objects, names;
  for (const Row& r : query(firebird,
                            "SELECT DISTINCT RDB$DEPENDENT_NAME, RDB$DEPENDENT_TYPE, "
                            "RDB$PACKAGE_NAME FROM RDB$DEPENDENCIES "
                            "WHERE RDB$DEPENDED_ON_NAME = ? AND RDB$DEPENDED_ON_TYPE = 0",
                            {ado::Text{t.name}})) {
    const std::string name = nameOf(r[0]);
    const long long type = numberOf(r[1]);
    // The table's own check constraints and expression indices travel with it.
    if ((type == 2 || type == 6) && own.count(name) > 0) {
      continue;
    }
    const std::string package = nameOf(r[2]);
    const std::string object = dependentObject(firebird, name, type, package);
    // Objects are deduplicated by their message text, so two routines of package P add "the
    // package P" and the name P only once; `names` stays parallel to `objects`.
    bool seen = false;
    for (const std::string& o : objects) {
      seen = seen || o == object;
    }
    if (!seen) {
      objects.push_back(object);
      names.push_back(package.empty() ? name : package);
    }
  }
  if (!objects.empty()) {
    // All dependents are reported in one refusal, for example "the view V and the procedure P
    // depend on it".
    refuse(t.name, listed(objects) + (objects.size() > 1 ? " depend" : " depends") + " on it",
           "Drop or change " + listed(names) + " first, and create " +
               (objects.size() > 1 ? "them" : "it") + " again for the new name after the rename.");
  }
}

// Declared early because refuseColumns calls it to learn whether a column can be written out by
// type.
std::optional<std::string> writtenType(const Column& c);

// Firebird records the text of a default, a check constraint or an index
// expression as the statement spelled it, and over a connection in character
// set NONE, as this one is, it records '?' for every byte beyond ASCII (the
// value itself it keeps right). A text beyond ASCII would so reach the new
// table altered; a '?' may be such a byte lost when the old table was made,
// and the text then no longer gives the value the old table has.
std::optional<std::string> uncertainText(const std::string& text) {
  // The non-ASCII test comes first, so a text that fails both tests gets that reason.
  if (!isAscii(text)) {
    return "holds characters beyond ASCII, which this connection would record as '?'";
  }
  if (text.find('?') != std::string::npos) {
    return "holds '?', which may stand for a character Firebird could not record";
  }
  return std::nullopt;
}

void refuseColumns(const Table& t) {
  // Each column is checked in turn and the first problem found throws.
  for (const Column& c : t.columns) {
    if (c.computed) {
      refuse(t.name,
             "its column " + c.name + " is computed (COMPUTED BY), which a copy cannot carry",
             "Drop the column first and add it again after the rename.");
    }
    if (c.array) {
      refuse(t.name, "its column " + c.name + " is an array", "Copy it by hand instead.");
    }
    // Guarantees writtenType has a value for every column declared by type, which columnDefinition
    // dereferences without a check.
    if (!c.userDomain && !writtenType(c)) {
      refuse(t.name,
             "the type of its column " + c.name + " (number " + std::to_string(c.type) +
                 ") cannot be written out",
             "Copy it by hand instead.");
    }
    // columnDefinition writes every identity as GENERATED BY DEFAULT with only a START WITH, so
    // only identity type 1 with increment 1 passes.
    if (c.generator && (c.identityType != 1 || c.increment != 1)) {
      refuse(t.name, "its identity column " + c.name + " is not one Firebird 3 can declare",
             "Copy it by hand instead.");
    }
    if (c.defaultSource) {
      if (const auto why = uncertainText(*c.defaultSource)) {
        refuse(t.name, "the recorded default of its column " + c.name + " " + *why,
               "Change the default to plain ASCII text first, or drop it and set it again after "
               "the rename.");
      }
    }
  }
}

void refuseSources(const Table& t) {
  for (const Check& k : t.checks) {
    // Check texts and index expressions are pasted into the new statements as recorded, so they
    // face the same test as defaults.
    if (const auto why = uncertainText(k.source)) {
      refuse(t.name, "the recorded text of its check constraint " + k.constraint + " " + *why,
             "Drop the constraint first and add it again after the rename.");
    }
  }
  for (const Index& x : t.indices) {
    if (x.expression) {
      if (const auto why = uncertainText(*x.expression)) {
        refuse(t.name, "the recorded expression of its index " + x.name + " " + *why,
               "Drop the index first and create it again after the rename.");
      }
    }
  }
}

void refuseGrants(const Table& t) {
  for (const Grant& g : t.grants) {
    const std::string& p = g.privilege;
    // Only the privilege letters and grantee types that grantStatement can write out pass;
    // anything else refuses the rename.
    const bool knownPrivilege = p == "S" || p == "I" || p == "U" || p == "D" || p == "R";
    const long long k = g.granteeType;
    const bool knownGrantee = k == 1 || k == 2 || k == 5 || k == 8 || k == 13 || k == 15 || k == 18;
    if (!knownPrivilege || !knownGrantee) {
      refuse(t.name, "the rights " + g.grantee + " has on it cannot be granted again",
             "Revoke them first and grant them again after the rename.");
    }
  }
}

Table readTable(ado::Connection& firebird, const std::string& name) {
  // The order matters: readRelation first establishes an ordinary table owned by the caller,
  // readChecks and readIndices fill what refuseDependents excludes, and readGrants needs
  // currentUser. Every query runs in the caller's one transaction, so all of them see the same
  // snapshot.
  Table t;
  t.name = name;
  readRelation(firebird, t);
  readColumns(firebird, t);
  refuseColumns(t);
  refuseTriggers(firebird, t);
  refuseForeignKeys(firebird, t);
  readKeys(firebird, t);
  readChecks(firebird, t);
  readIndices(firebird, t);
  refuseDependents(firebird, t);
  refuseSources(t);
  readGrants(firebird, t, t.currentUser);
  refuseGrants(t);
  return t;
}

// ---------------------------------------------------------------------------
// The statements that rebuild it

std::string digits(long long n) {
  return std::to_string(n);
}

std::optional<std::string> writtenType(const Column& c) {
  // An empty charset name (a column with no character set) adds no CHARACTER SET clause.
  const std::string charset =
      c.charset.empty() ? "" : " CHARACTER SET " + QuoteFirebirdName(c.charset);
  switch (c.type) {
    case 7:
    case 8:
    case 16:
      // Subtypes 1 and 2, or a nonzero scale, turn an integer type into NUMERIC or DECIMAL; the
      // scale is stored negative, so -scale gives the digits after the point. For example type 8,
      // subtype 1, precision 0 and scale -2 give NUMERIC(9,2).
      if (c.subType == 1 || c.subType == 2 || c.scale != 0) {
        // Without a declared precision the storage type's full width.
        const long long precision = c.precision > 0 ? c.precision
                                    : c.type == 7   ? 4
                                    : c.type == 8   ? 9
                                                    : 18;
        return std::string(c.subType == 2 ? "DECIMAL(" : "NUMERIC(") + digits(precision) + "," +
               digits(-c.scale) + ")";
      }
      return std::string(c.type == 7 ? "SMALLINT" : c.type == 8 ? "INTEGER" : "BIGINT");
    case 10:
      return std::string("FLOAT");
    case 27:
      if (c.scale != 0) {
        return std::nullopt;  // a dialect 1 NUMERIC kept in a double
      }
      return std::string("DOUBLE PRECISION");
    case 12:
      return std::string("DATE");
    case 13:
      return std::string("TIME");
    case 35:
      return std::string("TIMESTAMP");
    case 23:
      return std::string("BOOLEAN");
    case 14:
      return "CHAR(" + digits(c.length) + ")" + charset;
    case 37:
      return "VARCHAR(" + digits(c.length) + ")" + charset;
    case 261:
      // The subtype is written as a number; the segment size only when positive, and the character
      // set only for subtype 1.
      return "BLOB SUB_TYPE " + digits(c.subType) +
             (c.segmentLength > 0 ? " SEGMENT SIZE " + digits(c.segmentLength) : "") +
             (c.subType == 1 ? charset : "");
    default:
      return std::nullopt;
  }
}

std::string columnDefinition(const Column& c) {
  // A user domain is written by name; otherwise writtenType is dereferenced, which refuseColumns
  // made sure has a value.
  std::string s = QuoteFirebirdName(c.name) + " " +
                  (c.userDomain ? QuoteFirebirdName(c.domain) : *writtenType(c));
  if (c.generator) {
    // The identity starts at the generator's initial value; restartIdentities later sets its
    // current value after the rows are copied.
    s += " GENERATED BY DEFAULT AS IDENTITY (START WITH " + digits(c.initialValue) + ")";
  }
  if (c.defaultSource) {
    // The source may end in a -- comment: what follows starts a new line.
    s += (beginsWith(*c.defaultSource, "DEFAULT") ? " " : " DEFAULT ") + *c.defaultSource + "\n";
  }
  if (c.notNull && !c.generator) {
    s += " NOT NULL";  // an identity column is NOT NULL by itself
  }
  // COLLATE is written only when the effective collation differs from what the column would get
  // anyway.
  if (!c.collation.empty() && c.collation != c.baseCollation) {
    s += " COLLATE " + QuoteFirebirdName(c.collation);
  }
  return s;
}

std::string columnList(const std::vector<std::string>& columns) {
  // Each name is quoted and joined with ", "; an empty list gives "".
  std::string out;
  for (const std::string& c : columns) {
    out += (out.empty() ? "" : ", ") + QuoteFirebirdName(c);
  }
  return out;
}

// A comment is a value, not a recorded text: beyond ASCII it keeps its
// characters when it says they are UTF-8 (the catalogue holds them so).
std::string commentText(const std::optional<std::string>& text) {
  // Only a non-ASCII comment gets the _UTF8 introducer; a missing text gives a quoted empty
  // string.
  const std::string t = text.value_or("");
  return (isAscii(t) ? "" : "_UTF8 ") + engine::QuotedText(t);
}

bool engineNamedConstraint(const std::string& name) {
  // True only for "INTEG_" followed by at least one character, all of them digits: "INTEG_12" is,
  // while "INTEG_" and "INTEG_1A" are not. Such constraints are added without a name, so Firebird
  // numbers them afresh.
  if (name.rfind("INTEG_", 0) != 0 || name.size() == 6) {
    return false;
  }
  return name.find_first_not_of("0123456789", 6) == std::string::npos;
}

// Only the RDB$ prefix is tested.
bool engineNamedIndex(const std::string& name) {
  return name.rfind("RDB$", 0) == 0;
}

// Chooses unused names for the new table's constraints and indices.
class NameChooser {
 public:
  NameChooser(ado::Connection& firebird, std::string oldTable, std::string newTable)
      : firebird_(firebird), oldTable_(std::move(oldTable)), newTable_(std::move(newTable)) {}

  std::string fresh(const std::string& old) {
    // Every occurrence of the old table name is replaced with the new one; the next search starts
    // after the replacement, so a new name that contains the old one is not rewritten again. An
    // empty old name skips the loop.
    std::string candidate = old;
    for (size_t at = candidate.find(oldTable_); at != std::string::npos && !oldTable_.empty();
         at = candidate.find(oldTable_, at + newTable_.size())) {
      candidate.replace(at, oldTable_.size(), newTable_);
    }
    // The replaced name is used only if something changed, it fits in 31 bytes and it is free. For
    // example, with table ORDERS renamed to SALES, PK_ORDERS becomes PK_SALES.
    if (candidate != old && candidate.size() <= kLongestName && isFree(candidate)) {
      return take(candidate);
    }
    // Otherwise numbered names are tried from _2 upwards on the old name, cut so that name and
    // suffix fit: for "_2" the head keeps at most 29 bytes.
    for (int n = 2;; ++n) {
      const std::string suffix = "_" + digits(n);
      candidate = truncated(old, kLongestName - suffix.size()) + suffix;
      if (isFree(candidate)) {
        return take(candidate);
      }
    }
  }

 private:
  // The longest head of `s` within `bytes` that does not split a UTF-8
  // character.
  static std::string truncated(const std::string& s, size_t bytes) {
    if (s.size() <= bytes) {
      return s;
    }
    // s[bytes] is the first byte cut off; while it is a UTF-8 continuation byte (10xxxxxx) the cut
    // moves back, so it falls at the start of a character. Indexing is in range because s is
    // longer than `bytes`.
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) {
      --bytes;
    }
    return s.substr(0, bytes);
  }

  bool isFree(const std::string& name) {
    // A name is free when this plan has not used it and no index or constraint in the database has
    // it; the query returns a row only when one exists.
    if (taken_.count(name) > 0) {
      return false;
    }
    return query(firebird_,
                 "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM RDB$INDICES "
                 "WHERE RDB$INDEX_NAME = ?) OR EXISTS (SELECT 1 FROM RDB$RELATION_CONSTRAINTS "
                 "WHERE RDB$CONSTRAINT_NAME = ?)",
                 {ado::Text{name}, ado::Text{name}})
        .empty();
  }

  std::string take(const std::string& name) {
    taken_.insert(name);
    return name;
  }

  ado::Connection& firebird_;
  std::string oldTable_, newTable_;
  std::set<std::string> taken_;
};

// The new table's identity column and the old column's generator, whose current value
// restartIdentities carries over.
struct IdentityRestart {
  std::string column, generator;
};

// The statements of a rebuild: `create` runs alone, then build runs beforeCopy, `copy` in its own
// transaction, then afterCopy, in that order.
struct Rebuild {
  std::string create;
  std::vector<std::string> beforeCopy;
  std::string copy;
  std::vector<std::string> afterCopy;
  std::vector<IdentityRestart> identities;
};

std::string grantStatement(const Grant& g, const std::string& table,
                           const std::string& currentUser) {
  // Maps each letter accepted by refuseGrants to its keyword; after the loop `privilege` holds the
  // match.
  static const std::pair<const char*, const char*> kPrivileges[] = {
      {"S", "SELECT"}, {"I", "INSERT"}, {"U", "UPDATE"}, {"D", "DELETE"}, {"R", "REFERENCES"}};
  std::string privilege;
  for (const auto& [letter, word] : kPrivileges) {
    if (g.privilege == letter) {
      privilege = word;
    }
  }
  std::string grantee;
  switch (g.granteeType) {
    case 1:
      grantee = "VIEW " + QuoteFirebirdName(g.grantee);
      break;
    case 2:
      grantee = "TRIGGER " + QuoteFirebirdName(g.grantee);
      break;
    case 5:
      grantee = "PROCEDURE " + QuoteFirebirdName(g.grantee);
      break;
    case 13:
      grantee = "ROLE " + QuoteFirebirdName(g.grantee);
      break;
    case 15:
      grantee = "FUNCTION " + QuoteFirebirdName(g.grantee);
      break;
    case 18:
      grantee = "PACKAGE " + QuoteFirebirdName(g.grantee);
      break;
    default:
      // Grantee type 8 and every other type not listed come here: PUBLIC stays a keyword and any
      // other name becomes a USER.
      grantee = g.grantee == "PUBLIC" ? "PUBLIC" : "USER " + QuoteFirebirdName(g.grantee);
  }
  // GRANTED BY is added only when someone other than the current user granted the right. For
  // example "U" on column PRICE to role CLERK with grant option gives GRANT UPDATE (PRICE) ON
  // TABLE ... TO ROLE CLERK WITH GRANT OPTION, each name passed through QuoteFirebirdName.
  return "GRANT " + privilege + (g.column ? " (" + QuoteFirebirdName(*g.column) + ")" : "") +
         " ON TABLE " + QuoteFirebirdName(table) + " TO " + grantee +
         (g.grantOption ? " WITH GRANT OPTION" : "") +
         (g.grantor != currentUser ? " GRANTED BY " + QuoteFirebirdName(g.grantor) : "");
}

// Turns the table's description into statements for the new name. Keys, checks, active indices,
// comments and grants go after the copy, so keys and checks are added to a table that already
// holds the rows; one NameChooser serves the whole plan, so no two new objects get the same name.
Rebuild planRebuild(ado::Connection& firebird, const Table& t, const std::string& newName) {
  const std::string table = QuoteFirebirdName(newName);
  NameChooser names(firebird, t.name, newName);
  Rebuild plan;

  std::vector<std::string> definitions, columns;
  for (const Column& c : t.columns) {
    definitions.push_back(columnDefinition(c));
    columns.push_back(c.name);
    if (c.generator) {
      plan.identities.push_back({c.name, *c.generator});
    }
    if (c.description) {
      plan.afterCopy.push_back("COMMENT ON COLUMN " + table + "." + QuoteFirebirdName(c.name) +
                               " IS " + commentText(c.description));
    }
  }
  plan.create = "CREATE TABLE " + table + " (\n  ";
  for (size_t i = 0; i < definitions.size(); ++i) {
    plan.create += (i > 0 ? ",\n  " : "") + definitions[i];
  }
  plan.create += "\n)";
  // Naming the columns on both sides, in the same order, copies each value into its own column.
  plan.copy = "INSERT INTO " + table + " (" + columnList(columns) + ") SELECT " +
              columnList(columns) + " FROM " + QuoteFirebirdName(t.name);

  if (t.description) {
    plan.afterCopy.push_back("COMMENT ON TABLE " + table + " IS " + commentText(t.description));
  }
  for (const Key& k : t.keys) {
    // An engine-numbered constraint gets no CONSTRAINT clause and no fresh name.
    const bool userConstraint = !engineNamedConstraint(k.constraint);
    const std::string constraint = userConstraint ? names.fresh(k.constraint) : "";
    // The index gets a name of its own where Firebird's default (the
    // constraint's name, or RDB$PRIMARYn) would not give the same index.
    std::string index;
    if (userConstraint && k.index == k.constraint) {
      index = constraint;
    } else if (!engineNamedIndex(k.index) || k.descending || k.indexDescription) {
      index = names.fresh(k.index);
    }
    plan.afterCopy.push_back(
        "ALTER TABLE " + table + " ADD " +
        (constraint.empty() ? "" : "CONSTRAINT " + QuoteFirebirdName(constraint) + " ") + k.type +
        " (" + columnList(k.columns) + ")" +
        (index.empty() ? ""
                       : std::string(" USING ") + (k.descending ? "DESC" : "ASC") + " INDEX " +
                             QuoteFirebirdName(index)));
    if (k.indexDescription) {
      plan.afterCopy.push_back("COMMENT ON INDEX " + QuoteFirebirdName(index) + " IS " +
                               commentText(k.indexDescription));
    }
  }
  for (const Check& k : t.checks) {
    // An engine-numbered check is added without a name; any other gets a fresh one, and the
    // recorded text follows as it stands.
    const std::string constraint =
        engineNamedConstraint(k.constraint)
            ? ""
            : "CONSTRAINT " + QuoteFirebirdName(names.fresh(k.constraint)) + " ";
    plan.afterCopy.push_back("ALTER TABLE " + table + " ADD " + constraint + k.source);
  }
  for (const Index& x : t.indices) {
    const std::string name = QuoteFirebirdName(names.fresh(x.name));
    // An expression is put in parentheses unless its text already begins with one.
    const std::string on = x.expression ? " COMPUTED BY " + (beginsWith(*x.expression, "(")
                                                                 ? *x.expression
                                                                 : "(" + *x.expression + ")")
                                        : " (" + columnList(x.columns) + ")";
    const std::string create = std::string("CREATE ") + (x.unique ? "UNIQUE " : "") +
                               (x.descending ? "DESCENDING " : "") + "INDEX " + name + " ON " +
                               table + on;
    // An inactive index checks nothing: made before the rows arrive, it lets
    // in the same rows the old table holds.
    auto& steps = x.inactive ? plan.beforeCopy : plan.afterCopy;
    steps.push_back(create);
    if (x.inactive) {
      steps.push_back("ALTER INDEX " + name + " INACTIVE");
    }
    if (x.description) {
      steps.push_back("COMMENT ON INDEX " + name + " IS " + commentText(x.description));
    }
  }
  for (const Grant& g : t.grants) {
    // Grants name the new table and run last.
    plan.afterCopy.push_back(grantStatement(g, newName, t.currentUser));
  }
  return plan;
}

// ---------------------------------------------------------------------------
// Running it

void rollbackQuietly(ado::Connection& firebird) {
  try {
    // A failed rollback is swallowed only when it raises ado::Error; any other exception still
    // propagates.
    firebird.RollbackTrans();
  } catch (const ado::Error&) {
    // The transaction is gone already; nothing of it was committed.
  }
}

void copyRows(ado::Connection& firebird, const std::string& copy) {
  // The copy is its own transaction; on any failure it is rolled back and the error rethrown, so
  // the new table is left empty for the caller to drop.
  firebird.BeginTrans();
  try {
    firebird.Execute(copy);
    firebird.CommitTrans();
  } catch (...) {
    rollbackQuietly(firebird);
    throw;
  }
}

void restartIdentities(ado::Connection& firebird, const std::string& oldTable,
                       const std::string& newTable, const std::vector<IdentityRestart>& columns) {
  for (const IdentityRestart& c : columns) {
    // GEN_ID with an increment of 0 reads the generator's current value without changing it.
    const auto rows = query(
        firebird, "SELECT GEN_ID(" + QuoteFirebirdName(c.generator) + ", 0) FROM RDB$DATABASE", {});
    if (rows.empty()) {
      throw ado::Error(ado::Error::Kind::Rejected,
                       "The identity of " + oldTable + "." + c.column + " could not be read.");
    }
    // In Firebird 3, RESTART WITH n makes n the current value: the next row
    // gets what the old table would have given it.
    firebird.Execute("ALTER TABLE " + QuoteFirebirdName(newTable) + " ALTER COLUMN " +
                     QuoteFirebirdName(c.column) + " RESTART WITH " + digits(numberOf(rows[0][0])));
  }
}

// A check constraint naming the table itself (in a subquery) would, once
// carried, still read the old table, which then cannot be dropped.
void refuseReferencesToOldTable(ado::Connection& firebird, const std::string& oldTable,
                                const std::string& newTable) {
  const auto rows = query(firebird,
                          "SELECT FIRST 1 d.RDB$DEPENDENT_NAME FROM RDB$DEPENDENCIES d "
                          "WHERE d.RDB$DEPENDED_ON_NAME = ? AND d.RDB$DEPENDED_ON_TYPE = 0 "
                          "AND ((d.RDB$DEPENDENT_TYPE = 2 AND EXISTS (SELECT 1 FROM RDB$TRIGGERS "
                          "tr WHERE tr.RDB$TRIGGER_NAME = d.RDB$DEPENDENT_NAME "
                          "AND tr.RDB$RELATION_NAME = ?)) OR (d.RDB$DEPENDENT_TYPE = 6 AND "
                          "EXISTS (SELECT 1 FROM RDB$INDICES i WHERE i.RDB$INDEX_NAME = "
                          "d.RDB$DEPENDENT_NAME AND i.RDB$RELATION_NAME = ?)))",
                          {ado::Text{oldTable}, ado::Text{newTable}, ado::Text{newTable}});
  if (!rows.empty()) {
    refuse(oldTable,
           "one of its check constraints or index expressions refers to the table by its own "
           "name, and a copy would still refer to the old table",
           "Change it first so that it does not name the table, or drop it and add it again "
           "after the rename.");
  }
}

// DROP TABLE waits, without a time limit, until no other connection uses the
// table. Connections that read or write it in an open transaction, or hold a
// statement that did, show in the monitoring tables (all of them to SYSDBA
// and the owner of the database, a user's own to a user): the table is then
// left alone rather than the program made to wait for them. The engine's own
// attachments (the garbage collector) let go by themselves.
void refuseWhileInUse(ado::Connection& firebird, const std::string& table) {
  // Only the first connection found is named. The current connection and the engine's own
  // attachments are left out.
  const auto rows = query(firebird,
                          "SELECT FIRST 1 a.MON$USER, a.MON$REMOTE_PROCESS "
                          "FROM MON$TABLE_STATS ts "
                          "LEFT JOIN MON$STATEMENTS s ON s.MON$STAT_ID = ts.MON$STAT_ID "
                          "LEFT JOIN MON$TRANSACTIONS tr ON tr.MON$STAT_ID = ts.MON$STAT_ID "
                          "JOIN MON$ATTACHMENTS a "
                          "ON a.MON$ATTACHMENT_ID = COALESCE(s.MON$ATTACHMENT_ID, "
                          "tr.MON$ATTACHMENT_ID) "
                          "WHERE ts.MON$TABLE_NAME = ? AND ts.MON$STAT_GROUP IN (2, 3) "
                          "AND a.MON$ATTACHMENT_ID <> CURRENT_CONNECTION AND a.MON$SYSTEM_FLAG = 0",
                          {ado::Text{table}});
  if (!rows.empty()) {
    const std::string program = nameOf(rows[0][1]);
    refuse(table,
           "another connection (" + nameOf(rows[0][0]) + (program.empty() ? "" : ", " + program) +
               ") is using it",
           "Try again once that connection has finished with it.");
  }
}

void build(ado::Connection& firebird, const Rebuild& plan, const std::string& oldTable,
           const std::string& newTable) {
  for (const std::string& sql : plan.beforeCopy) {
    firebird.Execute(sql);
  }
  copyRows(firebird, plan.copy);
  for (const std::string& sql : plan.afterCopy) {
    firebird.Execute(sql);
  }
  restartIdentities(firebird, oldTable, newTable, plan.identities);
  refuseReferencesToOldTable(firebird, oldTable, newTable);
  refuseWhileInUse(firebird, oldTable);
}

// Drops the unfinished new table; the server's message when that fails.
std::optional<std::string> dropQuietly(ado::Connection& firebird, const std::string& table) {
  // Returns nothing on success, and otherwise a suffix for the error message that names the
  // leftover table.
  try {
    firebird.Execute("DROP TABLE " + QuoteFirebirdName(table));
    return std::nullopt;
  } catch (const ado::Error& e) {
    return "\nThe unfinished table " + table + " could not be removed again: " + e.description();
  }
}

}  // namespace

void RenameFirebirdTable(ado::Connection& firebird, const std::string& oldName,
                         const std::string& newName) {
  // Both names lose their trailing blanks, so "A " and "A" count as the same name and are refused
  // as such.
  const std::string from = withoutTrailingBlanks(oldName);
  const std::string to = withoutTrailingBlanks(newName);

  // One snapshot of the catalogue for every read; opening it also fails when
  // the caller left a transaction open, before anything has changed.
  firebird.BeginTrans();
  Rebuild plan;
  try {
    const Table table = readTable(firebird, from);
    // The missing-table and other refusals of readTable come before the same-name test, so a
    // rename of a table that does not exist to its own name reports the missing table.
    refuseWhileInUse(firebird, from);
    if (from == to) {
      throw RenameRefused("The table " + from + " already has that name.");
    }
    plan = planRebuild(firebird, table, to);
    firebird.CommitTrans();
  } catch (...) {
    rollbackQuietly(firebird);
    throw;
  }

  // It is outside the try because if it fails there is no new table to drop.
  firebird.Execute(plan.create);  // a failure here leaves nothing behind
  try {
    build(firebird, plan, from, to);
    // If this drop fails, the handlers below drop the new table, so the old table stays in place.
    firebird.Execute("DROP TABLE " + QuoteFirebirdName(from));
  } catch (const RenameRefused& e) {
    if (const auto leftover = dropQuietly(firebird, to)) {
      throw RenameRefused(e.what() + *leftover);
    }
    throw;
  } catch (const ado::Error& e) {
    if (const auto leftover = dropQuietly(firebird, to)) {
      // The server error keeps its kind and code, and only its description grows by the cleanup
      // message.
      throw ado::Error(e.kind(), e.description() + *leftover, e.code());
    }
    throw;
  } catch (...) {
    // For any other exception the new table is dropped and the exception rethrown unchanged; a
    // failed drop is not reported.
    dropQuietly(firebird, to);
    throw;
  }
}

}  // namespace transfer
