/*
 * Runs catalogue queries into rows held in memory, and turns single column values into text or
 * numbers, with NULL becoming no text, an empty name or the fallback number.
 */
#include "engine/CatalogueRows.h"

#include <cstdint>
#include <variant>

#include "ado/Connection.h"
#include "ado/Recordset.h"

namespace engine {

std::vector<CatalogueRow> QueryRows(ado::Connection& connection, const std::string& sql,
                                    const std::vector<ado::Value>& parameters) {
  // The recordset is read to its end and closed before returning, so callers work on plain
  // vectors; a query with no rows gives an empty vector.
  auto rs = connection.Execute(sql, parameters);
  std::vector<CatalogueRow> rows;
  while (!rs->Eof()) {
    CatalogueRow row;
    rs->TakeRowAndMoveNext(row);
    rows.push_back(std::move(row));
  }
  rs->Close();
  return rows;
}

std::optional<std::string> OptionalText(const ado::Value& v) {
  if (ado::isNull(v)) {
    return std::nullopt;
  }
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return t->bytes;
  }
  if (const auto* b = std::get_if<ado::Bytes>(&v)) {
    return b->bytes;
  }
  return ado::toText(v);
}

std::string WithoutTrailingBlanks(std::string s) {
  while (!s.empty() && s.back() == ' ') {
    s.pop_back();
  }
  return s;
}

std::string CatalogueName(const ado::Value& v) {
  return WithoutTrailingBlanks(OptionalText(v).value_or(""));
}

long long NumberOf(const ado::Value& v, long long fallback) {
  if (const auto* i = std::get_if<std::int64_t>(&v)) {
    return *i;
  }
  if (const auto* u = std::get_if<std::uint64_t>(&v)) {
    return static_cast<long long>(*u);
  }
  if (const auto* d = std::get_if<ado::Decimal>(&v)) {
    // std::stoll stops at the first character that is not part of the number, so "12.5" gives 12;
    // text that does not start with a number throws std::invalid_argument.
    return std::stoll(d->text);
  }
  if (const auto* t = std::get_if<ado::Text>(&v)) {
    return t->bytes.empty() ? fallback : std::stoll(t->bytes);
  }
  if (const auto* b = std::get_if<bool>(&v)) {
    return *b ? 1 : 0;
  }
  return fallback;
}

}  // namespace engine
