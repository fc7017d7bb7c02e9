/*
 * Generates benchmark row n deterministically from a mixing hash of n, and renders values in text
 * forms both servers read. MakeOrderRow chains four hashes of n and draws each field from a
 * different slice of their bits. The date helpers convert between day numbers and calendar dates.
 * DataBytes adds up the lengths of the texts the formatters produce.
 */
#include "OrderRows.h"

#include <charconv>
#include <cstdio>
#include <iterator>
#include <string_view>

namespace bench {
namespace {

// SplitMix64: cheap, well mixed, and the same on every machine.
std::uint64_t mix(std::uint64_t x) {
  x += 0x9E3779B97F4A7C15ULL;
  x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
  x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
  return x ^ (x >> 31);
}

template <std::size_t N>
std::string_view pick(const std::string_view (&list)[N], std::uint64_t h) {
  return list[h % N];
}

// Names and words as customers type them: accents, other scripts, an
// apostrophe, so the text is not plain ASCII.
constexpr std::string_view kFirstNames[] = {
    "Zoë",   "José",  "François", "Łukasz", "Søren",  "Ágnes", "Jürgen", "Noémie",
    "Çağla", "Miloš", "Dmitrij",  "Ólafur", "Renée",  "Anna",  "Mark",   "Siobhán",
    "Ελένη", "Олег",  "Hana",     "Ínés",   "Pierre", "Bjørn", "Maëlle", "Tomás",
};
constexpr std::string_view kLastNames[] = {
    "Müller",       "O'Brien",    "Ångström", "Dvořák", "García-López", "Nguyễn",    "Kowalczyk",
    "Lefèvre",      "Þórsdóttir", "Øster",    "Smith",  "Brontë",       "Nuñez",     "Schäfer",
    "Papadopoulos", "Ivanović",   "D'Amico",  "Weiß",   "Coleman",      "Žukauskas",
};
constexpr std::string_view kWords[] = {
    "livraison", "à",     "domicile", "paquet",    "fragile", "über", "Straße",   "señal",
    "déjà",      "payé",  "retour",   "carton",    "größe",   "niño", "café",     "crème",
    "the",       "order", "was",      "delivered", "late",    "and",  "customer", "called",
    "façade",    "naïve", "smörgås",  "½",         "kg",      "€",    "añadir",   "façon",
};

int toInt(std::int64_t v) {
  return static_cast<int>(v);
}

}  // namespace

// For 1970-01-01: y=1969, era=4, yoe=369, doy=306, doe=135080, and 4*146097+135080-719468 = 0.
// January and February count as the end of the previous year, so a leap day falls last.
std::int32_t DayOfDate(int year, int month, int day) {
  const int y = year - (month <= 2 ? 1 : 0);
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int yoe = y - era * 400;
  const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

// The inverse of DayOfDate. For day 0: doe=135080, yoe=369, doy=306, mp=10, giving month 1, day 1
// and year 369+1600+1 = 1970.
CivilDate DateOfDay(std::int32_t day) {
  const int z = day + 719468;
  const int era = (z >= 0 ? z : z - 146096) / 146097;
  const int doe = z - era * 146097;
  const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int mp = (5 * doy + 2) / 153;
  const int d = doy - (153 * mp + 2) / 5 + 1;
  const int m = mp < 10 ? mp + 3 : mp - 9;
  return {yoe + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

OrderRow MakeOrderRow(std::int64_t n) {
  const std::uint64_t h = mix(static_cast<std::uint64_t>(n));
  const std::uint64_t h2 = mix(h);
  const std::uint64_t h3 = mix(h2);
  const std::uint64_t h4 = mix(h3);
  OrderRow r;
  r.id = static_cast<std::int32_t>(n);
  // customerId falls in 10,000,000,000..10,000,899,999, beyond 32 bits, and quantity falls in
  // 1..250.
  r.customerId = 10'000'000'000LL + static_cast<std::int64_t>(h % 900'000);
  r.quantity = static_cast<std::int16_t>(1 + (h >> 20) % 250);
  // Amounts run from 99 to 5,000,098 cents; every 41st row (41, 82, ...) is negated.
  r.amountCents = static_cast<std::int64_t>((h >> 8) % 5'000'000) + 99;
  if (n % 41 == 0) {
    r.amountCents = -r.amountCents;  // a refund
  }
  // Weight runs from 0.125 to 10000.0 in steps of 0.125.
  r.weight = static_cast<double>((h >> 24) % 80'000 + 1) * 0.125;
  r.customer =
      std::string(pick(kFirstNames, h >> 32)) + " " + std::string(pick(kLastNames, h >> 40));
  // A row whose h2 is divisible by 8 gets a NULL note. The other rows get 1 to 24 words, or an
  // empty note when h2 % 97 is 1.
  if (h2 % 8 != 0) {
    std::string note;
    if (h2 % 97 != 1) {  // now and then an empty note, which is not NULL
      const int words = toInt(1 + (h2 >> 8) % 24);
      std::uint64_t w = h3;
      for (int i = 0; i < words; ++i) {
        w = mix(w);
        if (i > 0) {
          note += ' ';
        }
        note += pick(kWords, w);
      }
    }
    r.note = std::move(note);
  }
  // The 3653 days from 2015-01-01 cover 2015 through 2024, three leap days included. createdDay
  // lies 0 to 2 days earlier, and createdSecond falls in 0..86399.
  r.orderDay = DayOfDate(2015, 1, 1) + toInt((h2 >> 16) % 3653);
  r.createdDay = r.orderDay - toInt((h2 >> 32) % 3);
  r.createdSecond = toInt((h2 >> 40) % 86'400);
  // The token takes h3's eight bytes and then h4's, lowest byte first.
  for (std::size_t i = 0; i < 8; ++i) {
    r.token[i] = static_cast<unsigned char>(h3 >> (8 * i));
    r.token[i + 8] = static_cast<unsigned char>(h4 >> (8 * i));
  }
  return r;
}

std::string AmountText(std::int64_t cents) {
  // The sign is written apart from the magnitude so that amounts under one unit keep it: -5 gives
  // -0.05, and -1205 gives -12.05.
  const std::int64_t a = cents < 0 ? -cents : cents;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%lld.%02lld", cents < 0 ? "-" : "",
                static_cast<long long>(a / 100), static_cast<long long>(a % 100));
  return buf;
}

std::string WeightText(double weight) {
  char buf[32];
  // to_chars without a precision gives the shortest text that reads back to the same double, such
  // as 0.375.
  const auto result = std::to_chars(std::begin(buf), std::end(buf), weight);
  return std::string(buf, result.ptr);
}

std::string DateText(std::int32_t day) {
  const CivilDate d = DateOfDay(day);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

std::string DateTimeText(std::int32_t day, std::int32_t second) {
  char buf[48];
  // Second 25509 gives 7 hours, 425 % 60 = 5 minutes and 9 seconds, so 07:05:09 follows the date.
  std::snprintf(buf, sizeof buf, " %02d:%02d:%02d", second / 3600, second / 60 % 60, second % 60);
  return DateText(day) + buf;
}

std::int64_t DataBytes(const OrderRow& r) {
  // The digit count includes a minus sign, matching the to_string text used by the load file and
  // the literals.
  auto digits = [](std::int64_t v) {
    char buf[24];
    return static_cast<std::int64_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
  };
  return digits(r.id) + digits(r.customerId) + digits(r.quantity) +
         static_cast<std::int64_t>(
             AmountText(r.amountCents).size() + WeightText(r.weight).size() + r.customer.size() +
             (r.note ? r.note->size() : 0) + DateText(r.orderDay).size() +
             DateTimeText(r.createdDay, r.createdSecond).size() + r.token.size());
}

std::int64_t CharacterCount(const std::string& utf8) {
  std::int64_t n = 0;
  for (const char c : utf8) {
    // Counts each byte that is not a UTF-8 continuation byte (10xxxxxx): Zoë is 4 bytes and 3
    // characters.
    if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
      ++n;
    }
  }
  return n;
}

}  // namespace bench
