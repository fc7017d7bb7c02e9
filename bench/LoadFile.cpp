/*
 * Writes the benchmark rows as a LOAD DATA input file and builds the statement that reads it.
 * WriteLoadFile generates each row with MakeOrderRow and escapes its text and token fields. It
 * returns the DataBytes total, not the file's size. LoadDataStatement lists the columns in the
 * same order in which the file's fields are written.
 */
#include "LoadFile.h"

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "OrderRows.h"
#include "Shape.h"

namespace bench {
namespace {

// Backslash, tab, newline and NUL are escaped so that a value can contain the field and line
// separators; the token's raw bytes can be any of them.
void appendEscaped(std::string& out, std::string_view bytes) {
  for (const char c : bytes) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\0':
        out += "\\0";
        break;
      default:
        out += c;
    }
  }
}

}  // namespace

std::int64_t WriteLoadFile(const std::string& path, std::int64_t rows) {
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"),
                                                       &std::fclose);
  if (!file) {
    throw std::runtime_error("cannot write " + path);
  }
  // This total counts value bytes as DataBytes defines them, without tabs, escapes or newlines.
  std::int64_t bytes = 0;
  std::string line;
  for (std::int64_t n = 1; n <= rows; ++n) {
    const OrderRow r = MakeOrderRow(n);
    bytes += DataBytes(r);
    line.clear();
    line += std::to_string(r.id) + '\t' + std::to_string(r.customerId) + '\t' +
            std::to_string(r.quantity) + '\t' + AmountText(r.amountCents) + '\t' +
            WeightText(r.weight) + '\t';
    appendEscaped(line, r.customer);
    line += '\t';
    if (r.note) {
      appendEscaped(line, *r.note);
    } else {
      // An absent note is written as \N, while an empty note writes nothing, so the two stay apart
      // when loaded.
      line += "\\N";
    }
    line += '\t' + DateText(r.orderDay) + '\t' + DateTimeText(r.createdDay, r.createdSecond) + '\t';
    appendEscaped(line,
                  std::string_view(reinterpret_cast<const char*>(r.token.data()), r.token.size()));
    line += '\n';
    if (std::fwrite(line.data(), 1, line.size(), file.get()) != line.size()) {
      throw std::runtime_error("cannot write " + path);
    }
  }
  // The flush is checked so that a buffered write that fails is reported instead of being lost at
  // close.
  if (std::fflush(file.get()) != 0) {
    throw std::runtime_error("cannot write " + path);
  }
  return bytes;
}

std::string LoadDataStatement(std::string_view table, const std::string& path) {
  std::string quotedPath;
  for (const char c : path) {
    // Backslash and apostrophe get a backslash before them so the path survives inside the quoted
    // literal: a\b becomes a\\b.
    if (c == '\\' || c == '\'') {
      quotedPath += '\\';
    }
    quotedPath += c;
  }
  // CHARACTER SET binary: the file's bytes go in unconverted, UTF-8 text into
  // the text columns and the token's raw bytes into VARBINARY.
  return "LOAD DATA LOCAL INFILE '" + quotedPath + "' INTO TABLE `" + std::string(table) +
         "` CHARACTER SET binary (" + ColumnList() + ")";
}

}  // namespace bench
