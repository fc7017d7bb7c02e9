#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

// SipHash-2-4 of `bytes` under the 128-bit key (k0, k1).
std::uint64_t SipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes);

// A digest of a multiset of rows that does not depend on their order: the
// sum of a 128-bit hash of each row, so a table is digested as it streams
// past, in constant memory. The same rows in any order give the same
// digest; a row changed, missing or twice gives another.
class RowDigest {
 public:
  // Adds one row, given as its values' compared forms one after another.
  void Add(std::string_view row);
  long long rows() const { return rows_; }
  bool operator==(const RowDigest&) const = default;

 private:
  std::uint64_t low_ = 0;
  std::uint64_t high_ = 0;
  long long rows_ = 0;
};

}  // namespace engine
