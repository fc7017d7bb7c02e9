/*
 * Writes DROP, CREATE and INSERT statements through a Dialect, and binds a row's values for a
 * block. buildRow writes every value into `text` as a reader would run it. `sent` stays empty
 * until the first value goes as a parameter; then it takes the text so far and continues with "?"
 * markers. Both row overloads share buildRow and differ only in where a column's value is read
 * from.
 */
#include "engine/Statements.h"

#include "ado/Recordset.h"

namespace engine {
namespace {

template <class ValueAt>
void buildRow(const Dialect& dialect, const std::string& quotedTable,
              const std::vector<TargetColumn>& columns, ValueAt valueAt, RowStatement& out) {
  out.text.assign("INSERT INTO ");
  out.text += quotedTable;
  out.text += " VALUES(";
  // What is sent is the text itself until a value goes as a parameter.
  out.sent.clear();
  out.parameters.clear();
  out.refusal.clear();
  bool separateSent = false;
  for (size_t j = 0; j < columns.size(); ++j) {
    if (j > 0) {
      out.text += ", ";
      if (separateSent) {
        out.sent += ", ";
      }
    }
    const ado::Value& value = valueAt(j);
    // before marks where this value starts in `text`, so `sent` can copy just this value from it.
    const size_t before = out.text.size();
    if (dialect.AppendLiteral(value, columns[j], out.text)) {
      if (separateSent) {
        out.sent.append(out.text, before);
      }
      continue;
    }
    RenderedValue v = dialect.Render(value, columns[j]);
    // `text` gets the rendered form for every kind, a parameter's included, so `text` stays
    // readable where `sent` has "?".
    out.text += v.text;
    switch (v.kind) {
      case RenderedValue::Kind::Literal:
        if (separateSent) {
          out.sent += v.text;
        }
        break;
      case RenderedValue::Kind::Parameter:
        if (!separateSent) {
          // At the first parameter, `sent` takes all of `text` before this value, e.g. "INSERT
          // INTO T VALUES(1, ". From then on every value is written to both.
          out.sent.assign(out.text, 0, before);
          separateSent = true;
        }
        out.sent += '?';
        out.parameters.push_back(std::move(v.parameter));
        break;
      case RenderedValue::Kind::Refused:
        // Only the first refused column is named. The row is still built to the end so `text` can
        // be shown whole.
        if (out.refusal.empty()) {
          out.refusal = "column " + dialect.QuoteName(columns[j].name) + ": " + v.refusal;
        }
        break;
    }
  }
  out.text += ')';
  if (separateSent) {
    out.sent += ')';
  }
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

bool BindRowValues(const Dialect& dialect, const std::vector<TargetColumn>& columns,
                   std::vector<ado::Value>& row, std::vector<ado::Value>& out) {
  const size_t start = out.size();
  for (size_t j = 0; j < columns.size(); ++j) {
    if (!dialect.BindValue(row.at(j), columns[j], out)) {
      // Moving out[start + k] back into row[k] assumes each successful BindValue appended exactly
      // one value, for its own column.
      for (size_t k = 0; k < j; ++k) {
        row[k] = std::move(out[start + k]);
      }
      // Drops what this row appended, including anything the failing call added.
      out.resize(start);
      return false;
    }
  }
  return true;
}

}  // namespace engine
