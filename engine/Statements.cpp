#include "engine/Statements.h"

#include "ado/Recordset.h"

namespace engine {
namespace {

template <class ValueAt>
void buildRow(const Dialect& dialect, const std::string& quotedTable,
              const std::vector<TargetColumn>& columns, ValueAt valueAt, RowStatement& out) {
  const std::string head = "INSERT INTO " + quotedTable + " VALUES(";
  out.text.assign(head);
  out.sent.assign(head);
  out.parameters.clear();
  out.refusal.clear();
  for (size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) {
      out.text += ", ";
      out.sent += ", ";
    }
    RenderedValue v = dialect.Render(valueAt(j), columns[j]);
    out.text += v.text;
    switch (v.kind) {
      case RenderedValue::Kind::Literal:
        out.sent += v.text;
        break;
      case RenderedValue::Kind::Parameter:
        out.sent += '?';
        out.parameters.push_back(std::move(v.parameter));
        break;
      case RenderedValue::Kind::Refused:
        if (out.refusal.empty()) {
          out.refusal = "column " + dialect.QuoteName(columns[j].name) + ": " + v.refusal;
        }
        break;
    }
  }
  out.text += ')';
  out.sent += ')';
}

}  // namespace

std::string DropTableStatement(const Dialect& dialect, std::string_view table) {
  return "DROP TABLE " + dialect.QuoteName(table);
}

std::string CreateTableStatement(const Dialect& dialect, std::string_view table,
                                 const std::vector<TargetColumn>& columns) {
  std::string sql = "CREATE TABLE " + dialect.QuoteName(table) + "(";
  for (const TargetColumn& c : columns) {
    sql += dialect.QuoteName(c.name) + " " + c.type + ",";
  }
  // The comma that ended the last column.
  sql.pop_back();
  sql += dialect.CreateTableEnd();
  return sql;
}

void BuildRowStatement(const Dialect& dialect, const std::string& quotedTable,
                       const std::vector<TargetColumn>& columns, const ado::FieldCollection& row,
                       RowStatement& out) {
  buildRow(
      dialect, quotedTable, columns,
      [&](size_t j) -> const ado::Value& { return row[static_cast<int>(j)].Value(); }, out);
}

void BuildRowStatement(const Dialect& dialect, const std::string& quotedTable,
                       const std::vector<TargetColumn>& columns, const std::vector<ado::Value>& row,
                       RowStatement& out) {
  buildRow(
      dialect, quotedTable, columns, [&](size_t j) -> const ado::Value& { return row.at(j); }, out);
}

}  // namespace engine
