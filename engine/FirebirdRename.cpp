#include "engine/FirebirdRename.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ado/Connection.h"
#include "ado/Error.h"
#include "ado/Recordset.h"
#include "ado/Value.h"
#include "engine/CatalogueRows.h"
#include "engine/FirebirdDdl.h"
#include "engine/FirebirdDefinitionReader.h"
#include "engine/FirebirdRenameGrants.h"
#include "engine/FirebirdRenameRefusals.h"
#include "engine/Quoting.h"
#include "engine/TableDefinition.h"

namespace engine {
namespace {

// Firebird 3 names are at most 31 bytes.
constexpr size_t kLongestName = 31;

// ---------------------------------------------------------------------------
// The new table's names

bool engineNamedIndex(const std::string& name) {
  return name.rfind("RDB$", 0) == 0;
}

// Chooses unused names for the new table's constraints and indices.
class NameChooser {
 public:
  NameChooser(ado::Connection& firebird, std::string oldTable, std::string newTable)
      : firebird_(firebird), oldTable_(std::move(oldTable)), newTable_(std::move(newTable)) {}

  std::string fresh(const std::string& old) {
    std::string candidate = old;
    for (size_t at = candidate.find(oldTable_); at != std::string::npos && !oldTable_.empty();
         at = candidate.find(oldTable_, at + newTable_.size())) {
      candidate.replace(at, oldTable_.size(), newTable_);
    }
    if (candidate != old && candidate.size() <= kLongestName && isFree(candidate)) {
      return take(candidate);
    }
    for (int n = 2;; ++n) {
      const std::string suffix = "_" + std::to_string(n);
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
    while (bytes > 0 && (static_cast<unsigned char>(s[bytes]) & 0xC0) == 0x80) {
      --bytes;
    }
    return s.substr(0, bytes);
  }

  bool isFree(const std::string& name) {
    if (taken_.count(name) > 0) {
      return false;
    }
    return QueryRows(firebird_,
                     "SELECT 1 FROM RDB$DATABASE WHERE EXISTS (SELECT 1 FROM RDB$INDICES "
                     "WHERE RDB$INDEX_NAME = ?) OR EXISTS (SELECT 1 FROM "
                     "RDB$RELATION_CONSTRAINTS WHERE RDB$CONSTRAINT_NAME = ?)",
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

// Index and constraint names are database-wide and the old table's exist
// until the end: the new table's constraints and indices get new names.
// Where Firebird chose a name, it chooses again; a constraint's index keeps
// the name Firebird gives it by itself unless it runs descending or has a
// comment, which need it named.
TableDefinition renamed(ado::Connection& firebird, TableDefinition t, const std::string& newName) {
  NameChooser names(firebird, t.name, newName);
  t.name = newName;
  auto renameKey = [&](Key& k) {
    const bool userConstraint = !k.nameChosenByDatabase;
    const std::string oldConstraint = k.name;
    if (userConstraint) {
      k.name = names.fresh(k.name);
    }
    Index& x = k.index;
    const bool descending = !x.parts.empty() && x.parts[0].descending;
    if (userConstraint && x.name == oldConstraint) {
      x.name = k.name;
    } else if (!engineNamedIndex(x.name) || descending || x.comment) {
      x.name = names.fresh(x.name);
      x.nameChosenByDatabase = false;
    }
  };
  if (t.primaryKey) {
    renameKey(*t.primaryKey);
  }
  for (Key& k : t.uniqueKeys) {
    renameKey(k);
  }
  for (CheckConstraint& k : t.checks) {
    if (!k.nameChosenByDatabase) {
      k.name = names.fresh(k.name);
    }
  }
  for (Index& x : t.indexes) {
    x.name = names.fresh(x.name);
  }
  return t;
}

// ---------------------------------------------------------------------------
// The statements that rebuild it

struct Rebuild {
  std::string create;
  std::vector<std::string> beforeCopy;
  std::string copy;
  std::vector<std::string> afterCopy;
};

std::string columnList(const TableDefinition& t) {
  std::string out;
  for (const Column& c : t.columns) {
    out += (out.empty() ? "" : ", ") + QuoteFirebirdName(c.name);
  }
  return out;
}

Rebuild planRebuild(const TableDefinition& old, const TableDefinition& renamed,
                    const std::vector<TableGrant>& grants, const std::string& currentUser) {
  const TableStatements statements = FirebirdTableStatements(renamed);
  Rebuild plan;
  plan.create = statements.createTable;
  for (const SchemaStatement& s : statements.beforeRows) {
    plan.beforeCopy.push_back(s.sql);
  }
  plan.copy = "INSERT INTO " + QuoteFirebirdName(renamed.name) + " (" + columnList(renamed) +
              ") SELECT " + columnList(old) + " FROM " + QuoteFirebirdName(old.name);
  for (const SchemaStatement& s : statements.afterRows) {
    plan.afterCopy.push_back(s.sql);
  }
  for (const TableGrant& g : grants) {
    plan.afterCopy.push_back(GrantStatement(g, renamed.name, currentUser));
  }
  return plan;
}

// ---------------------------------------------------------------------------
// Running it

void rollbackQuietly(ado::Connection& firebird) {
  try {
    firebird.RollbackTrans();
  } catch (const ado::Error&) {
    // The transaction is gone already; nothing of it was committed.
  }
}

void copyRows(ado::Connection& firebird, const std::string& copy) {
  firebird.BeginTrans();
  try {
    firebird.Execute(copy);
    firebird.CommitTrans();
  } catch (...) {
    rollbackQuietly(firebird);
    throw;
  }
}

// A check constraint naming the table itself (in a subquery) would, once
// carried, still read the old table, which then cannot be dropped.
void refuseReferencesToOldTable(ado::Connection& firebird, const std::string& oldTable,
                                const std::string& newTable) {
  const auto rows =
      QueryRows(firebird,
                "SELECT FIRST 1 d.RDB$DEPENDENT_NAME FROM RDB$DEPENDENCIES d "
                "WHERE d.RDB$DEPENDED_ON_NAME = ? AND d.RDB$DEPENDED_ON_TYPE = 0 "
                "AND ((d.RDB$DEPENDENT_TYPE = 2 AND EXISTS (SELECT 1 FROM RDB$TRIGGERS "
                "tr WHERE tr.RDB$TRIGGER_NAME = d.RDB$DEPENDENT_NAME "
                "AND tr.RDB$RELATION_NAME = ?)) OR (d.RDB$DEPENDENT_TYPE = 6 AND "
                "EXISTS (SELECT 1 FROM RDB$INDICES i WHERE i.RDB$INDEX_NAME = "
                "d.RDB$DEPENDENT_NAME AND i.RDB$RELATION_NAME = ?)))",
                {ado::Text{oldTable}, ado::Text{newTable}, ado::Text{newTable}});
  if (!rows.empty()) {
    RefuseRename(oldTable,
                 "one of its check constraints or index expressions refers to the table by its "
                 "own name, and a copy would still refer to the old table",
                 "Change it first so that it does not name the table, or drop it and add it "
                 "again after the rename.");
  }
}

// DROP TABLE waits, without a time limit, until no other connection uses the
// table. Connections that read or write it in an open transaction, or hold a
// statement that did, show in the monitoring tables (all of them to SYSDBA
// and the owner of the database, a user's own to a user): the table is then
// left alone rather than the program made to wait for them. The engine's own
// attachments (the garbage collector) let go by themselves.
void refuseWhileInUse(ado::Connection& firebird, const std::string& table) {
  const auto rows =
      QueryRows(firebird,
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
    const std::string program = CatalogueName(rows[0][1]);
    RefuseRename(table,
                 "another connection (" + CatalogueName(rows[0][0]) +
                     (program.empty() ? "" : ", " + program) + ") is using it",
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
  refuseReferencesToOldTable(firebird, oldTable, newTable);
  refuseWhileInUse(firebird, oldTable);
}

// Drops the unfinished new table; the server's message when that fails.
std::optional<std::string> dropQuietly(ado::Connection& firebird, const std::string& table) {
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
  const std::string from = WithoutTrailingBlanks(oldName);
  const std::string to = WithoutTrailingBlanks(newName);

  // One snapshot of the catalogue for every read; opening it also fails when
  // the caller left a transaction open, before anything has changed.
  firebird.BeginTrans();
  Rebuild plan;
  try {
    const std::string currentUser = RefuseAllButOwnTables(firebird, from);
    const TableDefinition table = ReadFirebirdTableDefinition(firebird, from);
    RefuseWhatACopyCannotCarry(firebird, table);
    const std::vector<TableGrant> grants = ReadGrantsToCarry(firebird, from, currentUser);
    refuseWhileInUse(firebird, from);
    if (from == to) {
      throw RenameRefused("The table " + from + " already has that name.");
    }
    plan = planRebuild(table, renamed(firebird, table, to), grants, currentUser);
    firebird.CommitTrans();
  } catch (...) {
    rollbackQuietly(firebird);
    throw;
  }

  firebird.Execute(plan.create);  // a failure here leaves nothing behind
  try {
    build(firebird, plan, from, to);
    firebird.Execute("DROP TABLE " + QuoteFirebirdName(from));
  } catch (const RenameRefused& e) {
    if (const auto leftover = dropQuietly(firebird, to)) {
      throw RenameRefused(e.what() + *leftover);
    }
    throw;
  } catch (const ado::Error& e) {
    if (const auto leftover = dropQuietly(firebird, to)) {
      throw ado::Error(e.kind(), e.description() + *leftover, e.code());
    }
    throw;
  } catch (...) {
    dropQuietly(firebird, to);
    throw;
  }
}

}  // namespace engine
