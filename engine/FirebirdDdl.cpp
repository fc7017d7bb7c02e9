/*
 * Turns a TableDefinition into Firebird DDL text. FirebirdTableStatements writes one CREATE TABLE
 * from FirebirdColumnDefinition and FirebirdTypeName. It then lists the keys, indexes, checks,
 * foreign keys, comments, generator-trigger counters and counter restarts as separate statements,
 * each tagged with its SchemaElement and a name. Most statements go into afterRows; only inactive
 * indexes go into beforeRows. Anything Firebird cannot declare throws UnwritableDefinition through
 * unwritable before the result is returned, so a caller gets the whole table's statements or none.
 * The helpers share no state: each builds its string from its arguments alone.
 */
#include "engine/FirebirdDdl.h"

#include "engine/FirebirdGeneratorTrigger.h"
#include "engine/Quoting.h"

namespace engine {
namespace {

std::string q(const std::string& name) {
  return QuoteFirebirdName(name);
}

std::string digits(long long n) {
  return std::to_string(n);
}

// Checks bytes, not characters: any byte above 0x7F, such as each byte of a UTF-8 multi-byte
// sequence, makes the text non-ASCII. Empty text counts as ASCII.
bool isAscii(const std::string& s) {
  for (char c : s) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      return false;
    }
  }
  return true;
}

// Every refusal in this file goes through here, so each message reads "Firebird cannot declare"
// followed by what the caller names and a full stop.
[[noreturn]] void unwritable(const std::string& what) {
  throw UnwritableDefinition("Firebird cannot declare " + what + ".");
}

// Quotes each name and joins the results with a comma and a space, e.g. two names give the first
// quoted name, ", " and the second. An empty vector gives an empty string, so the caller writes
// empty parentheses.
std::string columnList(const std::vector<std::string>& columns) {
  std::string out;
  for (const std::string& c : columns) {
    out += (out.empty() ? "" : ", ") + q(c);
  }
  return out;
}

// An index's parts all run one direction in Firebird.
bool descending(const Index& x) {
  // One pass does three things. `any` records whether some part runs descending, `all` records
  // whether every part does, and prefix lengths are refused. E.g. DESC, DESC gives true; ASC, ASC
  // gives false; DESC, ASC throws. An index with no parts leaves any false and all true, so it
  // gives false without throwing.
  bool any = false, all = true;
  for (const IndexPart& p : x.parts) {
    any = any || p.descending;
    all = all && p.descending;
    if (p.prefixLength != 0) {
      unwritable("the prefix of " + p.column + " in the index " + x.name);
    }
  }
  if (any && !all) {
    unwritable("the index " + x.name + " with parts in both directions");
  }
  return any;
}

// An expression index is exactly one part with an empty column name, and that part carries the
// expression text.
bool isExpression(const Index& x) {
  return x.parts.size() == 1 && x.parts[0].column.empty();
}

// Each part must name a column. An empty column here means an expression sits beside other parts,
// which is refused. A key's index always comes through here, so an expression key index throws.
std::vector<std::string> indexColumns(const Index& x) {
  std::vector<std::string> columns;
  for (const IndexPart& p : x.parts) {
    if (p.column.empty()) {
      unwritable("the expression of the index " + x.name + " beside other parts");
    }
    columns.push_back(p.column);
  }
  return columns;
}

// The index of a constraint is named in its statement when its name is not
// the one Firebird would give, and when it runs descending or has a comment
// (which needs its name).
std::string usingIndex(const Index& x) {
  // descending is called before the early return, so prefix and mixed-direction checks run even
  // when no clause is written. E.g. a database-named ascending index without a comment gives an
  // empty string; a user-named ascending one gives " USING ASC INDEX " and its quoted name.
  const bool down = descending(x);
  if (x.nameChosenByDatabase && !down && !x.comment) {
    return "";
  }
  return std::string(" USING ") + (down ? "DESC" : "ASC") + " INDEX " + q(x.name);
}

// An empty result leaves the naming to Firebird. Otherwise the trailing space separates the quoted
// name from the constraint word that follows, e.g. CONSTRAINT followed by the quoted name, a
// space, then PRIMARY KEY.
std::string constraintName(const std::string& name, bool chosenByDatabase) {
  return chosenByDatabase ? "" : "CONSTRAINT " + q(name) + " ";
}

std::string keyStatement(const std::string& table, const Key& k, const char* type) {
  return "ALTER TABLE " + table + " ADD " + constraintName(k.name, k.nameChosenByDatabase) + type +
         " (" + columnList(indexColumns(k.index)) + ")" + usingIndex(k.index);
}

