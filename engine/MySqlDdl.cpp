/*
 * Writes MySQL statements for a TableDefinition. MySqlTypeName spells a column's type,
 * columnDefinition adds generation, nullability, default, ON UPDATE, AUTO_INCREMENT, comment and
 * the column's own checks, and MySqlTableStatements assembles one CREATE TABLE plus a list of
 * ALTER TABLE statements meant for after the rows, each tagged with its SchemaElement and a name.
 * Whatever MySQL has no syntax for, such as an identity other than auto-increment, a domain, an
 * array, the Boolean kind or an unnamed Other type, throws UnwritableDefinition instead of giving
 * a statement. The primary key goes into CREATE TABLE only when keyOfExactValues holds for it.
 */
#include "engine/MySqlDdl.h"

#include <algorithm>

#include "engine/Quoting.h"
#include "engine/SqlTokens.h"

namespace engine {
namespace {

std::string q(const std::string& name) {
  return QuoteMySqlName(name);
}

std::string digits(long long n) {
  return std::to_string(n);
}

// Each refusal reads "MySQL cannot declare X." and throws, so no statement is returned for that
// table.
[[noreturn]] void unwritable(const std::string& what) {
  throw UnwritableDefinition("MySQL cannot declare " + what + ".");
}

// The width is written only when positive: width 10 gives "INT(10)", width 0 plain "INT".
std::string integer(const char* word, const ColumnType& t) {
  return word + (t.displayWidth > 0 ? "(" + digits(t.displayWidth) + ")" : "");
}

// The parentheses are always written, whatever the length.
std::string withLength(const char* word, long long length) {
  return std::string(word) + "(" + digits(length) + ")";
}

// (m,d) when declared.
std::string floating(const char* word, const ColumnType& t) {
  return word + (t.precision > 0 ? "(" + digits(t.precision) + "," + digits(t.scale) + ")" : "");
}

// A scale of 3 gives "DATETIME(3)"; a scale of 0 gives the bare word.
std::string fraction(const char* word, const ColumnType& t) {
  return word + (t.scale > 0 ? "(" + digits(t.scale) + ")" : "");
}

// Each member goes through QuotedText, joined by commas with no space.
std::string members(const char* word, const ColumnType& t) {
  std::string out = std::string(word) + "(";
  for (size_t i = 0; i < t.members.size(); ++i) {
    out += (i > 0 ? "," : "") + QuotedText(t.members[i]);
  }
  return out + ")";
}

std::string columnList(const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& c : columns) {
    out += (out.empty() ? "" : ", ") + q(c);
  }
  return out;
}

// A part without a column is an expression and gets its own parentheses; a prefix length follows
// the column, then DESC. Parts a and descending expression lower(b) give "(a, (lower(b)) DESC)", a
// quoted.
std::string indexParts(const Index& x) {
  std::string out;
  for (const IndexPart& p : x.parts) {
    out += out.empty() ? "" : ", ";
    out += p.column.empty() ? "(" + p.expression + ")" : q(p.column);
    if (p.prefixLength > 0) {
      out += "(" + digits(p.prefixLength) + ")";
    }
    if (p.descending) {
      out += " DESC";
    }
  }
  return "(" + out + ")";
}

// What follows an index's parts: how it is kept (BTREE, the usual, goes
// without saying) and its comment.
std::string indexOptions(const Index& x) {
  std::string out;
  // Any other method adds nothing here; FULLTEXT and SPATIAL are written as index kinds by
  // MySqlTableStatements.
  if (x.method == "HASH" || x.method == "RTREE") {
    out += " USING " + x.method;
  }
  if (x.comment) {
    out += " COMMENT " + QuotedText(*x.comment);
  }
  return out;
}

// Restrict gives an empty string, which MySqlTableStatements takes as leaving the clause out.
std::string rule(ReferentialAction action) {
  switch (action) {
    case ReferentialAction::NoAction:
      return "NO ACTION";
    case ReferentialAction::Cascade:
      return "CASCADE";
    case ReferentialAction::SetNull:
      return "SET NULL";
    case ReferentialAction::SetDefault:
      return "SET DEFAULT";
    case ReferentialAction::Restrict:
      break;
  }
  return "";  // RESTRICT, MySQL's own rule when none is given
}

std::string defaultClause(const ColumnDefault& d) {
  // An expression goes between parentheses, which MySQL 8 requires and
  // MariaDB takes.
  if (d.kind == DefaultKind::Expression) {
    // Outer parentheses are stripped first, so "(now())" is written "(now())" and not "((now()))".
    return " DEFAULT (" + WithoutEnclosingParentheses(d.text, kMySqlSessionSyntax) + ")";
  }
  // Any other default is written as its text stands, with no quoting added here.
  return " DEFAULT " + d.text;
}

// AUTO_INCREMENT follows `autoIncrement`, not c.identity: MySqlTableStatements passes true only
// for the numbered key column in CREATE TABLE and for each later MODIFY COLUMN.
std::string columnDefinition(const TableDefinition& t, const Column& c, bool autoIncrement) {
  std::string s = q(c.name) + " " + MySqlTypeName(c.type);
  // Any identity not of kind AutoIncrement is refused, even when `autoIncrement` is false.
  if (c.identity && c.identity->kind != IdentityKind::AutoIncrement) {
    unwritable("the identity of " + c.name + " as Firebird keeps it");
  }
  if (c.domain) {
    unwritable("the domain " + c.domain->name + " of " + c.name);
  }
  // A generated column takes no NOT NULL, DEFAULT or ON UPDATE; those are written only in the else
  // branch.
  if (c.computed) {
    s += " GENERATED ALWAYS AS (" + c.computed->expression + ")" +
         (c.computed->stored ? " STORED" : " VIRTUAL");
  } else {
    if (c.notNull) {
      s += " NOT NULL";
    } else if (c.type.kind == ColumnKind::Timestamp) {
      s += " NULL";  // a TIMESTAMP may otherwise be NOT NULL by the server's rules
    }
    if (c.defaultValue) {
      s += defaultClause(*c.defaultValue);
    }
    if (c.onUpdate) {
      s += " ON UPDATE " + *c.onUpdate;
    }
  }
  if (autoIncrement) {
    s += " AUTO_INCREMENT";
  }
  if (c.comment) {
    s += " COMMENT " + QuotedText(*c.comment);
  }
  // Checks tied to this column are written inline; checks with an empty column are added after the
  // rows.
  for (const CheckConstraint& k : t.checks) {
    if (k.column == c.name) {
      s += " CHECK (" + k.condition + ")";
    }
  }
  return s;
}

}  // namespace

