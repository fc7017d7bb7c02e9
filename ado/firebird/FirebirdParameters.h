#pragma once

#include <span>
#include <vector>

#include "ado/Value.h"
#include "ado/firebird/FirebirdApi.h"

namespace ado::detail {

// What stays the same from one execution of a kept statement to the next:
// how the engine describes its markers, and the last message layout built
// for them, reused while the values travel the same way (one description per
// row would cost more than the row's insert).
struct FirebirdInputCache {
  struct Marker {
    unsigned type = 0;
    unsigned charset = 0;
    unsigned length = 0;  // bytes, for CHAR and VARCHAR columns
  };
  struct Shape {
    unsigned type = 0;
    int subType = 0;
    unsigned length = 0;
    unsigned charset = 0;
    bool operator==(const Shape&) const = default;
  };
  bool described = false;
  std::vector<Marker> markers;
  std::vector<Shape> shape;  // what `meta` was built for
  fb::Metadata meta;
  std::vector<unsigned> offsets, nullOffsets;
  std::vector<unsigned char> buffer;
};

// Values bound to the markers of a prepared statement: the message the engine
// reads them from. Each marker is described in its value's own type (text in
// UTF-8, bytes as OCTETS, long ones as blobs written in `tx`; a date or time
// its column cannot hold, as its text), so the engine converts every value to
// its column's type itself, or refuses it with its own message, as it would
// the literal. Throws ado::Error (Usage) when the counts differ, and
// FbException when the engine refuses a description or a blob.
class FirebirdInput {
 public:
  // `cache`, when given, belongs to `stmt` and is used and updated.
  FirebirdInput(Firebird::IAttachment* att, Firebird::ITransaction* tx, Firebird::IStatement* stmt,
                std::span<const Value> values, FirebirdInputCache* cache = nullptr);
  // Both nullptr when the statement has no markers.
  Firebird::IMessageMetadata* metadata() const { return cache_->meta.get(); }
  void* buffer() { return cache_->buffer.empty() ? nullptr : cache_->buffer.data(); }

 private:
  FirebirdInputCache own_;  // when the caller keeps none
  FirebirdInputCache* cache_;
};

}  // namespace ado::detail
