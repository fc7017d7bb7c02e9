#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "ado/Value.h"

namespace engine {

// The shortest decimal text that reads back to exactly the same number, with
// "." as the decimal point whatever the user's locale ("0.1", "1e+300").
std::string ShortestText(double value);
std::string ShortestText(float value);

// An exact decimal ("-0012.3400") written for a column of `precision` digits
// of which `scale` follow the point: leading zeros and the zeros beyond the
// scale dropped ("-12.34"). Empty when the number does not fit: too many
// digits before the point, or a digit other than zero beyond the scale (which
// the column would round away).
std::optional<std::string> FitDecimal(std::string_view text, int precision, int scale);

// "mm/dd/yyyy"
std::string UsDateText(const ado::Date& date);
// "yyyy-mm-dd"
std::string IsoDateText(const ado::Date& date);
void AppendIsoDate(std::string& out, const ado::Date& date);
// "hh:nn:ss", then "." and the fraction of a second in `digits` digits when
// it is not zero at that precision (cut, never rounded up into the next
// second). Hours beyond 24 and a minus sign are written as they are.
std::string TimeText(const ado::Time& time, int digits);
void AppendTime(std::string& out, const ado::Time& time, int digits);

// A time of day the fraction of which is cut to `digits` digits.
ado::Time TruncatedTime(const ado::Time& time, int digits);

}  // namespace engine
