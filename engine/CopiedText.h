#pragma once

#include <string>

#include "ado/Value.h"

namespace engine {

// The text a value becomes when the copy writes it into a text column of the
// other database (a Firebird TIME or BOOLEAN into MySQL's TEXT, a MySQL type
// Firebird lacks into a VARCHAR): what a comparison of the two tables
// expects to find there.
std::string TextCopiedToMySql(const ado::Value& value);
std::string TextCopiedToFirebird(const ado::Value& value);

}  // namespace engine
