/*
 * Reads a source table's definition from Firebird or MySQL catalogues, plus facts its rows need:
 * each identity column's highest value and, on MySQL, which NOT NULL date columns hold a zero
 * month or day. Reads the index and constraint names a target already has, splits the generated
 * table statements into creation, before-row, foreign-key and after-row steps, and gives the
 * session setting that keeps zeros in auto-increment columns.
 */
#include "engine/SchemaCopy.h"

#include <algorithm>

#include "ado/Connection.h"
#include "ado/Value.h"
#include "engine/CatalogueRows.h"
#include "engine/FirebirdDdl.h"
#include "engine/FirebirdDefinitionReader.h"
#include "engine/MySqlDdl.h"
#include "engine/MySqlDefinitionReader.h"
#include "engine/Quoting.h"
#include "engine/TableNotFound.h"

namespace engine {

namespace {

// On Firebird a relation with view BLR is a view; on MySQL the catalogue's matches are checked
// again below.
bool isView(ado::Connection& source, bool sourceIsFirebird, const std::string& table) {
  if (sourceIsFirebird) {
    return !QueryRows(source,
                      "SELECT 1 FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = ? "
                      "AND RDB$VIEW_BLR IS NOT NULL",
                      {ado::Text{table}})
                .empty();
  }
  // information_schema compares names without regard to letter case.
  for (const CatalogueRow& r : QueryRows(source,
                                         "SELECT TABLE_NAME FROM information_schema.VIEWS "
                                         "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = ?",
                                         {ado::Text{table}})) {
    // Only a name equal letter for letter counts, so a view Foo does not make a missing table foo
    // a view.
    if (OptionalText(r[0]).value_or("") == table) {
      return true;
    }
  }
  return false;
}

}  // namespace

SourceSchema ReadSourceSchema(ado::Connection& source, bool sourceIsFirebird,
                              const std::string& table) {
  SourceSchema s;
  try {
    s.definition = sourceIsFirebird ? ReadFirebirdTableDefinition(source, table)
                                    : ReadMySqlTableDefinition(source, table);
  } catch (const TableNotFound&) {
    // A missing table that is a view becomes SourceIsAView; any other TableNotFound is rethrown as
    // it was.
    if (isView(source, sourceIsFirebird, table)) {
      throw SourceIsAView(table);
    }
    throw;
  }
  auto quote = sourceIsFirebird ? QuoteFirebirdName : QuoteMySqlName;
  for (const Column& c : s.definition.columns) {
    if (!c.identity) {
      continue;
    }
    // One query per identity column; an empty table gives NULL, so the column gets no entry in
    // `highest`.
    const auto rows = QueryRows(source, "SELECT MAX(" + quote(c.name) + ") FROM " + quote(table));
    if (!rows.empty() && !rows[0].empty() && !ado::isNull(rows[0][0])) {
      s.highest[c.name] = NumberOf(rows[0][0]);
    }
  }
  if (!sourceIsFirebird) {
    // One pass over the table for all such columns.
    std::vector<std::string> dated;
    std::string probes;
    for (const Column& c : s.definition.columns) {
      const bool date = c.type.kind == ColumnKind::Date || c.type.kind == ColumnKind::DateTime ||
                        c.type.kind == ColumnKind::Timestamp;
      if (c.notNull && date && !c.computed) {
        const std::string q = QuoteMySqlName(c.name);
        // MAX over a truth value gives 1 when any row has month or day zero, 0 when none, NULL on
        // an empty table; for columns a and b the query reads SELECT MAX(MONTH(`a`) = 0 OR
        // DAYOFMONTH(`a`) = 0), MAX(...`b`...) FROM `t`.
        probes += std::string(probes.empty() ? "" : ", ") + "MAX(MONTH(" + q +
                  ") = 0 OR DAYOFMONTH(" + q + ") = 0)";
        dated.push_back(c.name);
      }
    }
    if (!dated.empty()) {
      const auto rows = QueryRows(source, "SELECT " + probes + " FROM " + QuoteMySqlName(table));
      // Result field i belongs to dated[i]; the bounds keep a missing row or short row from being
      // read past.
      for (size_t i = 0; i < dated.size() && !rows.empty() && i < rows[0].size(); ++i) {
        if (!ado::isNull(rows[0][i]) && NumberOf(rows[0][i]) != 0) {
          s.zeroDates.insert(dated[i]);
        }
      }
    }
  }
  return s;
}

TargetSchemaFacts ReadTargetSchemaFacts(ado::Connection& target, bool targetIsFirebird,
                                        const std::string& replaced) {
  TargetSchemaFacts facts;
  if (targetIsFirebird) {
    const auto page = QueryRows(target, "SELECT MON$PAGE_SIZE FROM MON$DATABASE");
    if (!page.empty() && !page[0].empty()) {
      facts.firebirdPageSize = static_cast<int>(NumberOf(page[0][0], facts.firebirdPageSize));
    }
    // Index and constraint names of every table except `replaced` are gathered.
    for (const char* sql :
         {"SELECT RDB$INDEX_NAME, RDB$RELATION_NAME FROM RDB$INDICES",
          "SELECT RDB$CONSTRAINT_NAME, RDB$RELATION_NAME FROM RDB$RELATION_CONSTRAINTS"}) {
      for (const CatalogueRow& r : QueryRows(target, sql)) {
        if (CatalogueName(r[1]) != replaced) {
          facts.names.push_back(CatalogueName(r[0]));
        }
      }
    }
  } else {
    // information_schema compares names without regard to letter case: the
    // table is told apart here.
    for (const CatalogueRow& r : QueryRows(target,
                                           "SELECT CONSTRAINT_NAME, TABLE_NAME "
                                           "FROM information_schema.REFERENTIAL_CONSTRAINTS "
                                           "WHERE CONSTRAINT_SCHEMA = DATABASE()")) {
      // The catalogue matched case-blind, so the exact comparison here is what sets `replaced`
      // apart.
      if (OptionalText(r[1]).value_or("") != replaced) {
        facts.names.push_back(OptionalText(r[0]).value_or(""));
      }
    }
  }
  return facts;
}

SchemaSteps WriteSchemaSteps(const TableDefinition& table, bool targetIsFirebird) {
  TableStatements all =
      targetIsFirebird ? FirebirdTableStatements(table) : MySqlTableStatements(table);
  SchemaSteps steps;
  steps.createTable = std::move(all.createTable);
  steps.beforeRows = std::move(all.beforeRows);
  // Foreign keys are split off from the other after-row statements into a step of their own.
  for (SchemaStatement& s : all.afterRows) {
    (s.element == SchemaElement::ForeignKey ? steps.foreignKeys : steps.afterRows)
        .push_back(std::move(s));
  }
  return steps;
}

std::string KeepZeroNumbersStatement() {
  // NULLIF turns an empty mode into NULL, which CONCAT_WS skips, so '' gives
  // 'NO_AUTO_VALUE_ON_ZERO' with no leading comma and 'STRICT_TRANS_TABLES' gives
  // 'STRICT_TRANS_TABLES,NO_AUTO_VALUE_ON_ZERO'.
  return "SET SESSION sql_mode = CONCAT_WS(',', NULLIF(@@SESSION.sql_mode, ''), "
         "'NO_AUTO_VALUE_ON_ZERO')";
}

}  // namespace engine
