/*
 * Turns Firebird character-set numbers into names and widths, and converts text in those sets to
 * UTF-8. A static table gives each id its name, its most bytes per character and its glibc iconv
 * name; sets with no iconv name pass through unchanged. Single-byte sets decode through a
 * 256-entry table of UTF-8 strings, built once per set under a mutex and shared after that.
 * Multi-byte sets go through an iconv descriptor cached per thread. Anything iconv cannot convert,
 * and any unknown set, falls back to Latin-1, where each byte becomes the code point of the same
 * value.
 */
#include "ado/firebird/FirebirdCharsets.h"

#include <iconv.h>

#include <array>
#include <cerrno>
#include <map>
#include <memory>
#include <mutex>

namespace ado::detail {
namespace {

struct Entry {
  int id;
  const char* name;
  int bytes;
  const char* iconvName;
};

// Marks the sets that no iconv call converts: their bytes go out as they came in.
constexpr const char* kPass = nullptr;

constexpr Entry kCharsets[] = {
    {0, "NONE", 1, kPass},
    {1, "OCTETS", 1, kPass},
    {2, "ASCII", 1, "ASCII"},
    {3, "UNICODE_FSS", 3, kPass},
    {4, "UTF8", 4, kPass},
    {5, "SJIS_0208", 2, "SHIFT_JIS"},
    {6, "EUCJ_0208", 2, "EUC-JP"},
    {9, "DOS737", 1, "CP737"},
    {10, "DOS437", 1, "CP437"},
    {11, "DOS850", 1, "CP850"},
    {12, "DOS865", 1, "CP865"},
    {13, "DOS860", 1, "CP860"},
    {14, "DOS863", 1, "CP863"},
    {15, "DOS775", 1, "CP775"},
    {16, "DOS858", 1, "CP858"},
    {17, "DOS862", 1, "CP862"},
    {18, "DOS864", 1, "CP864"},
    {19, "NEXT", 1, "ISO-8859-1"},  // glibc knows no NeXTSTEP encoding
    {21, "ISO8859_1", 1, "ISO-8859-1"},
    {22, "ISO8859_2", 1, "ISO-8859-2"},
    {23, "ISO8859_3", 1, "ISO-8859-3"},
    {34, "ISO8859_4", 1, "ISO-8859-4"},
    {35, "ISO8859_5", 1, "ISO-8859-5"},
    {36, "ISO8859_6", 1, "ISO-8859-6"},
    {37, "ISO8859_7", 1, "ISO-8859-7"},
    {38, "ISO8859_8", 1, "ISO-8859-8"},
    {39, "ISO8859_9", 1, "ISO-8859-9"},
    {40, "ISO8859_13", 1, "ISO-8859-13"},
    {44, "KSC_5601", 2, "CP949"},
    {45, "DOS852", 1, "CP852"},
    {46, "DOS857", 1, "CP857"},
    {47, "DOS861", 1, "CP861"},
    {48, "DOS866", 1, "CP866"},
    {49, "DOS869", 1, "CP869"},
    {50, "CYRL", 1, "CP866"},
    {51, "WIN1250", 1, "CP1250"},
    {52, "WIN1251", 1, "CP1251"},
    {53, "WIN1252", 1, "CP1252"},
    {54, "WIN1253", 1, "CP1253"},
    {55, "WIN1254", 1, "CP1254"},
    {56, "BIG_5", 2, "BIG5"},
    {57, "GB_2312", 2, "GB2312"},
    {58, "WIN1255", 1, "CP1255"},
    {59, "WIN1256", 1, "CP1256"},
    {60, "WIN1257", 1, "CP1257"},
    {63, "KOI8R", 1, "KOI8-R"},
    {64, "KOI8U", 1, "KOI8-U"},
    {65, "WIN1258", 1, "CP1258"},
    {66, "TIS620", 1, "TIS-620"},
    {67, "GBK", 2, "GBK"},
    {68, "CP943C", 2, "IBM943"},
    {69, "GB18030", 4, "GB18030"},
};

// A linear search over the table; an id not in it gives nullptr.
const Entry* find(int id) {
  for (const Entry& e : kCharsets) {
    if (e.id == id) {
      return &e;
    }
  }
  return nullptr;
}

// Encodes the byte as the code point of the same value: below 0x80 it stays one byte, otherwise it
// becomes two, so 0xE9 becomes 0xC3 0xA9.
void appendLatin1(std::string& out, unsigned char byte) {
  if (byte < 0x80) {
    out += static_cast<char>(byte);
  } else {
    out += static_cast<char>(0xC0 | (byte >> 6));
    out += static_cast<char>(0x80 | (byte & 0x3F));
  }
}

struct IconvCloser {
  void operator()(void* cd) const { iconv_close(static_cast<iconv_t>(cd)); }
};
// One conversion descriptor; (iconv_t)-1 when glibc does not know the name.
using Converter = std::unique_ptr<void, IconvCloser>;

Converter openConverter(const char* from) {
  iconv_t cd = iconv_open("UTF-8", from);
  // A failed iconv_open yields an empty Converter, so callers test it for null.
  return Converter(cd == reinterpret_cast<iconv_t>(-1) ? nullptr : cd);
}

// Converts with `cd`; what it cannot convert goes over byte by byte as Latin-1.
std::string convert(iconv_t cd, const std::string& in) {
  std::string out;
  out.reserve(in.size() + in.size() / 2);
  // Resets the shift state first, because a cached descriptor is reused from call to call.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  char* src = const_cast<char*>(in.data());
  size_t left = in.size();
  char buffer[4096];
  while (left > 0) {
    char* dst = buffer;
    size_t room = sizeof buffer;
    const size_t rc = iconv(cd, &src, &left, &dst, &room);
    // Output written before iconv stopped is kept, whether it finished, ran out of room or met a
    // bad sequence.
    out.append(buffer, static_cast<size_t>(dst - buffer));
    // E2BIG only means the 4096-byte buffer filled up: the loop drains it and carries on from
    // `src`.
    if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
      // EILSEQ or EINVAL: an undefined or cut-off sequence at `src`.
      appendLatin1(out, static_cast<unsigned char>(*src));
      ++src;
      --left;
      // The state is reset after skipping the byte, so the next sequence starts fresh.
      iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
  }
  return out;
}

// A single-byte character set, as the UTF-8 text of each of its bytes.
using ByteTable = std::array<std::string, 256>;

// Runs each byte value through convert() on its own, so a byte the set leaves undefined gets its
// Latin-1 form.
ByteTable byteTable(iconv_t cd) {
  ByteTable table;
  for (int b = 0; b < 256; ++b) {
    table[static_cast<size_t>(b)] = convert(cd, std::string(1, static_cast<char>(b)));
  }
  return table;
}

// Decoders are made once per character set and kept: byte tables are shared
// (read-only once built); iconv descriptors keep state, so each thread has its own.
const ByteTable* sharedByteTable(const Entry& e) {
  static std::mutex mutex;
  static std::map<int, std::unique_ptr<ByteTable>> tables;
  std::lock_guard<std::mutex> lock(mutex);
  auto it = tables.find(e.id);
  // A set whose iconv name glibc rejects is stored as a null table, so later calls never retry
  // iconv_open and go straight to Latin-1.
  if (it == tables.end()) {
    Converter cd = openConverter(e.iconvName);
    std::unique_ptr<ByteTable> table;
    if (cd) {
      table = std::make_unique<ByteTable>(byteTable(static_cast<iconv_t>(cd.get())));
    }
    it = tables.emplace(e.id, std::move(table)).first;
  }
  return it->second.get();
}

iconv_t threadConverter(const Entry& e) {
  // Each thread opens its own descriptor per set, because iconv keeps state between calls. A
  // failed open is cached here too, as null.
  thread_local std::map<int, Converter> converters;
  auto it = converters.find(e.id);
  if (it == converters.end()) {
    it = converters.emplace(e.id, openConverter(e.iconvName)).first;
  }
  return static_cast<iconv_t>(it->second.get());
}

std::string latin1(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char c : bytes) {
    appendLatin1(out, c);
  }
  return out;
}

}  // namespace

