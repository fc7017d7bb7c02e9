#pragma once

#include "ado/FieldInfo.h"

namespace ado {

// Fill a field's ADO view (Type, DefinedSize, Precision, NumericScale) from its
// native column description, as the ODBC drivers of each database report them.
// Pure functions over the metadata.
void describeMySqlAdoType(FieldInfo& field);
void describeFirebirdAdoType(FieldInfo& field);

}  // namespace ado