// descending runs first, so a prefix part or mixed directions throw even for an expression index.
// An expression index is written as COMPUTED BY with the part's expression exactly as read; any
// other index gets its quoted column list.
std::string createIndex(const std::string& table, const Index& x) {
  const bool down = descending(x);
  const std::string on = isExpression(x) ? " COMPUTED BY (" + x.parts[0].expression + ")"
                                         : " (" + columnList(indexColumns(x)) + ")";
  return std::string("CREATE ") + (x.unique ? "UNIQUE " : "") + (down ? "DESCENDING " : "") +
         "INDEX " + q(x.name) + " ON " + table + on;
}

// Restrict falls through to the empty string, and foreignKeyStatement reads an empty string as
// "write no ON clause".
std::string rule(ReferentialAction action) {
  switch (action) {
    case ReferentialAction::NoAction:
      return "NO ACTION";
    case ReferentialAction::Cascade:
      return "CASCADE";
    case ReferentialAction::SetNull:
      return "SET NULL";
    case ReferentialAction::SetDefault:
      return "SET DEFAULT";
    case ReferentialAction::Restrict:
      break;
  }
  return "";  // Firebird's own rule when none is given; it has no word for it
}

std::string foreignKeyStatement(const std::string& table, const ForeignKey& k) {
  std::string s = "ALTER TABLE " + table + " ADD " +
                  constraintName(k.name, k.nameChosenByDatabase) + "FOREIGN KEY (" +
                  columnList(k.columns) + ") REFERENCES " + q(k.referencedTable) + " (" +
                  columnList(k.referencedColumns) + ")";
  // Each rule that maps to an empty string drops its ON clause. A foreign key's index, when
  // present, adds the same USING clause a key gets.
  const std::string onDelete = rule(k.onDelete), onUpdate = rule(k.onUpdate);
  if (!onDelete.empty()) {
    s += " ON DELETE " + onDelete;
  }
  if (!onUpdate.empty()) {
    s += " ON UPDATE " + onUpdate;
  }
  if (k.index) {
    s += usingIndex(*k.index);
  }
  return s;
}

std::string withLength(const char* word, long long length) {
  return std::string(word) + "(" + digits(length) + ")";
}

}  // namespace

// Non-ASCII text gets the _UTF8 introducer before the quoted literal; ASCII text is written as a
// plain quoted literal.
std::string FirebirdCommentLiteral(const std::string& text) {
  return (isAscii(text) ? "" : "_UTF8 ") + QuotedText(text);
}

// Builds the base type from the kind, then appends the array bounds, then the character set for
// text kinds. The bounds therefore follow the length directly, e.g. a VARCHAR of length 10 and
// bounds 1 to 3 becomes VARCHAR(10) [1:3] and then its CHARACTER SET clause. Kinds not listed,
// Other included, throw; the message names otherType when it is set.
std::string FirebirdTypeName(const ColumnType& t) {
  std::string base;
  switch (t.kind) {
    case ColumnKind::SmallInt:
      base = "SMALLINT";
      break;
    case ColumnKind::Integer:
      base = "INTEGER";
      break;
    case ColumnKind::BigInt:
      base = "BIGINT";
      break;
    case ColumnKind::Numeric:
    case ColumnKind::Decimal:
      // Precision and scale are written as stored, e.g. Decimal with precision 9 and scale 2 gives
      // DECIMAL(9,2).
      base = std::string(t.kind == ColumnKind::Numeric ? "NUMERIC(" : "DECIMAL(") +
             digits(t.precision) + "," + digits(t.scale) + ")";
      break;
    case ColumnKind::Float:
      base = "FLOAT";
      break;
    case ColumnKind::Double:
      base = "DOUBLE PRECISION";
      break;
    case ColumnKind::Date:
      base = "DATE";
      break;
    case ColumnKind::Time:
      base = "TIME";
      break;
    case ColumnKind::Timestamp:
      base = "TIMESTAMP";
      break;
    case ColumnKind::Boolean:
      base = "BOOLEAN";
      break;
    case ColumnKind::Char:
      base = withLength("CHAR", t.lengthChars);
      break;
    case ColumnKind::VarChar:
      base = withLength("VARCHAR", t.lengthChars);
      break;
    case ColumnKind::Blob:
      // A segment size of zero or less leaves the clause out, e.g. sub-type 1 with segment 80
      // gives BLOB SUB_TYPE 1 SEGMENT SIZE 80.
      base = "BLOB SUB_TYPE " + digits(t.blobSubType) +
             (t.segmentSize > 0 ? " SEGMENT SIZE " + digits(t.segmentSize) : "");
      break;
    default:
      unwritable("the type " + (t.otherType.empty() ? "of another database" : t.otherType));
  }
  for (const ArrayBounds& d : t.dimensions) {
    base += " [" + digits(d.lower) + ":" + digits(d.upper) + "]";
  }
  // Only CHAR, VARCHAR and sub-type 1 blobs take a character set. An empty set name leaves the
  // clause out, so the target's default applies.
  const bool text = t.kind == ColumnKind::Char || t.kind == ColumnKind::VarChar ||
                    (t.kind == ColumnKind::Blob && t.blobSubType == 1);
  if (text && !t.characterSet.empty()) {
    base += " CHARACTER SET " + q(t.characterSet);
  }
  return base;
}

