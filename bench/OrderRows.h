#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace bench {

// One row of the benchmark's order table. Row n is the same every time it is
// made, so both servers' source tables and every limit measurement hold the
// same values without passing them around.
struct OrderRow {
  std::int32_t id = 0;
  std::int64_t customerId = 0;
  std::int16_t quantity = 0;
  std::int64_t amountCents = 0;  // DECIMAL(12,2) in hundredths
  double weight = 0;             // a multiple of 1/8, so its shortest text is exact
  std::string customer;          // UTF-8, accented names
  std::optional<std::string> note;
  std::int32_t orderDay = 0;  // days since 1970-01-01
  std::int32_t createdDay = 0;
  std::int32_t createdSecond = 0;  // seconds into createdDay
  std::array<unsigned char, 16> token{};
};

// Row number n, counted from 1 (its id is n).
OrderRow MakeOrderRow(std::int64_t n);

// Text forms both servers read the same way.
std::string AmountText(std::int64_t cents);  // "-12.05"
std::string WeightText(double weight);       // shortest text that reads back exactly
std::string DateText(std::int32_t day);      // "2021-08-31"
std::string DateTimeText(std::int32_t day, std::int32_t second);  // "2021-08-31 07:05:09"

// The date of a day number, and back (proleptic Gregorian calendar).
struct CivilDate {
  int year, month, day;
};
CivilDate DateOfDay(std::int32_t day);
std::int32_t DayOfDate(int year, int month, int day);

// The row's data bytes: each value's length in its text form (numbers and
// dates as above, text as UTF-8 bytes, the token's 16 bytes), NULL as 0.
std::int64_t DataBytes(const OrderRow& row);

// Characters in UTF-8 text.
std::int64_t CharacterCount(const std::string& utf8);

}  // namespace bench
