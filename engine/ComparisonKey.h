#pragma once

#include <string>
#include <vector>

#include "ado/FieldInfo.h"
#include "engine/TableDefinition.h"

namespace engine {

// The keys of `table` that tell its rows apart, best first: the primary
// key, then each unique key or unique index whose parts are all columns
// declared NOT NULL. Each as its columns' names.
std::vector<std::vector<std::string>> RowKeys(const TableDefinition& table);

// What a key column is ordered by so that both sides give their rows in the
// same order: text by its UTF-8 bytes (MariaDB's collations ignore case and
// Firebird's compare by character set), every other type by itself.
std::string MySqlKeyOrder(const std::string& quotedColumn, const ado::FieldInfo& column);
std::string FirebirdKeyOrder(const std::string& quotedColumn, const ado::FieldInfo& column);

// Whether a Firebird column can be a key the rows are ordered by: blobs
// cannot.
bool FirebirdOrderable(const ado::FieldInfo& column);

}  // namespace engine
