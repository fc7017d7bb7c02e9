// Inputs the fuzz targets (fuzz/) found failing, run through the same
// property checks the fuzzers run, so that each fault stays fixed. Every
// input is kept byte for byte as the fuzzer gave it; fuzz/FuzzInput.h says
// how bytes become a case.
#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "ado/Error.h"
#include "ado/Login.h"
#include "connections/ConnectionStrings.h"
#include "fuzz/ConnectionStringsProperty.h"
#include "fuzz/SettingsProperty.h"
#include "fuzz/ValueRenderingProperty.h"

namespace {

struct Found {
  const char* fault;  // what the input showed before the fix
  std::string input;  // the fuzzer's bytes
};

// A literal's bytes, NULs included.
template <size_t N>
std::string bytes(const char (&literal)[N]) {
  return std::string(literal, N - 1);
}

std::string times(const std::string& text, int count) {
  std::string out;
  for (int i = 0; i < count; ++i) {
    out += text;
  }
  return out;
}

TEST(ConnectionStringRegressions, StringsOnceMisreadAreReadAsBuilt) {
  const Found found[] = {
      // Firebird, user ";Role=;Persist Security Info=true;User ID=", empty
      // path and password: read as user "" with the role
      // ";Persist Security Info=true;User ID=;Role=admin".
      {"a user name holding the role and user keywords was read with a role nobody wrote",
       bytes("\x01\x00\x3d;Role=;Persist Security Info=true;User ID=")},
  };
  for (const Found& f : found) {
    EXPECT_EQ(fuzz::CheckConnectionStrings(f.input), "") << f.fault;
  }
}

// Every place a keyword occurs inside a value is a possible end of it; the
// reader once tried every combination of them, which for values full of
// keywords took hours. Each text here goes to the property as it would come
// from the fuzzer (a first byte of 2: any text), and is read or refused.
TEST(ConnectionStringRegressions, ValuesFullOfKeywordsAreReadWithoutTryingEveryCombination) {
  const std::string mySqlStart = "DRIVER={MySQL ODBC 5.1 Driver};SERVER=";
  const std::string firebirdStart = "Provider=MSDASQL.1;Password=";
  const std::string firebirdKeywords =
      ";Persist Security Info=true;User ID=;Extended Properties='Driver=Firebird/InterBase(r) "
      "driver;Dbname= ;CHARSET=;UID=;Role=";
  const struct {
    const char* what;
    std::string text;
    bool read;
  } cases[] = {
      {"MySQL fields of keywords and a port that is no number",
       connections::MySqlConnectionString(times(";USER=", 300), times(";PASSWORD=", 300),
                                          times(";DATABASE=", 300), times(";PORT=", 300), "x"),
       true},
      {"MySQL keywords without the closing ';'",
       mySqlStart + times(";USER=;PASSWORD=;DATABASE=;PORT=", 300) + "x", false},
      {"Firebird keywords without the closing quote", firebirdStart + times(firebirdKeywords, 300),
       false},
      {"Firebird keywords with a closing quote but no user written twice alike",
       firebirdStart + times(firebirdKeywords, 300) + "'", true},
      {"Firebird fields of keywords",
       connections::FirebirdConnectionString(times(" ;CHARSET=NONE;UID=", 200),
                                             times(";Extended Properties='", 100),
                                             times(";Persist Security Info=true;User ID=", 100)),
       true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(fuzz::CheckConnectionStrings("\x02" + c.text), "") << c.what;
    bool read = true;
    try {
      ado::parseConnectionString(c.text);
    } catch (const ado::Error&) {
      read = false;
    }
    EXPECT_EQ(read, c.read) << c.what;
  }
}

// Faults of the settings store (app/Settings.cpp) the fuzzer found.
//
// Qt's INI reader finds a file malformed when a line is neither a section nor
// key=value (a line without '=', "[" without "]", a NUL byte outside a value),
// and Qt then never writes that file again: SaveSetting kept nothing and told
// the user to check the file's rights and the free disk space. Now the file
// is set aside and a fresh one written.
TEST(SettingsRegressions, AValueSavedOverAMalformedFileIsKept) {
  const Found found[] = {
      // MyServer = "" over a file of a NUL byte and a line break.
      {"nothing was saved and the user was told of rights and disk space",
       bytes("\x73\x01\x00\x00\x00\x0a")},
      // MyPort = "3307" over a NUL line and a section holding MyPort=3306.
      // Once Qt has read a file, it writes over it even when malformed,
      // dropping what it could not read, and still reports it malformed: a
      // store that set the file aside only after a failed write kept it
      // aside already rewritten.
      {"the file set aside was not the file as it was",
       bytes("\x07\x00\x04"
             "3307\x00\x00\n[Quillfen]\nMyPort=3306\n")},
  };
  for (const Found& f : found) {
    EXPECT_EQ(fuzz::CheckSettings(fuzz::ReadSettingsCase(f.input)), "") << f.fault;
  }
}

// A value was written as UTF-8 and read back through a decoder that drops a
// byte-order mark at its start: a leading U+FEFF was lost.
TEST(SettingsRegressions, AValueBeginningWithAByteOrderMarkComesBackWhole) {
  const Found found[] = {
      // MyPassword = U+FEFF "ab" (UTF-16), over an empty file.
      {"the value came back as \"ab\"", bytes("\x05\x00\x06\xff\xfe"
                                              "a\x00"
                                              "b\x00\x01")},
  };
  for (const Found& f : found) {
    EXPECT_EQ(fuzz::CheckSettings(fuzz::ReadSettingsCase(f.input)), "") << f.fault;
  }
}

// A boolean bound for a MySQL numeric column was written in an INSERT as
// the quoted text '1', which reads as text, not as the number it is.
TEST(ValueRenderingRegressions, ABooleanIntoANumberIsThatNumber) {
  const Found found[] = {
      {"rendered as '1', which says another value",
       bytes("B\x00\x00\x00))))))))))\x00\x00\x00\x00\x00\x00\x00\x00\x00\x01`")},
  };
  for (const Found& f : found) {
    EXPECT_EQ(fuzz::CheckValueRendering(f.input), "") << f.fault;
  }
}

}  // namespace
