#include "ado/firebird/FirebirdParameters.h"

#include <ibase.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>

#include "ado/Error.h"

namespace ado::detail {
namespace {

constexpr unsigned kNone = 0;
constexpr unsigned kOctets = 1;
constexpr unsigned kUtf8 = 4;
constexpr int kTextBlob = 1;
constexpr int kBinaryBlob = 0;
// The longest VARCHAR value a message can carry; longer ones go as blobs.
constexpr size_t kLongestString = 32765;
constexpr unsigned kSegment = 32768;

// How one value travels in the message.
struct Wire {
  unsigned type = SQL_VARYING;
  int subType = 0;
  unsigned length = 0;
  int scale = 0;
  unsigned charset = kNone;
  bool isNull = false;
  // Text and bytes (VARCHAR or blob content): the value's own, or made here.
  std::string_view held;
  std::string owned;
  bool isOwned = false;
  unsigned char number[16]{};  // fixed-size values, `length` bytes

  std::string_view data() const { return isOwned ? std::string_view(owned) : held; }
};

// A VARCHAR in the message is as long as the column it goes to when the
// value fits that, else as long as a message string can be, so that row after
// row of a column travels the same way; longer values go as blobs.
Wire string(std::string_view bytes, unsigned charset, unsigned columnLength = 0) {
  Wire w;
  w.charset = charset;
  if (bytes.size() > kLongestString) {
    w.type = SQL_BLOB;
    w.subType = charset == kOctets ? kBinaryBlob : kTextBlob;
    w.length = sizeof(ISC_QUAD);
  } else if (columnLength == 0) {
    // A blob column: as long as the value, rounded up, so that a message of
    // many short values stays small while most values travel the same way.
    w.type = SQL_VARYING;
    unsigned length = 32;
    while (length < bytes.size()) {
      length *= 2;
    }
    w.length = std::min<unsigned>(length, kLongestString);
  } else {
    w.type = SQL_VARYING;
    w.length = bytes.size() <= columnLength ? columnLength : static_cast<unsigned>(kLongestString);
  }
  w.held = bytes;
  return w;
}

// The same for text made here rather than held by the value.
Wire ownString(std::string bytes, unsigned charset) {
  Wire w = string(bytes, charset);
  w.held = {};
  w.owned = std::move(bytes);
  w.isOwned = true;
  return w;
}

template <class T>
Wire fixed(unsigned type, T value) {
  Wire w;
  w.type = type;
  static_assert(sizeof value <= sizeof w.number);
  w.length = sizeof value;
  std::memcpy(w.number, &value, sizeof value);
  return w;
}

bool dateFits(const Date& d) {
  return d.year >= 1 && d.year <= 9999 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
         d.day <= 31;
}

// Firebird keeps time to a ten-thousandth of a second: finer fractions do
// not fit (as a literal, the engine refuses them too).
bool timeFits(const Time& t) {
  return !t.negative && t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
         t.second >= 0 && t.second < 60 && t.microsecond >= 0 && t.microsecond < 1000000 &&
         t.microsecond % 100 == 0;
}

bool isTextType(unsigned type) {
  return type == SQL_TEXT || type == SQL_VARYING || type == SQL_BLOB;
}

ISC_DATE encodeDate(const Date& d) {
  return fb::util()->encodeDate(static_cast<unsigned>(d.year), static_cast<unsigned>(d.month),
                                static_cast<unsigned>(d.day));
}

ISC_TIME encodeTime(const Time& t) {
  return fb::util()->encodeTime(static_cast<unsigned>(t.hour), static_cast<unsigned>(t.minute),
                                static_cast<unsigned>(t.second),
                                static_cast<unsigned>(t.microsecond / 100));
}

bool fits(const Date& d, unsigned) {
  return dateFits(d);
}
bool fits(const Time& t, unsigned) {
  return timeFits(t);
}
// A DATE column cannot hold a time of day.
bool fits(const DateTime& dt, unsigned targetType) {
  return dateFits(dt.date) && timeFits(dt.time) &&
         (targetType != SQL_TYPE_DATE || dt.time == Time{});
}

Wire encoded(const Date& d) {
  return fixed<ISC_DATE>(SQL_TYPE_DATE, encodeDate(d));
}
Wire encoded(const Time& t) {
  return fixed<ISC_TIME>(SQL_TYPE_TIME, encodeTime(t));
}
Wire encoded(const DateTime& dt) {
  return fixed<ISC_TIMESTAMP>(SQL_TIMESTAMP,
                              ISC_TIMESTAMP{encodeDate(dt.date), encodeTime(dt.time)});
}

// What the engine says of the column a marker stands for.
using Target = FirebirdInputCache::Marker;

Wire wireFor(const Value& value, Target target) {
  return std::visit(
      [&](const auto& v) -> Wire {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, Null>) {
          Wire w = string({}, kNone);
          w.isNull = true;
          return w;
        } else if constexpr (std::is_same_v<T, bool>) {
          return fixed<FB_BOOLEAN>(SQL_BOOLEAN, v ? FB_TRUE : FB_FALSE);
        } else if constexpr (std::is_same_v<T, std::int64_t>) {
          return fixed<ISC_INT64>(SQL_INT64, v);
        } else if constexpr (std::is_same_v<T, std::uint64_t>) {
          if (v <= static_cast<std::uint64_t>(std::numeric_limits<ISC_INT64>::max())) {
            return fixed<ISC_INT64>(SQL_INT64, static_cast<ISC_INT64>(v));
          }
          return ownString(toText(value), kNone);  // the engine decides whether it fits
        } else if constexpr (std::is_same_v<T, float>) {
          return fixed<float>(SQL_FLOAT, v);
        } else if constexpr (std::is_same_v<T, double>) {
          return fixed<double>(SQL_DOUBLE, v);
        } else if constexpr (std::is_same_v<T, Decimal>) {
          // The engine reads the digits itself: exact, or refused when too many.
          return string(v.text, kNone);
        } else if constexpr (std::is_same_v<T, Text>) {
          // UTF-8, which the engine turns into the column's character set.
          // NONE and OCTETS columns take the bytes as they are.
          const bool raw = target.charset == kNone || target.charset == kOctets;
          return string(v.bytes, raw ? target.charset : kUtf8, target.length);
        } else if constexpr (std::is_same_v<T, Bytes>) {
          return string(v.bytes, kOctets, target.length);
        } else if constexpr (std::is_same_v<T, Date> || std::is_same_v<T, Time> ||
                             std::is_same_v<T, DateTime>) {
          // Dates and times a date or time column cannot hold go as their
          // text, like the literal, for the engine to refuse in its own words
          // (encoded, they would be clipped); so do those for text columns,
          // which keep every digit that way.
          if (isTextType(target.type) || !fits(v, target.type)) {
            return ownString(toText(value), kNone);
          }
          return encoded(v);
        }
      },
      value);
}

ISC_QUAD writeBlob(Firebird::IAttachment* att, Firebird::ITransaction* tx, std::string_view data) {
  fb::Status st;
  ISC_QUAD id{};
  fb::Blob blob(att->createBlob(&st, tx, &id, 0, nullptr));
  for (size_t at = 0; at < data.size(); at += kSegment) {
    const auto piece = static_cast<unsigned>(std::min<size_t>(kSegment, data.size() - at));
    blob->putSegment(&st, piece, data.data() + at);
  }
  blob->close(&st);
  blob.forget();  // a successful close releases the blob
  return id;
}

}  // namespace

