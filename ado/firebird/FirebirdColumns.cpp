/*
 * Builds a column layout from a Firebird statement's output metadata and reads one column's value
 * out of a fetched row buffer. firebirdLayout records, for each column, a FieldInfo with its
 * native details and a slot holding the value and null offsets and the decoding that
 * describeFirebirdColumn picks. firebirdRowValue then reads the buffer at those offsets, and for a
 * blob it uses the row's inline copy before falling back to the general decoder.
 */
#include "ado/firebird/FirebirdColumns.h"

#include <ibase.h>

#include <cstring>

#include "ado/firebird/FirebirdCharsets.h"

namespace ado::detail {

FirebirdLayout firebirdLayout(Firebird::IMessageMetadata* meta) {
  fb::Status st;
  FirebirdLayout layout;
  const unsigned count = meta->getCount(&st);
  layout.messageLength = meta->getMessageLength(&st);
  for (unsigned i = 0; i < count; ++i) {
    FieldInfo f;
    f.name = meta->getAlias(&st, i);
    NativeColumn& n = f.native;
    // The low bit of a Firebird type code is its nullable flag; clearing it leaves the plain type,
    // and nullability is read on its own below.
    const unsigned type = meta->getType(&st, i) & ~1u;
    n.type = static_cast<int>(type);
    n.subType = meta->getSubType(&st, i);
    // Firebird reports scale as a negative power of ten; negating it gives the digits after the
    // point, so -2 becomes 2.
    n.scale = -meta->getScale(&st, i);
    n.lengthBytes = meta->getLength(&st, i);
    n.nullable = meta->isNullable(&st, i) != 0;
    n.table = meta->getRelation(&st, i);
    n.column = meta->getField(&st, i);
    if (type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB) {
      // Only the low byte is kept as the character-set id; any higher bits are dropped.
      n.charsetId = static_cast<int>(meta->getCharSet(&st, i) & 0xFFu);
      n.charset = firebirdCharset(n.charsetId).name;
    }
    if (type == SQL_TYPE_TIME || type == SQL_TIMESTAMP) {
      n.scale = 4;  // Firebird keeps time to a ten-thousandth of a second
    }
    // The slot is built before `f` is moved into the layout, because describeFirebirdColumn reads
    // `f`.
    FirebirdSlot slot{meta->getOffset(&st, i), meta->getNullOffset(&st, i),
                      describeFirebirdColumn(f)};
    layout.fields.push_back(std::move(f));
    layout.slots.push_back(slot);
  }
  return layout;
}

Value firebirdRowValue(const FirebirdLayout& layout, size_t i, const unsigned char* buffer,
                       const FirebirdBlobReader& readBlob) {
  const FirebirdSlot& slot = layout.slots[i];
  std::int16_t nullFlag = 0;
  std::memcpy(&nullFlag, buffer + slot.nullOffset, sizeof nullFlag);
  // The inline copy is used only when the blob itself is not null and its VARCHAR is not null
  // either. Otherwise, for example when the value is too long for the VARCHAR, the blob goes to
  // firebirdValue and is read through readBlob.
  if (slot.hasInline && nullFlag == 0) {
    std::int16_t inlineNull = 0;
    std::memcpy(&inlineNull, buffer + slot.inlineNullOffset, sizeof inlineNull);
    if (inlineNull == 0) {
      std::uint16_t length = 0;
      // The inline VARCHAR starts with a 16-bit length, and its bytes follow from offset +2.
      std::memcpy(&length, buffer + slot.inlineOffset, sizeof length);
      return firebirdBlobValue(
          layout.fields[i].native,
          std::string(reinterpret_cast<const char*>(buffer + slot.inlineOffset + 2), length));
    }
  }
  return firebirdValue(layout.fields[i].native, slot.decode, buffer + slot.offset, nullFlag != 0,
                       readBlob);
}

}  // namespace ado::detail
