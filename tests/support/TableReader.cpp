/*
 * Reads a query's whole result into memory and renders values as exact text for comparisons.
 * readTable opens a connection of its own and takes the field descriptions once. It then copies
 * every row's values in field order and closes the recordset and the connection before returning.
 * describeValue maps each alternative of the value variant to a tagged string, using the helpers
 * below.
 */
#include "support/TableReader.h"

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "ado/Connection.h"
#include "ado/Recordset.h"

namespace testing_support {

size_t TableData::column(const std::string& name) const {
  for (size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].name == name) {
      return i;
    }
  }
  // Names are compared exactly, and when two columns share a name the first one wins.
  throw std::runtime_error("no column " + name);
}

TableData readTable(const std::string& connectionString, const std::string& sql) {
  ado::Connection c;
  c.Open(connectionString);
  auto rs = c.Execute(sql);
  TableData t;
  for (int j = 0; j < rs->Fields().count(); ++j) {
    t.fields.push_back(rs->Fields()[j].info());
  }
  while (!rs->Eof()) {
    std::vector<ado::Value> row;
    for (int j = 0; j < rs->Fields().count(); ++j) {
      row.push_back(rs->Fields()[j].Value());
    }
    t.rows.push_back(std::move(row));
    rs->MoveNext();
  }
  rs->Close();
  c.Close();
  return t;
}

namespace {

// "-0012.500" -> "-12.5"; integers as they are.
std::string canonicalNumber(std::string s) {
  // The minus sign is set aside so the zeros can be trimmed. "-0.000" trims to "0" and loses its
  // sign, ".5" gets a leading zero as "0.5", and "007" becomes "7".
  bool negative = !s.empty() && s[0] == '-';
  if (negative) {
    s.erase(0, 1);
  }
  const size_t point = s.find('.');
  std::string whole = s.substr(0, point);
  std::string fraction = point == std::string::npos ? "" : s.substr(point + 1);
  while (whole.size() > 1 && whole[0] == '0') {
    whole.erase(0, 1);
  }
  while (!fraction.empty() && fraction.back() == '0') {
    fraction.pop_back();
  }
  if (whole.empty()) {
    whole = "0";
  }
  std::string out = whole + (fraction.empty() ? "" : "." + fraction);
  return (negative && out != "0" ? "-" : "") + out;
}

std::string hex(const std::string& bytes) {
  std::string out;
  // Two hex digits plus the terminating null fit in four bytes.
  char buf[4];
  for (unsigned char c : bytes) {
    std::snprintf(buf, sizeof buf, "%02X", c);
    out += buf;
  }
  return out;
}

// Shows the value's bytes in memory order, so two floats that print alike but differ in any bit
// still describe differently.
template <class T>
std::string bits(T v) {
  unsigned char raw[sizeof v];
  std::memcpy(raw, &v, sizeof v);
  std::string s(reinterpret_cast<const char*>(raw), sizeof v);
  return hex(s);
}

}  // namespace

std::string describeValue(const ado::Value& v) {
  struct Visitor {
    std::string operator()(const ado::Null&) const { return "NULL"; }
    std::string operator()(bool b) const { return b ? "bool:true" : "bool:false"; }
    // Signed, unsigned and decimal values share the "num:" tag, so 12 as an integer and "12.0" as
    // a decimal describe alike.
    std::string operator()(std::int64_t n) const { return "num:" + std::to_string(n); }
    std::string operator()(std::uint64_t n) const { return "num:" + std::to_string(n); }
    std::string operator()(float f) const { return "float:" + ado::toText(f) + "/" + bits(f); }
    std::string operator()(double d) const { return "double:" + ado::toText(d) + "/" + bits(d); }
    std::string operator()(const ado::Decimal& d) const { return "num:" + canonicalNumber(d.text); }
    std::string operator()(const ado::Text& t) const { return "text:" + t.bytes; }
    std::string operator()(const ado::Bytes& b) const { return "bytes:" + hex(b.bytes); }
    std::string operator()(const ado::Date& d) const { return "date:" + ado::toText(d); }
    std::string operator()(const ado::Time& t) const { return "time:" + ado::toText(t); }
    std::string operator()(const ado::DateTime& dt) const { return "datetime:" + ado::toText(dt); }
  };
  return std::visit(Visitor{}, v);
}

}  // namespace testing_support