FirebirdCharset firebirdCharset(int id) {
  if (const Entry* e = find(id)) {
    return {e->name, e->bytes, e->iconvName};
  }
  // An unknown id gets a name such as "#99", one byte per character, and ISO-8859-1 as its iconv
  // name.
  return {"#" + std::to_string(id), 1, "ISO-8859-1"};
}

std::string firebirdTextToUtf8(int charsetId, std::string bytes) {
  const Entry* e = find(charsetId);
  if (e == nullptr) {
    return latin1(bytes);
  }
  // NONE, OCTETS, UNICODE_FSS and UTF8 come back untouched.
  if (e->iconvName == kPass) {
    return bytes;
  }
  // Single-byte sets use the shared table: each input byte appends its UTF-8 text, with a quarter
  // more room reserved for bytes that grow.
  if (e->bytes == 1) {
    const ByteTable* table = sharedByteTable(*e);
    if (table == nullptr) {
      return latin1(bytes);
    }
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 4);
    for (unsigned char c : bytes) {
      out += (*table)[c];
    }
    return out;
  }
  iconv_t cd = threadConverter(*e);
  // Multi-byte sets convert through this thread's descriptor, or fall back to Latin-1 byte by byte
  // when glibc could not open one.
  return cd != nullptr ? convert(cd, bytes) : latin1(bytes);
}

}  // namespace ado::detail
