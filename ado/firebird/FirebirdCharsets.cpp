#include "ado/firebird/FirebirdCharsets.h"

namespace ado::detail {

FirebirdCharset firebirdCharset(int id) {
  struct Entry {
    int id;
    const char* name;
    int bytes;
  };
  static constexpr Entry kCharsets[] = {
      {0, "NONE", 1},       {1, "OCTETS", 1},     {2, "ASCII", 1},      {3, "UNICODE_FSS", 3},
      {4, "UTF8", 4},       {5, "SJIS_0208", 2},  {6, "EUCJ_0208", 2},  {9, "DOS737", 1},
      {10, "DOS437", 1},    {11, "DOS850", 1},    {12, "DOS865", 1},    {13, "DOS860", 1},
      {14, "DOS863", 1},    {15, "DOS775", 1},    {16, "DOS858", 1},    {17, "DOS862", 1},
      {18, "DOS864", 1},    {19, "NEXT", 1},      {21, "ISO8859_1", 1}, {22, "ISO8859_2", 1},
      {23, "ISO8859_3", 1}, {34, "ISO8859_4", 1}, {35, "ISO8859_5", 1}, {36, "ISO8859_6", 1},
      {37, "ISO8859_7", 1}, {38, "ISO8859_8", 1}, {39, "ISO8859_9", 1}, {40, "ISO8859_13", 1},
      {44, "KSC_5601", 2},  {45, "DOS852", 1},    {46, "DOS857", 1},    {47, "DOS861", 1},
      {48, "DOS866", 1},    {49, "DOS869", 1},    {50, "CYRL", 1},      {51, "WIN1250", 1},
      {52, "WIN1251", 1},   {53, "WIN1252", 1},   {54, "WIN1253", 1},   {55, "WIN1254", 1},
      {56, "BIG_5", 2},     {57, "GB_2312", 2},   {58, "WIN1255", 1},   {59, "WIN1256", 1},
      {60, "WIN1257", 1},   {63, "KOI8R", 1},     {64, "KOI8U", 1},     {65, "WIN1258", 1},
      {66, "TIS620", 1},    {67, "GBK", 2},       {68, "CP943C", 2},    {69, "GB18030", 4},
  };
  for (const Entry& e : kCharsets) {
    if (e.id == id) {
      return {e.name, e.bytes};
    }
  }
  return {"#" + std::to_string(id), 1};
}

}  // namespace ado::detail
