#include "ado/firebird/FirebirdColumns.h"

#include <ibase.h>

#include "ado/firebird/FirebirdCharsets.h"

namespace ado::detail {
namespace {

const char* typeName(unsigned type, int subType, int scale) {
  switch (type) {
    case SQL_TEXT:
      return "CHAR";
    case SQL_VARYING:
      return "VARCHAR";
    case SQL_SHORT:
    case SQL_LONG:
    case SQL_INT64:
      if (subType == 2) {
        return "DECIMAL";
      }
      if (subType == 1 || scale < 0) {
        return "NUMERIC";
      }
      return type == SQL_SHORT ? "SMALLINT" : type == SQL_LONG ? "INTEGER" : "BIGINT";
    case SQL_FLOAT:
      return "FLOAT";
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
      return "DOUBLE PRECISION";
    case SQL_TIMESTAMP:
      return "TIMESTAMP";
    case SQL_TYPE_DATE:
      return "DATE";
    case SQL_TYPE_TIME:
      return "TIME";
    case SQL_BLOB:
      return subType == 1 ? "BLOB SUB_TYPE TEXT" : "BLOB SUB_TYPE BINARY";
    case SQL_BOOLEAN:
      return "BOOLEAN";
    case SQL_ARRAY:
      return "ARRAY";
    case SQL_NULL:
      return "NULL";
    default:
      return "UNKNOWN";
  }
}

}  // namespace

FirebirdLayout firebirdLayout(Firebird::IMessageMetadata* meta) {
  fb::Status st;
  FirebirdLayout layout;
  const unsigned count = meta->getCount(&st);
  layout.messageLength = meta->getMessageLength(&st);
  for (unsigned i = 0; i < count; ++i) {
    FieldInfo f;
    f.name = meta->getAlias(&st, i);
    NativeColumn& n = f.native;
    const unsigned type = meta->getType(&st, i) & ~1u;
    n.type = static_cast<int>(type);
    n.subType = meta->getSubType(&st, i);
    n.scale = -meta->getScale(&st, i);
    n.lengthBytes = meta->getLength(&st, i);
    n.nullable = meta->isNullable(&st, i) != 0;
    n.table = meta->getRelation(&st, i);
    n.column = meta->getField(&st, i);
    n.typeName = typeName(type, n.subType, -n.scale);

    const bool character =
        type == SQL_TEXT || type == SQL_VARYING || (type == SQL_BLOB && n.subType == 1);
    if (character || type == SQL_BLOB) {
      n.charsetId = static_cast<int>(meta->getCharSet(&st, i) & 0xFFu);
      const FirebirdCharset cs = firebirdCharset(n.charsetId);
      n.charset = cs.name;
      const bool octets = n.charsetId == 1;
      n.isText = character && !octets;
      n.isBinary = !n.isText;
      if (type != SQL_BLOB) {
        n.lengthChars = n.isText ? n.lengthBytes / cs.bytesPerChar : n.lengthBytes;
      }
    }
    if (type == SQL_TYPE_TIME || type == SQL_TIMESTAMP) {
      n.scale = 4;  // Firebird keeps time to a ten-thousandth of a second
    }
    layout.fields.push_back(std::move(f));
    layout.slots.push_back({meta->getOffset(&st, i), meta->getNullOffset(&st, i)});
  }
  return layout;
}

}  // namespace ado::detail