// Gives only the type. UNSIGNED and ZEROFILL are added only to numeric kinds, character set and
// collation only to text kinds; Other returns otherType verbatim, before the array check.
std::string MySqlTypeName(const ColumnType& t) {
  std::string base;
  bool numeric = false, characters = false;
  switch (t.kind) {
    case ColumnKind::TinyInt:
      base = integer("TINYINT", t);
      numeric = true;
      break;
    case ColumnKind::SmallInt:
      base = integer("SMALLINT", t);
      numeric = true;
      break;
    case ColumnKind::MediumInt:
      base = integer("MEDIUMINT", t);
      numeric = true;
      break;
    case ColumnKind::Integer:
      base = integer("INT", t);
      numeric = true;
      break;
    case ColumnKind::BigInt:
      base = integer("BIGINT", t);
      numeric = true;
      break;
    case ColumnKind::Numeric:
    case ColumnKind::Decimal:
      // Unlike FLOAT and DOUBLE, DECIMAL always writes both precision and scale.
      base = "DECIMAL(" + digits(t.precision) + "," + digits(t.scale) + ")";
      numeric = true;
      break;
    case ColumnKind::Float:
      base = floating("FLOAT", t);
      numeric = true;
      break;
    case ColumnKind::Double:
      base = floating("DOUBLE", t);
      numeric = true;
      break;
    case ColumnKind::Bit:
      base = withLength("BIT", t.precision);
      break;
    case ColumnKind::Date:
      base = "DATE";
      break;
    case ColumnKind::Time:
      base = fraction("TIME", t);
      break;
    case ColumnKind::DateTime:
      base = fraction("DATETIME", t);
      break;
    case ColumnKind::Timestamp:
      base = fraction("TIMESTAMP", t);
      break;
    case ColumnKind::Year:
      base = integer("YEAR", t);
      break;
    case ColumnKind::Char:
      base = withLength("CHAR", t.lengthChars);
      characters = true;
      break;
    case ColumnKind::VarChar:
      base = withLength("VARCHAR", t.lengthChars);
      characters = true;
      break;
    case ColumnKind::Binary:
      base = withLength("BINARY", t.lengthBytes);
      break;
    case ColumnKind::VarBinary:
      base = withLength("VARBINARY", t.lengthBytes);
      break;
    case ColumnKind::TinyBlob:
      base = "TINYBLOB";
      break;
    case ColumnKind::Blob:
      base = "BLOB";
      break;
    case ColumnKind::MediumBlob:
      base = "MEDIUMBLOB";
      break;
    case ColumnKind::LongBlob:
      base = "LONGBLOB";
      break;
    case ColumnKind::TinyText:
      base = "TINYTEXT";
      characters = true;
      break;
    case ColumnKind::Text:
      base = "TEXT";
      characters = true;
      break;
    case ColumnKind::MediumText:
      base = "MEDIUMTEXT";
      characters = true;
      break;
    case ColumnKind::LongText:
      base = "LONGTEXT";
      characters = true;
      break;
    case ColumnKind::Enum:
      base = members("ENUM", t);
      characters = true;
      break;
    case ColumnKind::Set:
      base = members("SET", t);
      characters = true;
      break;
    case ColumnKind::Other:
      if (t.otherType.empty()) {
        unwritable("a type without a name");
      }
      return t.otherType;
    case ColumnKind::Boolean:
      // unwritable never returns, so Boolean never falls out of the switch.
      unwritable("Firebird's BOOLEAN");
  }
  // Checked after the switch, so an array of any kind but Other is refused.
  if (!t.dimensions.empty()) {
    unwritable("an array");
  }
  if (numeric && t.isUnsigned) {
    base += " UNSIGNED";
  }
  if (numeric && t.zeroFill) {
    base += " ZEROFILL";
  }
  if (characters && !t.characterSet.empty()) {
    base += " CHARACTER SET " + t.characterSet;
  }
  if (characters && !t.collation.empty()) {
    base += " COLLATE " + t.collation;
  }
  return base;
}

