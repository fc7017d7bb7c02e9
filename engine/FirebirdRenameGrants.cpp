/*
 * Reads the rights granted on a table so that a rename can grant them again on its copy, and
 * writes each right as a GRANT statement. ReadGrantsToCarry collects the table's rows of
 * RDB$USER_PRIVILEGES and skips the owner's own. It then checks every collected grant against what
 * GrantStatement can spell. GrantStatement is called once per grant, with the new table's name.
 */
#include "engine/FirebirdRenameGrants.h"

#include <utility>

#include "ado/Connection.h"
#include "ado/Value.h"
#include "engine/CatalogueRows.h"
#include "engine/FirebirdRenameRefusals.h"
#include "engine/Quoting.h"

namespace engine {
namespace {

// Accepts exactly the letters in kPrivileges. It also accepts the grantee types GrantStatement
// spells: 1, 2, 5, 13, 15 and 18 with their own keyword, and 8 through the USER/PUBLIC default.
bool canGrantAgain(const TableGrant& g) {
  const std::string& p = g.privilege;
  const bool knownPrivilege = p == "S" || p == "I" || p == "U" || p == "D" || p == "R";
  const long long k = g.granteeType;
  const bool knownGrantee = k == 1 || k == 2 || k == 5 || k == 8 || k == 13 || k == 15 || k == 18;
  return knownPrivilege && knownGrantee;
}

}  // namespace

std::vector<TableGrant> ReadGrantsToCarry(ado::Connection& firebird, const std::string& table,
                                          const std::string& owner) {
  std::vector<TableGrant> grants;
  for (const CatalogueRow& r :
       QueryRows(firebird,
                 "SELECT RDB$USER, RDB$USER_TYPE, RDB$PRIVILEGE, RDB$GRANT_OPTION, "
                 "RDB$FIELD_NAME, RDB$GRANTOR FROM RDB$USER_PRIVILEGES "
                 "WHERE RDB$RELATION_NAME = ? AND RDB$OBJECT_TYPE = 0",
                 {ado::Text{table}})) {
    TableGrant g;
    g.grantee = CatalogueName(r[0]);
    g.granteeType = NumberOf(r[1]);
    // The owner's own rights come with the new table.
    if (g.granteeType == 8 && g.grantee == owner) {
      continue;
    }
    g.privilege = CatalogueName(r[2]);
    g.grantOption = NumberOf(r[3]) != 0;
    // A null field name means the right covers the whole table. A name makes it a column right,
    // written as e.g. UPDATE (PRICE).
    if (!ado::isNull(r[4])) {
      g.column = CatalogueName(r[4]);
    }
    g.grantor = CatalogueName(r[5]);
    grants.push_back(std::move(g));
  }
  // The check runs only after all rows are read, so the first grant it refuses, in row order,
  // names the grantee in the message.
  for (const TableGrant& g : grants) {
    if (!canGrantAgain(g)) {
      RefuseRename(table, "the rights " + g.grantee + " has on it cannot be granted again",
                   "Revoke them first and grant them again after the rename.");
    }
  }
  return grants;
}

std::string GrantStatement(const TableGrant& g, const std::string& table,
                           const std::string& currentUser) {
  static const std::pair<const char*, const char*> kPrivileges[] = {
      {"S", "SELECT"}, {"I", "INSERT"}, {"U", "UPDATE"}, {"D", "DELETE"}, {"R", "REFERENCES"}};
  std::string privilege;
  // A letter not in the table leaves privilege empty; canGrantAgain keeps such grants out of
  // ReadGrantsToCarry's result.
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
      // Type 8 lands here; a grantee named PUBLIC is written as the bare keyword.
      grantee = g.grantee == "PUBLIC" ? "PUBLIC" : "USER " + QuoteFirebirdName(g.grantee);
  }
  // GRANTED BY is added only when the grantor differs from the current user. For example, U on
  // PRICE to user CLERK with grant option, granted by ADMIN while SYSDBA runs it, gives GRANT
  // UPDATE (PRICE) ON TABLE t TO USER CLERK WITH GRANT OPTION GRANTED BY ADMIN.
  return "GRANT " + privilege + (g.column ? " (" + QuoteFirebirdName(*g.column) + ")" : "") +
         " ON TABLE " + QuoteFirebirdName(table) + " TO " + grantee +
         (g.grantOption ? " WITH GRANT OPTION" : "") +
         (g.grantor != currentUser ? " GRANTED BY " + QuoteFirebirdName(g.grantor) : "");
}

}  // namespace engine
