/*
 * Builds a FieldInfo from a MariaDB client MYSQL_FIELD. It copies the names, the table and column,
 * nullability, signedness, the character set and the lengths. It then sets a type name and the
 * text-or-binary flags, and for decimals and fractional seconds the precision and scale.
 * describeMySqlAdoType runs last because it reads the flags, lengths, precision and scale filled
 * in here.
 */
#include "ado/mariadb/MariaDbColumns.h"

#include "ado/AdoTypes.h"

namespace ado::detail {
namespace {

// Names by wire type only. mariaDbField renames blobs and binary character types once the
// character set is known.
const char* typeName(enum_field_types type) {
  switch (type) {
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
      return "DECIMAL";
    case MYSQL_TYPE_TINY:
      return "TINYINT";
    case MYSQL_TYPE_SHORT:
      return "SMALLINT";
    case MYSQL_TYPE_INT24:
      return "MEDIUMINT";
    case MYSQL_TYPE_LONG:
      return "INT";
    case MYSQL_TYPE_LONGLONG:
      return "BIGINT";
    case MYSQL_TYPE_FLOAT:
      return "FLOAT";
    case MYSQL_TYPE_DOUBLE:
      return "DOUBLE";
    case MYSQL_TYPE_NULL:
      return "NULL";
    case MYSQL_TYPE_TIMESTAMP:
      return "TIMESTAMP";
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
      return "DATE";
    case MYSQL_TYPE_TIME:
      return "TIME";
    case MYSQL_TYPE_DATETIME:
      return "DATETIME";
    case MYSQL_TYPE_YEAR:
      return "YEAR";
    case MYSQL_TYPE_BIT:
      return "BIT";
    case MYSQL_TYPE_JSON:
      return "JSON";
    case MYSQL_TYPE_ENUM:
      return "ENUM";
    case MYSQL_TYPE_SET:
      return "SET";
    case MYSQL_TYPE_TINY_BLOB:
      return "TINYBLOB";
    case MYSQL_TYPE_MEDIUM_BLOB:
      return "MEDIUMBLOB";
    case MYSQL_TYPE_LONG_BLOB:
      return "LONGBLOB";
    case MYSQL_TYPE_BLOB:
      return "BLOB";
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
      return "VARCHAR";
    case MYSQL_TYPE_STRING:
      return "CHAR";
    case MYSQL_TYPE_GEOMETRY:
      return "GEOMETRY";
    default:
      return "UNKNOWN";
  }
}

// Types whose bytes are text unless their character set is binary.
bool isCharacterType(enum_field_types type) {
  switch (type) {
    case MYSQL_TYPE_VARCHAR:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_ENUM:
    case MYSQL_TYPE_SET:
    case MYSQL_TYPE_JSON:
      return true;
    default:
      return false;
  }
}

// The character-set number that mariaDbField treats as binary.
constexpr unsigned kBinaryCharset = 63;

}  // namespace

FieldInfo mariaDbField(const MYSQL_FIELD& field) {
  FieldInfo info;
  info.name.assign(field.name, field.name_length);
  NativeColumn& n = info.native;
  n.type = field.type;
  n.typeName = typeName(field.type);
  n.lengthBytes = static_cast<long long>(field.length);
  n.isUnsigned = (field.flags & UNSIGNED_FLAG) != 0;
  n.nullable = (field.flags & NOT_NULL_FLAG) == 0;
  n.charsetId = static_cast<int>(field.charsetnr);
  // A number the client library does not know leaves charset unset.
  if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(field.charsetnr)) {
    n.charset = cs->csname;
  }
  n.table.assign(field.org_table, field.org_table_length);
  n.column.assign(field.org_name, field.org_name_length);

  if (isCharacterType(field.type)) {
    // Binary and text are exclusive for character types.
    n.isBinary = field.charsetnr == kBinaryCharset;
    n.isText = !n.isBinary;
    // The set's longest character in bytes, at least 1, turns the byte length into characters: a
    // 400-byte column in a 4-byte set is 100 characters. Binary columns count each byte as a
    // character.
    unsigned maxlen = 1;
    if (const MARIADB_CHARSET_INFO* cs = mariadb_get_charset_by_nr(field.charsetnr)) {
      maxlen = cs->char_maxlen > 0 ? cs->char_maxlen : 1;
    }
    n.lengthChars = n.isText ? n.lengthBytes / maxlen : n.lengthBytes;
    // Blob wire types carry both TEXT and BLOB columns; the character set tells them apart.
    if (field.type == MYSQL_TYPE_TINY_BLOB || field.type == MYSQL_TYPE_MEDIUM_BLOB ||
        field.type == MYSQL_TYPE_LONG_BLOB || field.type == MYSQL_TYPE_BLOB) {
      n.typeName = n.isText ? "TEXT" : "BLOB";
    } else if (n.isBinary && field.type == MYSQL_TYPE_STRING) {
      n.typeName = "BINARY";
    } else if (n.isBinary) {
      n.typeName = "VARBINARY";
    }
  } else if (field.type == MYSQL_TYPE_BIT || field.type == MYSQL_TYPE_GEOMETRY) {
    // BIT and GEOMETRY are binary without being character types.
    n.isBinary = true;
  }

  if (field.type == MYSQL_TYPE_DECIMAL || field.type == MYSQL_TYPE_NEWDECIMAL) {
    // The display length counts the sign and the decimal point.
    long long digits = n.lengthBytes;
    // For example, a signed DECIMAL(10,2) has display length 12. Taking one off for the point and
    // one for the sign leaves precision 10.
    if (field.decimals > 0) {
      --digits;
    }
    if (!n.isUnsigned) {
      --digits;
    }
    n.precision = static_cast<int>(digits);
    n.scale = static_cast<int>(field.decimals);
  } else if (field.type == MYSQL_TYPE_TIME || field.type == MYSQL_TYPE_DATETIME ||
             field.type == MYSQL_TYPE_TIMESTAMP) {
    n.scale = static_cast<int>(field.decimals);  // fractional-second digits
  }

  // Runs after every native field above is set.
  describeMySqlAdoType(info);
  return info;
}

}  // namespace ado::detail
