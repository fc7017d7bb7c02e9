#pragma once

#include <string>

namespace ado::detail {

struct FirebirdCharset {
  std::string name;       // "UTF8", "WIN1252", ... or "#<id>" when unknown
  int bytesPerChar = 1;   // the most bytes one character takes
  const char* iconvName;  // glibc's name for it; nullptr: passed through as it is
};

// Firebird's character-set numbers as the server reports them.
FirebirdCharset firebirdCharset(int id);

// Text in the character set `id`, as UTF-8. UTF8 and UNICODE_FSS pass
// through, and so do NONE and OCTETS, whose bytes mean no characters. A byte
// (or sequence) the character set does not define is taken as Latin-1 would
// take it (0x81 becomes U+0081): the text still reads, and nothing is lost.
std::string firebirdTextToUtf8(int charsetId, std::string bytes);

}  // namespace ado::detail
