/*
 * Builds one MYSQL_BIND per value for a prepared statement's markers, pointing each at the value's
 * own bytes or at that value's Slot. It binds them all, then streams long texts and bytes to the
 * server in pieces. binds_ and slots_ are sized once in the initializer list, so the addresses
 * handed to the library never move. Failures throw Error: Usage when the marker and value counts
 * differ, otherwise through raiseMariaDbError.
 */
#include "ado/mariadb/MariaDbParameters.h"

#include <algorithm>
#include <string>

#include "ado/Error.h"
#include "ado/mariadb/MariaDbError.h"

namespace ado::detail {
namespace {

// Texts and bytes longer than this go to the server ahead of the statement,
// each in pieces of kPieceSize (the server does not answer each piece). So
// the values of one statement are not bound by the largest packet the server
// takes (max_allowed_packet, 16 MB by default) together, only each on its own.
constexpr size_t kLongValue = 64 * 1024;
// Pieces of 1,048,576 bytes each.
constexpr size_t kPieceSize = 1 << 20;

void setDate(MYSQL_TIME& t, const Date& d) {
  t.year = static_cast<unsigned>(d.year);
  t.month = static_cast<unsigned>(d.month);
  t.day = static_cast<unsigned>(d.day);
}

// Leaves day untouched, so for a DateTime the day that setDate wrote survives; the Time case sets
// day itself afterwards.
void setTime(MYSQL_TIME& t, const Time& v) {
  t.neg = v.negative;
  t.hour = static_cast<unsigned>(v.hour);
  t.minute = static_cast<unsigned>(v.minute);
  t.second = static_cast<unsigned>(v.second);
  t.second_part = static_cast<unsigned long>(v.microsecond);
}

}  // namespace

MariaDbParameters::MariaDbParameters(MYSQL_STMT* stmt, const std::vector<Value>& values)
    : binds_(values.size()), slots_(values.size()) {
  // A count mismatch is the caller's mistake, so it is reported as Usage before anything reaches
  // the server.
  const unsigned long markers = mysql_stmt_param_count(stmt);
  if (markers != values.size()) {
    throw Error(Error::Kind::Usage, "The statement has " + std::to_string(markers) +
                                        " parameter markers but " + std::to_string(values.size()) +
                                        " values were given.");
  }
  // A statement without markers needs nothing bound and nothing sent.
  if (values.empty()) {
    return;
  }
  // Indexes of values longer than kLongValue; they are sent only after mysql_stmt_bind_param,
  // which the long-data call requires.
  std::vector<size_t> longValues;
  for (size_t i = 0; i < values.size(); ++i) {
    MYSQL_BIND& b = binds_[i];
    Slot& slot = slots_[i];
    // Binds the string's own buffer in place, so `values` must outlive the execution. The length
    // goes through slot.length, which the library reads when the statement runs.
    auto bindBytes = [&](enum_field_types type, const std::string& bytes) {
      b.buffer_type = type;
      b.buffer = const_cast<char*>(bytes.data());
      slot.length = static_cast<unsigned long>(bytes.size());
      b.buffer_length = slot.length;
      b.length = &slot.length;
      if (bytes.size() > kLongValue) {
        longValues.push_back(i);
      }
    };
    std::visit(
        [&](const auto& v) {
          using T = std::decay_t<decltype(v)>;
          if constexpr (std::is_same_v<T, Null>) {
            b.buffer_type = MYSQL_TYPE_NULL;
          } else if constexpr (std::is_same_v<T, bool>) {
            slot.integer = v ? 1 : 0;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &slot.integer;
          } else if constexpr (std::is_same_v<T, std::int64_t>) {
            slot.integer = v;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &slot.integer;
          } else if constexpr (std::is_same_v<T, std::uint64_t>) {
            // Kept bit for bit in the signed slot; is_unsigned makes the server read it as
            // unsigned, so 2^64-1 travels as -1 and arrives as 2^64-1.
            slot.integer = static_cast<long long>(v);
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.is_unsigned = 1;
            b.buffer = &slot.integer;
          } else if constexpr (std::is_same_v<T, float>) {
            slot.single = v;
            b.buffer_type = MYSQL_TYPE_FLOAT;
            b.buffer = &slot.single;
          } else if constexpr (std::is_same_v<T, double>) {
            slot.real = v;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &slot.real;
          } else if constexpr (std::is_same_v<T, Decimal>) {
            // The server reads the digits itself: exact at any precision.
            bindBytes(MYSQL_TYPE_NEWDECIMAL, v.text);
          } else if constexpr (std::is_same_v<T, Text>) {
            // In the connection's character set, utf8mb4.
            bindBytes(MYSQL_TYPE_STRING, v.bytes);
          } else if constexpr (std::is_same_v<T, Bytes>) {
            // BLOB parameters carry the binary character set: no conversion.
            bindBytes(MYSQL_TYPE_BLOB, v.bytes);
          } else if constexpr (std::is_same_v<T, Date>) {
            setDate(slot.time, v);
            slot.time.time_type = MYSQL_TIMESTAMP_DATE;
            b.buffer_type = MYSQL_TYPE_DATE;
            b.buffer = &slot.time;
          } else if constexpr (std::is_same_v<T, Time>) {
            setTime(slot.time, v);
            // The protocol has one byte for the hours; longer times go as days.
            slot.time.day = slot.time.hour / 24;
            slot.time.hour %= 24;
            slot.time.time_type = MYSQL_TIMESTAMP_TIME;
            b.buffer_type = MYSQL_TYPE_TIME;
            b.buffer = &slot.time;
          } else if constexpr (std::is_same_v<T, DateTime>) {
            setDate(slot.time, v.date);
            setTime(slot.time, v.time);
            slot.time.time_type = MYSQL_TIMESTAMP_DATETIME;
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &slot.time;
          }
        },
        values[i]);
  }
  // Bound only once every buffer, length and slot is filled in.
  if (mysql_stmt_bind_param(stmt, binds_.data()) != 0) {
    raiseMariaDbError(stmt, Error::Kind::Rejected);
  }
  for (size_t i : longValues) {
    const auto* data = static_cast<const char*>(binds_[i].buffer);
    const unsigned long size = slots_[i].length;
    // E.g. a 2,500,000-byte value goes as 1,048,576 bytes at 0, 1,048,576 at 1,048,576, then
    // 402,848 at 2,097,152.
    for (unsigned long at = 0; at < size; at += kPieceSize) {
      const unsigned long piece = std::min<unsigned long>(kPieceSize, size - at);
      if (mysql_stmt_send_long_data(stmt, static_cast<unsigned>(i), data + at, piece) != 0) {
        raiseMariaDbError(stmt, Error::Kind::Rejected);
      }
    }
  }
}

}  // namespace ado::detail
