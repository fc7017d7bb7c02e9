#pragma once

#include <string>

#include "ado/FieldInfo.h"
#include "ado/Value.h"

namespace engine {

// How the values of a MySQL column and of the Firebird column of the same
// name are compared: as what the copy between them keeps exact. Decided by
// the two columns' types, so that every row of the pair is compared alike.
enum class ComparedAs {
  Number,    // integers, exact decimals, booleans: digit for digit (12.50 = 12.5)
  Float,     // both single precision: by their bits
  Double,    // either double precision: by the bits of the double
  Text,      // characters; a value of another type as the copy writes it as text
  Bytes,     // bytes; text by its UTF-8 bytes
  Date,      // days
  DateTime,  // a date is its midnight; fractions of a second cut to 1/10000
  Time,      // fractions of a second cut to 1/10000
};

ComparedAs ComparisonOf(const ado::FieldInfo& mysql, const ado::FieldInfo& firebird);

enum class Side { MySql, Firebird };

// Appends the form `value` (read from `side`) is compared in: values equal
// under the copy rules give the same bytes, others different ones. A MySQL
// zero date is NULL; NULL and '' differ. Each form says where it ends, so
// that the forms of a row's values, one after another, tell the row.
void AppendComparedForm(const ado::Value& value, Side side, ComparedAs as, std::string& out);

// True when the two values are the same under the copy rules.
bool SameUnderCopyRules(const ado::Value& mysql, const ado::Value& firebird, ComparedAs as);

// The order of two values of a key column as both sides' ORDER BY gives it
// (see KeyOrderExpression): NULL first, numbers and times by value, text by
// its UTF-8 bytes, bytes by their bytes. Negative, zero or positive.
int CompareKeyValues(const ado::Value& a, Side aSide, const ado::Value& b, Side bSide,
                     ComparedAs as);

}  // namespace engine