std::string MySqlColumnDefinition(const TableDefinition& table, const Column& column) {
  return columnDefinition(table, column, false);
}

namespace {

// Whether every part of `x` is a number, a date or a time: values that differ
// on the source differ here too, with no collation to merge them.
bool keyOfExactValues(const TableDefinition& t, const Index& x) {
  // An expression part, a column not found by name, or a computed column makes the key not exact.
  for (const IndexPart& p : x.parts) {
    const auto c = std::find_if(t.columns.begin(), t.columns.end(),
                                [&](const Column& col) { return col.name == p.column; });
    if (p.column.empty() || c == t.columns.end() || c->computed) {
      return false;
    }
    switch (c->type.kind) {
      case ColumnKind::SmallInt:
      case ColumnKind::Integer:
      case ColumnKind::BigInt:
      case ColumnKind::TinyInt:
      case ColumnKind::MediumInt:
      case ColumnKind::Numeric:
      case ColumnKind::Decimal:
      case ColumnKind::Date:
      case ColumnKind::Time:
      case ColumnKind::Timestamp:
      case ColumnKind::DateTime:
        break;
      default:
        return false;
    }
  }
  // A key with no parts gives false although the loop found nothing against it.
  return !x.parts.empty();
}

}  // namespace

TableStatements MySqlTableStatements(const TableDefinition& t) {
  const std::string table = q(t.name);
  TableStatements out;
  // InnoDB keeps a table's rows in the order of its primary key, so a
  // primary key added once the rows are in rebuilds the whole table. One of
  // numbers, dates and times is declared with the table instead: no row the
  // source holds can collide on it. A key over text waits for the rows, so
  // that a collation comparing otherwise never costs a row. A numbering
  // column that leads such a key is declared numbered with it.
  const bool keyFirst = t.primaryKey && keyOfExactValues(t, t.primaryKey->index);
  // Stays null unless the key goes into CREATE TABLE and its first column has an identity; that
  // column is then declared AUTO_INCREMENT together with the key that indexes it.
  const Column* numberedFirst = nullptr;
  if (keyFirst) {
    const std::string& lead = t.primaryKey->index.parts[0].column;
    for (const Column& c : t.columns) {
      if (c.name == lead && c.identity) {
        numberedFirst = &c;
      }
    }
  }
  out.createTable = "CREATE TABLE " + table + " (\n  ";
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const Column& c = t.columns[i];
    // The comparison is by address, so only that one column gets AUTO_INCREMENT inline.
    out.createTable += (i > 0 ? ",\n  " : "") + columnDefinition(t, c, &c == numberedFirst);
  }
  if (keyFirst) {
    out.createTable +=
        ",\n  PRIMARY KEY " + indexParts(t.primaryKey->index) + indexOptions(t.primaryKey->index);
  }
  out.createTable += "\n)";
  if (!t.storageEngine.empty()) {
    out.createTable += " ENGINE=" + t.storageEngine;
  }
  // A starting number in the table options is given only for the column numbered in CREATE TABLE;
  // the others get an AUTO_INCREMENT statement after the rows.
  if (numberedFirst != nullptr && numberedFirst->identity->nextValue) {
    out.createTable += " AUTO_INCREMENT=" + digits(*numberedFirst->identity->nextValue);
  }
  if (!t.characterSet.empty()) {
    out.createTable += " DEFAULT CHARSET=" + t.characterSet;
  }
  if (!t.collation.empty()) {
    out.createTable += " COLLATE=" + t.collation;
  }

  // Order of the later statements: primary key, unique keys, indexes, table checks, foreign keys,
  // comment, then identities and their restarts, so each auto-increment column comes after the
  // keys that index it.
  auto& after = out.afterRows;
  const std::string alter = "ALTER TABLE " + table + " ADD ";
  if (t.primaryKey && !keyFirst) {
    after.push_back({SchemaElement::PrimaryKey, "PRIMARY",
                     alter + "PRIMARY KEY " + indexParts(t.primaryKey->index) +
                         indexOptions(t.primaryKey->index)});
  }
  for (const Key& k : t.uniqueKeys) {
    after.push_back(
        {SchemaElement::UniqueKey, k.name,
         alter + "UNIQUE KEY " + q(k.name) + " " + indexParts(k.index) + indexOptions(k.index)});
  }
  for (const Index& x : t.indexes) {
    // FULLTEXT and SPATIAL win over unique; a unique index of another method is "UNIQUE INDEX".
    const std::string kind = x.method == "FULLTEXT"  ? "FULLTEXT "
                             : x.method == "SPATIAL" ? "SPATIAL "
                             : x.unique              ? "UNIQUE "
                                                     : "";
    after.push_back({SchemaElement::Index, x.name,
                     alter + kind + "INDEX " + q(x.name) + " " + indexParts(x) + indexOptions(x)});
  }
  for (const CheckConstraint& k : t.checks) {
    if (!k.column.empty()) {
      continue;  // declared with its column
    }
    // A name the database chose is neither written nor recorded, so MySQL names the constraint
    // anew.
    after.push_back({SchemaElement::Check, k.nameChosenByDatabase ? "" : k.name,
                     alter + (k.nameChosenByDatabase ? "" : "CONSTRAINT " + q(k.name) + " ") +
                         "CHECK (" + k.condition + ")"});
  }
  for (const ForeignKey& k : t.foreignKeys) {
    std::string s = alter + (k.nameChosenByDatabase ? "" : "CONSTRAINT " + q(k.name) + " ") +
                    "FOREIGN KEY (" + columnList(k.columns) + ") REFERENCES " +
                    (k.referencedSchema.empty() ? "" : q(k.referencedSchema) + ".") +
                    q(k.referencedTable) + " (" + columnList(k.referencedColumns) + ")";
    // An empty rule, from Restrict, leaves the clause out and MySQL's own rule applies.
    if (!rule(k.onDelete).empty()) {
      s += " ON DELETE " + rule(k.onDelete);
    }
    if (!rule(k.onUpdate).empty()) {
      s += " ON UPDATE " + rule(k.onUpdate);
    }
    after.push_back({SchemaElement::ForeignKey, k.nameChosenByDatabase ? "" : k.name, s});
  }
  if (t.comment) {
    // The comment element is named by the table's name.
    after.push_back({SchemaElement::Comment, t.name,
                     "ALTER TABLE " + table + " COMMENT = " + QuotedText(*t.comment)});
  }
  for (const Column& c : t.columns) {
    // MODIFY COLUMN restates the whole definition, so type, nullability, default and comment are
    // written again with AUTO_INCREMENT added.
    if (c.identity && &c != numberedFirst) {
      after.push_back({SchemaElement::Identity, t.name + "." + c.name,
                       "ALTER TABLE " + table + " MODIFY COLUMN " + columnDefinition(t, c, true)});
    }
  }
  for (const Column& c : t.columns) {
    // Only identities with a recorded next value get a restart, and never the column numbered in
    // CREATE TABLE, whose start is in the table options.
    if (c.identity && c.identity->nextValue && &c != numberedFirst) {
      after.push_back(
          {SchemaElement::IdentityRestart, t.name + "." + c.name,
           "ALTER TABLE " + table + " AUTO_INCREMENT = " + digits(*c.identity->nextValue)});
    }
  }
  return out;
}

}  // namespace engine