std::string FirebirdColumnDefinition(const Column& c) {
  std::string s = q(c.name) + " ";
  // A computed column writes only its type and expression; the domain, identity, default, NOT NULL
  // and collation are not written for it.
  if (c.computed) {
    return s + FirebirdTypeName(c.type) + " COMPUTED BY (" + c.computed->expression + ")";
  }
  // A domain takes the place of the type. The steps below then write only what the domain does not
  // already give.
  s += c.domain ? q(c.domain->name) : FirebirdTypeName(c.type);
  // Only ByDefault and Always are written inline. AutoIncrement throws just below.
  // GeneratorTrigger gets no clause here, because FirebirdTableStatements adds its sequence and
  // trigger as separate statements.
  const bool identity = c.identity && (c.identity->kind == IdentityKind::ByDefault ||
                                       c.identity->kind == IdentityKind::Always);
  if (c.identity && c.identity->kind == IdentityKind::AutoIncrement) {
    unwritable("the AUTO_INCREMENT of " + c.name);
  }
  if (identity) {
    // START WITH is always written, but INCREMENT BY only when the increment is not 1. E.g. start
    // 1 and increment 5 give GENERATED BY DEFAULT AS IDENTITY (START WITH 1 INCREMENT BY 5).
    s += std::string(" GENERATED ") +
         (c.identity->kind == IdentityKind::Always ? "ALWAYS" : "BY DEFAULT") +
         " AS IDENTITY (START WITH " + digits(c.identity->start) +
         (c.identity->increment != 1 ? " INCREMENT BY " + digits(c.identity->increment) : "") + ")";
  }
  // A default equal to the domain's is left to the domain, so it is not declared twice.
  if (c.defaultValue && !(c.domain && c.domain->defaultValue == c.defaultValue)) {
    s += " DEFAULT " + c.defaultValue->text;
    // A default may end in a -- comment: what follows starts a new line.
    if (c.defaultValue->text.find("--") != std::string::npos) {
      s += "\n";
    }
  }
  // An identity column is NOT NULL by itself.
  if (c.notNull && !identity && !(c.domain && c.domain->notNull)) {
    s += " NOT NULL";
  }
  // The collation the column has without a COLLATE of its own.
  const std::string base = c.domain                  ? c.domain->collation
                           : c.type.defaultCollation ? c.type.collation
                                                     : std::string();
  // A COLLATE is written only when the collation differs from the base. With a domain, the base is
  // the domain's collation. Without one, a collation that is the character set's default is its
  // own base and is skipped. Otherwise the base is empty and any non-empty collation is written.
  if (!c.type.collation.empty() && c.type.collation != base) {
    s += " COLLATE " + q(c.type.collation);
  }
  return s;
}

