#pragma once

#include <string>

namespace ado::detail {

struct FirebirdCharset {
  std::string name;      // "UTF8", "WIN1252", ... or "#<id>" when unknown
  int bytesPerChar = 1;  // the most bytes one character takes
};

// Firebird's character-set numbers as the server reports them.
FirebirdCharset firebirdCharset(int id);

}  // namespace ado::detail