FirebirdInput::FirebirdInput(Firebird::IAttachment* att, Firebird::ITransaction* tx,
                             Firebird::IStatement* stmt, std::span<const Value> values,
                             FirebirdInputCache* cache)
    : cache_(cache != nullptr ? cache : &own_) {
  fb::Status st;
  FirebirdInputCache& c = *cache_;
  if (!c.described) {
    fb::Metadata described(stmt->getInputMetadata(&st));
    const unsigned count = described ? described->getCount(&st) : 0;
    for (unsigned i = 0; i < count; ++i) {
      const unsigned type = described->getType(&st, i) & ~1u;
      const bool string = type == SQL_TEXT || type == SQL_VARYING;
      c.markers.push_back(
          {type, described->getCharSet(&st, i), string ? described->getLength(&st, i) : 0});
    }
    c.described = true;
  }
  const size_t markers = c.markers.size();
  if (markers != values.size()) {
    throw Error(Error::Kind::Usage, "The statement has " + std::to_string(markers) +
                                        " parameter markers but " + std::to_string(values.size()) +
                                        " values were given.");
  }
  if (markers == 0) {
    return;
  }
  std::vector<Wire> wires;
  wires.reserve(markers);
  std::vector<FirebirdInputCache::Shape> shape;
  shape.reserve(markers);
  const bool haveShape = c.shape.size() == markers;
  for (size_t i = 0; i < markers; ++i) {
    wires.push_back(wireFor(values[i], c.markers[i]));
    Wire& w = wires.back();
    if (haveShape) {
      const FirebirdInputCache::Shape& last = c.shape[i];
      if (w.isNull) {
        // A null travels as whatever the marker last was: no new layout.
        w.type = last.type;
        w.subType = last.subType;
        w.length = last.length;
        w.charset = last.charset;
      } else if (w.type == SQL_VARYING && last.type == SQL_VARYING && w.charset == last.charset &&
                 w.data().size() <= last.length) {
        // A string that fits the marker's slot as it was takes it: the
        // layout is built again only when a longer one comes, so that a
        // statement run again and again settles on one.
        w.length = last.length;
      }
    }
    shape.push_back({w.type, w.subType, w.length, w.charset});
  }
  if (!c.meta || shape != c.shape) {
    fb::Metadata described(stmt->getInputMetadata(&st));
    fb::MetadataBuilder builder(described->getBuilder(&st));
    for (unsigned i = 0; i < markers; ++i) {
      const Wire& w = wires[i];
      builder->setType(&st, i, w.type | 1u);  // the odd type code: the value may be null
      builder->setSubType(&st, i, w.subType);
      builder->setLength(&st, i, w.length);
      builder->setScale(&st, i, w.scale);
      builder->setCharSet(&st, i, w.charset);
    }
    c.meta = fb::Metadata(builder->getMetadata(&st));
    c.shape = std::move(shape);
    c.offsets.assign(markers, 0);
    c.nullOffsets.assign(markers, 0);
    for (unsigned i = 0; i < markers; ++i) {
      c.offsets[i] = c.meta->getOffset(&st, i);
      c.nullOffsets[i] = c.meta->getNullOffset(&st, i);
    }
    c.buffer.assign(c.meta->getMessageLength(&st), 0);
  }
  for (size_t i = 0; i < markers; ++i) {
    const Wire& w = wires[i];
    unsigned char* at = c.buffer.data() + c.offsets[i];
    const std::int16_t nullFlag = w.isNull ? -1 : 0;
    std::memcpy(c.buffer.data() + c.nullOffsets[i], &nullFlag, sizeof nullFlag);
    if (w.isNull) {
      continue;
    }
    if (w.type == SQL_BLOB) {
      const ISC_QUAD id = writeBlob(att, tx, w.data());
      std::memcpy(at, &id, sizeof id);
    } else if (w.type == SQL_VARYING) {
      const std::string_view data = w.data();
      const auto length = static_cast<std::uint16_t>(data.size());
      std::memcpy(at, &length, sizeof length);
      std::memcpy(at + sizeof length, data.data(), data.size());
    } else {
      std::memcpy(at, w.number, w.length);
    }
  }
}

}  // namespace ado::detail