TableStatements FirebirdTableStatements(const TableDefinition& t) {
  const std::string table = q(t.name);
  TableStatements out;
  // Each column goes on its own indented line, with commas between the lines only.
  out.createTable = "CREATE TABLE " + table + " (\n  ";
  for (size_t i = 0; i < t.columns.size(); ++i) {
    out.createTable += (i > 0 ? ",\n  " : "") + FirebirdColumnDefinition(t.columns[i]);
  }
  out.createTable += "\n)";

  auto& after = out.afterRows;
  // The name recorded with a statement is empty when the database chose it.
  auto chosen = [](const std::string& name, bool byDatabase) {
    return byDatabase ? std::string() : name;
  };
  // Statements go into afterRows in this order: primary key, unique keys, active indexes, checks,
  // foreign keys, comments, then generator sequences and triggers, then restarts. Every comment
  // therefore follows the object it names.
  if (t.primaryKey) {
    const Key& k = *t.primaryKey;
    after.push_back({SchemaElement::PrimaryKey, chosen(k.name, k.nameChosenByDatabase),
                     keyStatement(table, k, "PRIMARY KEY")});
  }
  for (const Key& k : t.uniqueKeys) {
    after.push_back({SchemaElement::UniqueKey, chosen(k.name, k.nameChosenByDatabase),
                     keyStatement(table, k, "UNIQUE")});
  }
  for (const Index& x : t.indexes) {
    if (x.inactive) {
      // The CREATE must come before the ALTER, because the ALTER deactivates the index the CREATE
      // has just made.
      out.beforeRows.push_back({SchemaElement::Index, x.name, createIndex(table, x)});
      out.beforeRows.push_back(
          {SchemaElement::Index, x.name, "ALTER INDEX " + q(x.name) + " INACTIVE"});
    } else {
      after.push_back({SchemaElement::Index, x.name, createIndex(table, x)});
    }
  }
  for (const CheckConstraint& k : t.checks) {
    after.push_back({SchemaElement::Check, chosen(k.name, k.nameChosenByDatabase),
                     "ALTER TABLE " + table + " ADD " +
                         constraintName(k.name, k.nameChosenByDatabase) + "CHECK (" + k.condition +
                         ")"});
  }
  for (const ForeignKey& k : t.foreignKeys) {
    after.push_back({SchemaElement::ForeignKey, chosen(k.name, k.nameChosenByDatabase),
                     foreignKeyStatement(table, k)});
  }

  if (t.comment) {
    after.push_back({SchemaElement::Comment, t.name,
                     "COMMENT ON TABLE " + table + " IS " + FirebirdCommentLiteral(*t.comment)});
  }
  for (const Column& c : t.columns) {
    if (c.comment) {
      after.push_back({SchemaElement::Comment, t.name + "." + c.name,
                       "COMMENT ON COLUMN " + table + "." + q(c.name) + " IS " +
                           FirebirdCommentLiteral(*c.comment)});
    }
  }
  // Key indexes get comments too. usingIndex names a key's index whenever it has a comment, so
  // COMMENT ON INDEX finds it under that name.
  auto indexComment = [&](const Index& x) {
    if (x.comment) {
      after.push_back(
          {SchemaElement::Comment, x.name,
           "COMMENT ON INDEX " + q(x.name) + " IS " + FirebirdCommentLiteral(*x.comment)});
    }
  };
  if (t.primaryKey) {
    indexComment(t.primaryKey->index);
  }
  for (const Key& k : t.uniqueKeys) {
    indexComment(k.index);
  }
  for (const Index& x : t.indexes) {
    indexComment(x);
  }
  for (const ForeignKey& k : t.foreignKeys) {
    if (k.index) {
      indexComment(*k.index);
    }
  }

  for (const Column& c : t.columns) {
    if (!c.identity || c.identity->kind != IdentityKind::GeneratorTrigger) {
      continue;
    }
    const Identity& id = *c.identity;
    // Both names are required, because the sequence and the trigger are created under them.
    if (id.trigger.empty() || id.generator.empty()) {
      unwritable("the counter of " + c.name + " without its trigger's and generator's names");
    }
    // The sequence starts at the identity's start. The trigger body comes from
    // GeneratorTriggerSource, given the column, the generator and the increment.
    after.push_back({SchemaElement::Identity, id.generator,
                     "CREATE SEQUENCE " + q(id.generator) + " START WITH " + digits(id.start)});
    after.push_back({SchemaElement::Identity, id.trigger,
                     "CREATE TRIGGER " + q(id.trigger) + " FOR " + table +
                         " ACTIVE BEFORE INSERT POSITION 0\n" +
                         GeneratorTriggerSource({c.name, id.generator, id.increment})});
  }
  // In Firebird 3, RESTART WITH n makes n the current value: the next row
  // gets n plus the increment.
  for (const Column& c : t.columns) {
    if (!c.identity || !c.identity->nextValue) {
      continue;
    }
    const Identity& id = *c.identity;
    // E.g. nextValue 101 with increment 1 writes RESTART WITH 100, and the next insert gets 101. A
    // generator-trigger column restarts its sequence; an identity column restarts through ALTER
    // COLUMN.
    const std::string current = digits(*id.nextValue - id.increment);
    after.push_back(
        {SchemaElement::IdentityRestart, t.name + "." + c.name,
         id.kind == IdentityKind::GeneratorTrigger
             ? "ALTER SEQUENCE " + q(id.generator) + " RESTART WITH " + current
             : "ALTER TABLE " + table + " ALTER COLUMN " + q(c.name) + " RESTART WITH " + current});
  }
  return out;
}

}  // namespace engine
