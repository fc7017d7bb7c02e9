/*
 * Turns an engine table definition into lines of text so tests can compare two definitions and see
 * where they differ. The kind-name helpers map enums to fixed words, and field and flag append "
 * label=value" or " label" only when a value is set. typeText, indexText and keyText build the
 * pieces that describeDefinition assembles, one line per element, in a fixed order: table,
 * columns, primary key, unique keys, indexes, checks, then foreign keys. withoutChosenNames works
 * on its own copy and blanks the names the database chose.
 */
#include "support/TableDefinitionText.h"

namespace testing_support {
namespace {

using namespace engine;

// A value outside the listed enumerators falls through to "?", as in the three name functions
// below, so a line still forms for an unknown kind.
const char* kindName(ColumnKind k) {
  switch (k) {
    case ColumnKind::SmallInt:
      return "SmallInt";
    case ColumnKind::Integer:
      return "Integer";
    case ColumnKind::BigInt:
      return "BigInt";
    case ColumnKind::TinyInt:
      return "TinyInt";
    case ColumnKind::MediumInt:
      return "MediumInt";
    case ColumnKind::Numeric:
      return "Numeric";
    case ColumnKind::Decimal:
      return "Decimal";
    case ColumnKind::Float:
      return "Float";
    case ColumnKind::Double:
      return "Double";
    case ColumnKind::Boolean:
      return "Boolean";
    case ColumnKind::Bit:
      return "Bit";
    case ColumnKind::Date:
      return "Date";
    case ColumnKind::Time:
      return "Time";
    case ColumnKind::Timestamp:
      return "Timestamp";
    case ColumnKind::DateTime:
      return "DateTime";
    case ColumnKind::Year:
      return "Year";
    case ColumnKind::Char:
      return "Char";
    case ColumnKind::VarChar:
      return "VarChar";
    case ColumnKind::Binary:
      return "Binary";
    case ColumnKind::VarBinary:
      return "VarBinary";
    case ColumnKind::Blob:
      return "Blob";
    case ColumnKind::TinyBlob:
      return "TinyBlob";
    case ColumnKind::MediumBlob:
      return "MediumBlob";
    case ColumnKind::LongBlob:
      return "LongBlob";
    case ColumnKind::TinyText:
      return "TinyText";
    case ColumnKind::Text:
      return "Text";
    case ColumnKind::MediumText:
      return "MediumText";
    case ColumnKind::LongText:
      return "LongText";
    case ColumnKind::Enum:
      return "Enum";
    case ColumnKind::Set:
      return "Set";
    case ColumnKind::Other:
      return "Other";
  }
  return "?";
}

const char* defaultKindName(DefaultKind k) {
  switch (k) {
    case DefaultKind::Null:
      return "null";
    case DefaultKind::Literal:
      return "literal";
    case DefaultKind::CurrentDate:
      return "current date";
    case DefaultKind::CurrentTime:
      return "current time";
    case DefaultKind::CurrentTimestamp:
      return "current timestamp";
    case DefaultKind::CurrentUser:
      return "current user";
    case DefaultKind::Expression:
      return "expression";
  }
  return "?";
}

const char* identityKindName(IdentityKind k) {
  switch (k) {
    case IdentityKind::ByDefault:
      return "by default";
    case IdentityKind::Always:
      return "always";
    case IdentityKind::AutoIncrement:
      return "auto_increment";
    case IdentityKind::GeneratorTrigger:
      return "generator trigger";
  }
  return "?";
}

const char* actionName(ReferentialAction a) {
  switch (a) {
    case ReferentialAction::Restrict:
      return "restrict";
    case ReferentialAction::NoAction:
      return "no action";
    case ReferentialAction::Cascade:
      return "cascade";
    case ReferentialAction::SetNull:
      return "set null";
    case ReferentialAction::SetDefault:
      return "set default";
  }
  return "?";
}

// Appends " label=value" when the value is not empty or zero.
void field(std::string& line, const char* label, const std::string& value) {
  if (!value.empty()) {
    line += std::string(" ") + label + "=" + value;
  }
}

void field(std::string& line, const char* label, long long value) {
  if (value != 0) {
    line += std::string(" ") + label + "=" + std::to_string(value);
  }
}

// A boolean shows only its label and only when true, for example " unsigned"; false leaves the
// line unchanged.
void flag(std::string& line, const char* label, bool value) {
  if (value) {
    line += std::string(" ") + label;
  }
}

// Joins the items with commas inside parentheses: {"a","b"} gives "(a,b)" and an empty list gives
// "()".
std::string list(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& i : items) {
    out += (out.empty() ? "" : ",") + i;
  }
  return "(" + out + ")";
}

// Writes the kind, a colon and the text, for example "literal:0", or "current date:" when the text
// is empty.
std::string defaultText(const ColumnDefault& d) {
  return std::string(defaultKindName(d.kind)) + ":" + d.text;
}

// Starts with the kind name and adds only the attributes that are set. A VarChar of 40 characters
// with charset utf8mb4 gives "VarChar chars=40 charset=utf8mb4", and each array dimension follows
// as " [1:10]".
std::string typeText(const ColumnType& t) {
  std::string s = kindName(t.kind);
  field(s, "chars", t.lengthChars);
  field(s, "bytes", t.lengthBytes);
  field(s, "precision", t.precision);
  field(s, "scale", t.scale);
  flag(s, "unsigned", t.isUnsigned);
  flag(s, "zerofill", t.zeroFill);
  field(s, "width", t.displayWidth);
  field(s, "charset", t.characterSet);
  field(s, "collation", t.collation);
  flag(s, "default-collation", t.defaultCollation);
  field(s, "subtype", t.blobSubType);
  field(s, "segment", t.segmentSize);
  if (!t.members.empty()) {
    s += " members=" + list(t.members);
  }
  for (const ArrayBounds& d : t.dimensions) {
    s += " [" + std::to_string(d.lower) + ":" + std::to_string(d.upper) + "]";
  }
  field(s, "other", t.otherType);
  return s;
}

std::string indexText(const Index& x) {
  std::string s = "index " + x.name;
  flag(s, "(named by the database)", x.nameChosenByDatabase);
  flag(s, "unique", x.unique);
  std::string parts;
  // Each part is its column, or "expr:" plus its expression, then an optional prefix length and "
  // desc", as in "(name(10),expr:lower(x) desc)". An index with no parts gives " ()".
  for (const IndexPart& p : x.parts) {
    parts += parts.empty() ? "" : ",";
    parts += p.column.empty() ? "expr:" + p.expression : p.column;
    if (p.prefixLength != 0) {
      parts += "(" + std::to_string(p.prefixLength) + ")";
    }
    if (p.descending) {
      parts += " desc";
    }
  }
  s += " (" + parts + ")";
  field(s, "method", x.method);
  flag(s, "inactive", x.inactive);
  // The comment is optional: a present but empty comment still shows as " comment=", while an
  // absent one adds nothing.
  if (x.comment) {
    s += " comment=" + *x.comment;
  }
  return s;
}

// The key's own name comes first and its index follows in full, for example "primary key PK index
// PK (id)".
std::string keyText(const char* what, const Key& k) {
  std::string s = std::string(what) + " " + k.name;
  flag(s, "(named by the database)", k.nameChosenByDatabase);
  return s + " " + indexText(k.index);
}

}  // namespace

