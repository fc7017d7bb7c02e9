#pragma once

#include <optional>
#include <string>
#include <vector>

#include "ado/Value.h"

namespace ado {
class Connection;
}

namespace engine {

// What the catalogue readers share: a query's rows at hand, and the values
// of catalogue columns as plain text and numbers.
using CatalogueRow = std::vector<ado::Value>;

// Every row of `sql` run with `parameters`.
std::vector<CatalogueRow> QueryRows(ado::Connection& connection, const std::string& sql,
                                    const std::vector<ado::Value>& parameters = {});

// A text column's value; nothing for NULL. Texts Firebird hands over as
// bytes (blob sub-type text under the connection's character set NONE) count
// as text.
std::optional<std::string> OptionalText(const ado::Value& v);

// `s` without the blanks at its end.
std::string WithoutTrailingBlanks(std::string s);

// A name from the catalogue. Firebird's pads names with blanks to their full
// width, and drops trailing blanks from every name it is given, so none is
// meaningful. NULL gives "".
std::string CatalogueName(const ado::Value& v);

// A number column's value; `fallback` for NULL.
long long NumberOf(const ado::Value& v, long long fallback = 0);

}  // namespace engine
