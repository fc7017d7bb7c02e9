#include "engine/RowDigest.h"

#include <cstring>

namespace engine {
namespace {

std::uint64_t rotl(std::uint64_t x, int b) {
  return (x << b) | (x >> (64 - b));
}

struct State {
  std::uint64_t v0, v1, v2, v3;
  void round() {
    v0 += v1;
    v1 = rotl(v1, 13);
    v1 ^= v0;
    v0 = rotl(v0, 32);
    v2 += v3;
    v3 = rotl(v3, 16);
    v3 ^= v2;
    v0 += v3;
    v3 = rotl(v3, 21);
    v3 ^= v0;
    v2 += v1;
    v1 = rotl(v1, 17);
    v1 ^= v2;
    v2 = rotl(v2, 32);
  }
  void take(std::uint64_t m) {
    v3 ^= m;
    round();
    round();
    v0 ^= m;
  }
};

std::uint64_t littleEndian(const unsigned char* p, size_t n) {
  std::uint64_t m = 0;
  for (size_t i = 0; i < n; ++i) {
    m |= static_cast<std::uint64_t>(p[i]) << (8 * i);
  }
  return m;
}

// Two halves of the row hash, under keys of their own; the values are
// arbitrary, fixed so that digests made by different runs compare.
constexpr std::uint64_t kLowKey[2] = {0x0706050403020100ULL, 0x0F0E0D0C0B0A0908ULL};
constexpr std::uint64_t kHighKey[2] = {0x5175696C6C66656EULL, 0x526F774469676573ULL};

}  // namespace

std::uint64_t SipHash24(std::uint64_t k0, std::uint64_t k1, std::string_view bytes) {
  State s{0x736f6d6570736575ULL ^ k0, 0x646f72616e646f6dULL ^ k1, 0x6c7967656e657261ULL ^ k0,
          0x7465646279746573ULL ^ k1};
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t whole = bytes.size() / 8 * 8;
  for (size_t at = 0; at < whole; at += 8) {
    s.take(littleEndian(p + at, 8));
  }
  s.take(littleEndian(p + whole, bytes.size() - whole) |
         (static_cast<std::uint64_t>(bytes.size()) << 56));
  s.v2 ^= 0xFF;
  for (int i = 0; i < 4; ++i) {
    s.round();
  }
  return s.v0 ^ s.v1 ^ s.v2 ^ s.v3;
}

void RowDigest::Add(std::string_view row) {
  // Sums wrap around: addition modulo 2^64 in each half is as order-blind.
  low_ += SipHash24(kLowKey[0], kLowKey[1], row);
  high_ += SipHash24(kHighKey[0], kHighKey[1], row);
  ++rows_;
}

}  // namespace engine