std::vector<std::string> describeDefinition(const TableDefinition& t) {
  std::vector<std::string> out;
  std::string table = "table " + t.name;
  // Storage engine, charset and collation appear only when they are not empty.
  field(table, "engine", t.storageEngine);
  field(table, "charset", t.characterSet);
  field(table, "collation", t.collation);
  if (t.comment) {
    table += " comment=" + *t.comment;
  }
  out.push_back(table);
  // Columns are numbered from 1 by position, so the same columns in another order give different
  // lines.
  for (size_t i = 0; i < t.columns.size(); ++i) {
    const Column& c = t.columns[i];
    std::string s = "column " + std::to_string(i + 1) + " " + c.name + " " + typeText(c.type);
    flag(s, "not-null", c.notNull);
    // Default, on-update, identity, computed and domain are each optional and add to the line only
    // when present.
    if (c.defaultValue) {
      s += " default=" + defaultText(*c.defaultValue);
    }
    if (c.onUpdate) {
      s += " on-update=" + *c.onUpdate;
    }
    if (c.identity) {
      const Identity& id = *c.identity;
      s += std::string(" identity=") + identityKindName(id.kind);
      field(s, "generator", id.generator);
      field(s, "trigger", id.trigger);
      field(s, "start", id.start);
      // Unlike start, the increment is always written, so an increment of 0 still shows as
      // "increment=0".
      s += " increment=" + std::to_string(id.increment);
      if (id.nextValue) {
        s += " next=" + std::to_string(*id.nextValue);
      }
    }
    if (c.computed) {
      s += " computed=" + c.computed->expression;
      flag(s, "stored", c.computed->stored);
    }
    if (c.domain) {
      const Domain& d = *c.domain;
      s += " domain=" + d.name;
      flag(s, "domain-not-null", d.notNull);
      if (d.defaultValue) {
        s += " domain-default=" + defaultText(*d.defaultValue);
      }
      field(s, "domain-collation", d.collation);
      field(s, "domain-check", d.check);
    }
    if (c.comment) {
      s += " comment=" + *c.comment;
    }
    out.push_back(s);
  }
  if (t.primaryKey) {
    out.push_back(keyText("primary key", *t.primaryKey));
  }
  for (const Key& k : t.uniqueKeys) {
    out.push_back(keyText("unique", k));
  }
  for (const Index& x : t.indexes) {
    out.push_back(indexText(x));
  }
  for (const CheckConstraint& k : t.checks) {
    std::string s = "check " + k.name;
    flag(s, "(named by the database)", k.nameChosenByDatabase);
    field(s, "column", k.column);
    out.push_back(s + " (" + k.condition + ")");
  }
  for (const ForeignKey& k : t.foreignKeys) {
    std::string s = "foreign key " + k.name;
    flag(s, "(named by the database)", k.nameChosenByDatabase);
    s += " " + list(k.columns) + " references ";
    // An empty referenced schema leaves the table name bare; any other schema is written before it
    // with a dot.
    s += k.referencedSchema.empty() ? "" : k.referencedSchema + ".";
    s += k.referencedTable + " " + list(k.referencedColumns) + " on update " +
         actionName(k.onUpdate) + " on delete " + actionName(k.onDelete);
    if (k.index) {
      s += " " + indexText(*k.index);
    }
    out.push_back(s);
  }
  return out;
}

