/*
 * Maps an ADO data-type code to its constant name by a linear search of a fixed table of 39
 * code-name pairs, and gives the empty string for any code the table does not list. The entries
 * are in numeric order of code, but the search does not depend on that order.
 */
#include "engine/AdoTypeName.h"

#include <iterator>

namespace engine {
namespace {

struct NamedCode {
  std::int16_t code;
  const char* name;
};

// Every DataTypeEnum value but the array flag (0x2000).
constexpr NamedCode kNames[] = {
    {0, "adEmpty"},
    {2, "adSmallInt"},
    {3, "adInteger"},
    {4, "adSingle"},
    {5, "adDouble"},
    {6, "adCurrency"},
    {7, "adDate"},
    {8, "adBSTR"},
    {9, "adIDispatch"},
    {10, "adError"},
    {11, "adBoolean"},
    {12, "adVariant"},
    {13, "adIUnknown"},
    {14, "adDecimal"},
    {16, "adTinyInt"},
    {17, "adUnsignedTinyInt"},
    {18, "adUnsignedSmallInt"},
    {19, "adUnsignedInt"},
    {20, "adBigInt"},
    {21, "adUnsignedBigInt"},
    {64, "adFileTime"},
    {72, "adGUID"},
    {128, "adBinary"},
    {129, "adChar"},
    {130, "adWChar"},
    {131, "adNumeric"},
    {132, "adUserDefined"},
    {133, "adDBDate"},
    {134, "adDBTime"},
    {135, "adDBTimeStamp"},
    {136, "adChapter"},
    {138, "adPropVariant"},
    {139, "adVarNumeric"},
    {200, "adVarChar"},
    {201, "adLongVarChar"},
    {202, "adVarWChar"},
    {203, "adLongVarWChar"},
    {204, "adVarBinary"},
    {205, "adLongVarBinary"},
};

}  // namespace

std::string AdoTypeName(std::int16_t code) {
  for (const NamedCode& entry : kNames) {
    // A code that carries the array flag, such as 0x2000 + 202 = 8394, matches no entry and falls
    // through to the empty result.
    if (entry.code == code) {
      return entry.name;
    }
  }
  return {};
}

}  // namespace engine
