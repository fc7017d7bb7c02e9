#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace fuzz {

// Takes the fields of one case from the fuzzer's bytes, front to back. Every
// byte string is a valid case: a field the bytes run out for is zero or
// empty, so the fuzzer never wastes an input on a format error.
class FuzzInput {
 public:
  explicit FuzzInput(std::string_view bytes) : rest_(bytes) {}

  std::uint8_t Byte() {
    if (rest_.empty()) {
      return 0;
    }
    const auto b = static_cast<std::uint8_t>(rest_.front());
    rest_.remove_prefix(1);
    return b;
  }

  // The next sizeof(T) bytes as they lie in memory (fewer at the end).
  template <class T>
  T Raw() {
    unsigned char buffer[sizeof(T)]{};
    const size_t n = std::min(sizeof(T), rest_.size());
    std::memcpy(buffer, rest_.data(), n);
    rest_.remove_prefix(n);
    T value;
    std::memcpy(&value, buffer, sizeof(T));
    return value;
  }

  // A number from 0 to `count` - 1.
  int Below(int count) { return static_cast<int>(Raw<std::uint16_t>() % count); }

  // A length byte, then that many bytes (fewer at the end): any byte string
  // of up to 255 bytes, NUL and every other byte included.
  std::string Text() {
    const size_t wanted = Byte();  // taken before the rest is measured
    const size_t length = std::min(wanted, rest_.size());
    std::string text(rest_.substr(0, length));
    rest_.remove_prefix(length);
    return text;
  }

  std::string Rest() {
    std::string all(rest_);
    rest_ = {};
    return all;
  }

 private:
  std::string_view rest_;
};

}  // namespace fuzz