// Every line, the last one included, ends with a newline, so an empty list gives the empty text.
std::string joinedLines(const std::vector<std::string>& lines) {
  std::string out;
  for (const std::string& line : lines) {
    out += line + "\n";
  }
  return out;
}

// Takes the definition by value and returns the changed copy, leaving the caller's definition
// untouched.
TableDefinition withoutChosenNames(TableDefinition t) {
  auto blankIndex = [](Index& x) {
    if (x.nameChosenByDatabase) {
      x.name.clear();
    }
  };
  // A key and its index carry separate flags, so either name can be blanked without the other.
  auto blankKey = [&](Key& k) {
    if (k.nameChosenByDatabase) {
      k.name.clear();
    }
    blankIndex(k.index);
  };
  if (t.primaryKey) {
    blankKey(*t.primaryKey);
  }
  for (Key& k : t.uniqueKeys) {
    blankKey(k);
  }
  for (Index& x : t.indexes) {
    blankIndex(x);
  }
  for (CheckConstraint& k : t.checks) {
    if (k.nameChosenByDatabase) {
      k.name.clear();
    }
  }
  for (ForeignKey& k : t.foreignKeys) {
    if (k.nameChosenByDatabase) {
      k.name.clear();
    }
    if (k.index) {
      blankIndex(*k.index);
    }
  }
  // An identity's generator is named by the database (RDB$n).
  for (Column& c : t.columns) {
    // Only ByDefault and Always identities lose their generator name; AutoIncrement and
    // GeneratorTrigger keep theirs for the comparison.
    if (c.identity &&
        (c.identity->kind == IdentityKind::ByDefault || c.identity->kind == IdentityKind::Always)) {
      c.identity->generator.clear();
    }
  }
  return t;
}

}  // namespace testing_support
