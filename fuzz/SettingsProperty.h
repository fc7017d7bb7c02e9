#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace fuzz {

// One case for the settings store, from the fuzzer's bytes: a store file of
// any bytes, one of the login keys, and a value for it as a login field
// holds one (any well-formed text).
struct SettingsCase {
  int key = 0;  // index into the keys the setup window saves
  QString value;
  std::string file;
};
SettingsCase ReadSettingsCase(std::string_view bytes);

// The file is read without a crash. The value, saved over that file, is read
// back exactly, by a reader that starts from the file alone as the next run of
// the program does; every other login key reads as it did before; the store
// stays owner-only. Nobody is told anything, unless the file was one Qt will
// not write over: then it is kept beside the store, byte for byte and owner
// only, and the user is told once where.
//
// The store files go where the settings store puts them (XDG_CONFIG_HOME),
// under application names of the case's own, and are removed after. Empty
// when the case holds, else what went wrong.
std::string CheckSettings(const SettingsCase& c);

}  // namespace fuzz
