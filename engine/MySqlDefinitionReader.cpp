/*
 * Reads one table's definition from information_schema of the connection's current database into a
 * TableDefinition. ReadMySqlTableDefinition sets the name, then readTable, which throws when there
 * is no such base table and returns the AUTO_INCREMENT counter that readColumns gives every
 * auto_increment column. After that come indexes and keys, checks and foreign keys. Every query
 * goes through rowsOf with the table name as its one parameter. Texts the catalogue writes as SQL
 * (defaults, generation and check expressions, ON UPDATE) are requoted from catalogue syntax to
 * session syntax.
 */
#include "engine/MySqlDefinitionReader.h"

#include <optional>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "engine/CatalogueRows.h"
#include "engine/ColumnDefaults.h"
#include "engine/MySqlColumnType.h"
#include "engine/Quoting.h"
#include "engine/SqlTokens.h"
#include "engine/TableNotFound.h"

namespace engine {
namespace {

// information_schema compares names without regard to letter case; each
// query also selects the table's name, and only rows of the exact name count.
std::vector<CatalogueRow> rowsOf(ado::Connection& mysql, const std::string& table,
                                 const std::string& sql) {
  // Every query passed here must select the table's name first, since r[0] is what is compared,
  // e.g. asking for "Orders" drops a row the server returns for "orders".
  std::vector<CatalogueRow> rows;
  for (CatalogueRow& r : QueryRows(mysql, sql, {ado::Text{table}})) {
    if (OptionalText(r[0]).value_or("") == table) {
      rows.push_back(std::move(r));
    }
  }
  return rows;
}

std::string text(const ado::Value& v) {
  return OptionalText(v).value_or("");
}

// NULL and the catalogue's empty text both come back as no value, so a blank comment reads as no
// comment.
std::optional<std::string> nonEmpty(const ado::Value& v) {
  auto t = OptionalText(v);
  return t && !t->empty() ? t : std::nullopt;
}

// Only ASCII A–Z change and the length stays the same, which readColumns relies on when it finds
// "on update " in the lowered copy and cuts the original at that position.
std::string lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return s;
}

// `name` is `prefix` followed by digits only.
bool numbered(const std::string& name, const std::string& prefix) {
  return name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
         name.find_first_not_of("0123456789", prefix.size()) == std::string::npos;
}

// Any rule text other than the four named, RESTRICT included, maps to Restrict.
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

// A default as COLUMNS.COLUMN_DEFAULT records it: "NULL" for DEFAULT NULL,
// literals as SQL text ('a', 0, b'101'), expressions as the server prints
// them.
ColumnDefault columnDefault(const std::string& recorded) {
  // The default is requoted before it is classified, so ClassifyDefault reads it in session
  // syntax, and the requoted text is kept alongside its class.
  const std::string written = WithStringsRequoted(recorded, kMySqlCatalogueSyntax);
  return {ClassifyDefault(written, kMySqlSessionSyntax), written};
}

struct TableFacts {
  std::optional<long long> autoIncrement;
};

TableFacts readTable(ado::Connection& mysql, TableDefinition& t) {
  const auto rows = rowsOf(mysql, t.name,
                           "SELECT t.TABLE_NAME, t.ENGINE, t.AUTO_INCREMENT, t.TABLE_COLLATION, "
                           "co.CHARACTER_SET_NAME, t.TABLE_COMMENT "
                           "FROM information_schema.TABLES t "
                           "LEFT JOIN information_schema.COLLATIONS co "
                           "ON co.COLLATION_NAME = t.TABLE_COLLATION "
                           "WHERE t.TABLE_SCHEMA = DATABASE() AND t.TABLE_NAME = ? "
                           "AND t.TABLE_TYPE = 'BASE TABLE'");
  // The TABLE_TYPE filter leaves views out, so a view's name also throws TableNotFound; the LEFT
  // JOIN keeps the table even when its collation has no COLLATIONS row, whose character set then
  // reads as empty.
  if (rows.empty()) {
    throw TableNotFound(t.name);
  }
  const CatalogueRow& r = rows[0];
  t.storageEngine = text(r[1]);
  t.collation = text(r[3]);
  t.characterSet = text(r[4]);
  t.comment = nonEmpty(r[5]);
  TableFacts facts;
  // A NULL counter leaves autoIncrement unset, so the columns' nextValue stays unset too.
  if (!ado::isNull(r[2])) {
    facts.autoIncrement = NumberOf(r[2]);
  }
  return facts;
}

// What readColumns selects, by position.
enum ColumnItem {
  // The order here must match kColumnSelect entry for entry; kColumnItems is the count and sizes
  // that array.
  kTable,
  kName,
  kDataType,
  kColumnType,
  kLengthChars,
  kLengthBytes,
  kCharset,
  kCollation,
  kDefaultCollation,
  kNullable,
  kDefault,
  kExtra,
  kGeneration,
  kComment,
  kColumnItems
};

constexpr const char* kColumnSelect[kColumnItems] = {
    "c.TABLE_NAME",
    "c.COLUMN_NAME",
    "c.DATA_TYPE",
    "c.COLUMN_TYPE",
    "c.CHARACTER_MAXIMUM_LENGTH",
    "c.CHARACTER_OCTET_LENGTH",
    "c.CHARACTER_SET_NAME",
    "c.COLLATION_NAME",
    "co.IS_DEFAULT",
    "c.IS_NULLABLE",
    "c.COLUMN_DEFAULT",
    "c.EXTRA",
    "c.GENERATION_EXPRESSION",
    "c.COLUMN_COMMENT",
};

void readColumns(ado::Connection& mysql, TableDefinition& t, const TableFacts& facts) {
  std::string select;
  for (const char* item : kColumnSelect) {
    // Joins the items into "SELECT c.TABLE_NAME, c.COLUMN_NAME, ...": the first item gets SELECT
    // and each later one a comma.
    select += (select.empty() ? "SELECT " : ", ") + std::string(item);
  }
  for (const CatalogueRow& r :
       rowsOf(mysql, t.name,
              select + " FROM information_schema.COLUMNS c "
                       "LEFT JOIN information_schema.COLLATIONS co "
                       "ON co.COLLATION_NAME = c.COLLATION_NAME "
                       "WHERE c.TABLE_SCHEMA = DATABASE() AND c.TABLE_NAME = ? "
                       "ORDER BY c.ORDINAL_POSITION")) {
    Column c;
    c.name = text(r[kName]);
    c.type = MySqlColumnType(text(r[kDataType]), text(r[kColumnType]));
    // The two lengths are read together, and only when the octet length is not NULL.
    if (!ado::isNull(r[kLengthBytes])) {
      c.type.lengthChars = NumberOf(r[kLengthChars]);
      c.type.lengthBytes = NumberOf(r[kLengthBytes]);
    }
    if (!ado::isNull(r[kCharset])) {
      c.type.characterSet = text(r[kCharset]);
      c.type.collation = text(r[kCollation]);
      // co.IS_DEFAULT is "Yes" when the column's collation is its character set's default one.
      c.type.defaultCollation = text(r[kDefaultCollation]) == "Yes";
    }
    c.notNull = text(r[kNullable]) == "NO";
    const std::string extra = lower(text(r[kExtra]));
    // A generated column takes no default; its flag is true unless EXTRA says virtual, e.g.
    // "stored generated" gives true and "virtual generated" gives false.
    if (extra.find("generated") != std::string::npos && !ado::isNull(r[kGeneration])) {
      c.computed = ComputedColumn{WithStringsRequoted(text(r[kGeneration]), kMySqlCatalogueSyntax),
                                  extra.find("virtual") == std::string::npos};
    } else if (!ado::isNull(r[kDefault])) {
      c.defaultValue = columnDefault(text(r[kDefault]));
    }
    if (extra.find("auto_increment") != std::string::npos) {
      Identity id;
      id.kind = IdentityKind::AutoIncrement;
      id.nextValue = facts.autoIncrement;
      c.identity = id;
    }
    const std::string onUpdate = "on update ";
    // With EXTRA "on update current_timestamp()", the text after "on update " is
    // "current_timestamp()", taken from the unlowered EXTRA.
    if (const size_t at = extra.find(onUpdate); at != std::string::npos) {
      // The expression as recorded, not in lower case.
      c.onUpdate =
          WithStringsRequoted(text(r[kExtra]).substr(at + onUpdate.size()), kMySqlCatalogueSyntax);
    }
    c.comment = nonEmpty(r[kComment]);
    t.columns.push_back(std::move(c));
  }
}

void readIndexes(ado::Connection& mysql, TableDefinition& t) {
  std::vector<Index> indexes;
  for (const CatalogueRow& r : rowsOf(mysql, t.name,
                                      "SELECT TABLE_NAME, INDEX_NAME, NON_UNIQUE, COLUMN_NAME, "
                                      "COLLATION, SUB_PART, INDEX_TYPE, INDEX_COMMENT "
                                      "FROM information_schema.STATISTICS "
                                      "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                      "ORDER BY INDEX_NAME, SEQ_IN_INDEX")) {
    const std::string name = text(r[1]);
    // Rows are ordered by index name and then SEQ_IN_INDEX, so an index's rows are adjacent; a new
    // Index starts when the name changes, and each row adds one part in column order.
    if (indexes.empty() || indexes.back().name != name) {
      Index x;
      x.name = name;
      // NON_UNIQUE is 0 for a unique index.
      x.unique = NumberOf(r[2]) == 0;
      x.method = text(r[6]);
      x.comment = nonEmpty(r[7]);
      indexes.push_back(std::move(x));
    }
    // Each part holds the column name, an empty text, whether COLLATION is "D" (descending) and
    // SUB_PART as its prefix length.
    indexes.back().parts.push_back(
        {text(r[3]), "", text(r[4]) == "D", static_cast<int>(NumberOf(r[5]))});
  }
  for (Index& x : indexes) {
    // PRIMARY and unique indexes become keys. The index's name always counts as chosen by the
    // database, but the key's name counts so only for PRIMARY.
    if (x.name == "PRIMARY" || x.unique) {
      // The index of a key bears the key's name.
      Key k;
      k.name = x.name;
      k.nameChosenByDatabase = x.name == "PRIMARY";
      x.nameChosenByDatabase = true;
      k.index = std::move(x);
      if (k.name == "PRIMARY") {
        t.primaryKey = std::move(k);
      } else {
        t.uniqueKeys.push_back(std::move(k));
      }
    } else {
      t.indexes.push_back(std::move(x));
    }
  }
}

void readChecks(ado::Connection& mysql, TableDefinition& t) {
  for (const CatalogueRow& r : rowsOf(mysql, t.name,
                                      "SELECT TABLE_NAME, CONSTRAINT_NAME, CHECK_CLAUSE, LEVEL "
                                      "FROM information_schema.CHECK_CONSTRAINTS "
                                      "WHERE CONSTRAINT_SCHEMA = DATABASE() AND TABLE_NAME = ? "
                                      "ORDER BY CONSTRAINT_NAME")) {
    CheckConstraint k;
    k.name = text(r[1]);
    k.condition = WithStringsRequoted(text(r[2]), kMySqlCatalogueSyntax);
    // A LEVEL of "Column" marks a column's own check; other checks are the table's.
    if (text(r[3]) == "Column") {
      k.column = k.name;  // MariaDB names a column's own check by the column
    } else {
      // CONSTRAINT_n on MariaDB, table_chk_n on MySQL.
      k.nameChosenByDatabase =
          numbered(k.name, "CONSTRAINT_") || numbered(k.name, t.name + "_chk_");
    }
    t.checks.push_back(std::move(k));
  }
}

void readForeignKeys(ado::Connection& mysql, TableDefinition& t) {
  for (const CatalogueRow& r :
       rowsOf(mysql, t.name,
              "SELECT rc.TABLE_NAME, rc.CONSTRAINT_NAME, rc.UPDATE_RULE, rc.DELETE_RULE, "
              "k.COLUMN_NAME, k.REFERENCED_TABLE_SCHEMA, k.REFERENCED_TABLE_NAME, "
              "k.REFERENCED_COLUMN_NAME, DATABASE() "
              "FROM information_schema.REFERENTIAL_CONSTRAINTS rc "
              "JOIN information_schema.KEY_COLUMN_USAGE k "
              "ON k.CONSTRAINT_SCHEMA = rc.CONSTRAINT_SCHEMA "
              "AND k.CONSTRAINT_NAME = rc.CONSTRAINT_NAME AND k.TABLE_NAME = rc.TABLE_NAME "
              "WHERE rc.CONSTRAINT_SCHEMA = DATABASE() AND rc.TABLE_NAME = ? "
              "ORDER BY rc.CONSTRAINT_NAME, k.ORDINAL_POSITION")) {
    const std::string name = text(r[1]);
    // Rows come ordered by constraint name and then KEY_COLUMN_USAGE.ORDINAL_POSITION, so each
    // key's columns and referenced columns are pushed in matching pairs.
    if (t.foreignKeys.empty() || t.foreignKeys.back().name != name) {
      ForeignKey k;
      k.name = name;
      // Names of the form table_ibfk_n, e.g. "t_ibfk_2" for table t, count as chosen by the
      // database.
      k.nameChosenByDatabase = numbered(name, t.name + "_ibfk_");
      k.onUpdate = referentialAction(text(r[2]));
      k.onDelete = referentialAction(text(r[3]));
      // r[8] is DATABASE(), so the referenced schema is recorded only when the key points into
      // another database.
      if (text(r[5]) != text(r[8])) {
        k.referencedSchema = text(r[5]);
      }
      k.referencedTable = text(r[6]);
      t.foreignKeys.push_back(std::move(k));
    }
    t.foreignKeys.back().columns.push_back(text(r[4]));
    t.foreignKeys.back().referencedColumns.push_back(text(r[7]));
  }
}

}  // namespace

TableDefinition ReadMySqlTableDefinition(ado::Connection& mysql, const std::string& table) {
  TableDefinition t;
  t.name = table;
  // readTable must come first, because it throws for a missing table before any other query runs
  // and its counter is needed by readColumns.
  const TableFacts facts = readTable(mysql, t);
  readColumns(mysql, t, facts);
  readIndexes(mysql, t);
  readChecks(mysql, t);
  readForeignKeys(mysql, t);
  return t;
}

}  // namespace engine
