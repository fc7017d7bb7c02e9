#pragma once

#include <vector>

#include "ado/Value.h"
#include "ado/firebird/FirebirdApi.h"

namespace ado::detail {

// Values bound to the markers of a prepared statement: the message the engine
// reads them from. Each marker is described in its value's own type (text in
// UTF-8, bytes as OCTETS, long ones as blobs written in `tx`; a date or time
// its column cannot hold, as its text), so the engine converts every value to
// its column's type itself, or refuses it with its own message, as it would
// the literal. Throws ado::Error (Usage) when the counts differ, and
// FbException when the engine refuses a description or a blob.
class FirebirdInput {
 public:
  FirebirdInput(Firebird::IAttachment* att, Firebird::ITransaction* tx, Firebird::IStatement* stmt,
                const std::vector<Value>& values);
  // Both nullptr when the statement has no markers.
  Firebird::IMessageMetadata* metadata() const { return meta_.get(); }
  void* buffer() { return buffer_.empty() ? nullptr : buffer_.data(); }

 private:
  fb::Metadata meta_;
  std::vector<unsigned char> buffer_;
};

}  // namespace ado::detail
