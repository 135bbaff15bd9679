// Loading the screen's bitmap fonts from Debian's console fonts.
#include "runtime/fonts.h"

#ifndef __EMSCRIPTEN__
#include <zlib.h>
#endif

#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "runtime/cp437.h"

namespace pp {
namespace {

// Turns two PSF console fonts into tables indexed by code page 437 character. readFontFile fetches
// the bytes, parsePsf splits them into glyph rows and a map from code point to glyph, and
// mapGlyphs copies the glyphs that the screen needs. readFontTables then fills the gaps of each
// size from the other. The first failure ends the loading, and its text is kept with the tables
// for every later loadFonts call.
constexpr const char* kFont8Path = PP_FONT_FOLDER "/Uni2-VGA8" PP_FONT_SUFFIX;
constexpr const char* kFont16Path = PP_FONT_FOLDER "/Uni2-VGA16" PP_FONT_SUFFIX;

// The glyphs lie end to end, number n starting at n * glyph_bytes. The map keeps the first glyph
// listed for a code point, as emplace leaves an existing entry alone.
struct PsfFont {
  int height = 0;
  int glyph_bytes = 0;
  std::vector<std::uint8_t> glyphs;
  std::map<char32_t, int> by_code_point;
};

#ifdef __EMSCRIPTEN__
// The web build carries the fonts unpacked.
bool readFontFile(const char* path, std::vector<std::uint8_t>& out) {
  std::FILE* file = std::fopen(path, "rb");
  if (file == nullptr) return false;
  std::uint8_t buffer[16384];
  std::size_t n = 0;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  // fread gives 0 both at the end and on an error; ferror tells them apart.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok && !out.empty();
}
#else
bool readFontFile(const char* path, std::vector<std::uint8_t>& out) {
  // gzopen also reads files that are not compressed, so PP_FONT_SUFFIX may name either kind.
  gzFile file = gzopen(path, "rb");
  if (file == nullptr) return false;
  std::uint8_t buffer[16384];
  int n = 0;
  while ((n = gzread(file, buffer, sizeof buffer)) > 0) out.insert(out.end(), buffer, buffer + n);
  // gzread ends with 0 at the end of the file and a negative number on an error.
  const bool ok = n == 0;
  gzclose(file);
  return ok && !out.empty();
}
#endif

// Lowest byte first: 72 B5 4A 86 gives 0x864AB572. The caller must make sure that four bytes are
// there. The last byte is widened before its shift, as it could reach the sign bit of an int.
std::uint32_t le32(const std::vector<std::uint8_t>& d, std::size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<std::uint32_t>(d[at + 3]) << 24;
}

// PSF1 table: per glyph, 16-bit code points, 0xFFFE starts a sequence,
// 0xFFFF ends the glyph.
void readPsf1Table(const std::vector<std::uint8_t>& d, std::size_t at, int count, PsfFont& font) {
  for (int glyph = 0; glyph < count && at + 1 < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at + 1 < d.size()) {
      const char32_t cp = d[at] | d[at + 1] << 8;
      // Stepping on before the tests leaves the position behind the end mark, where the next
      // glyph's entries begin.
      at += 2;
      if (cp == 0xFFFF) break;
      if (cp == 0xFFFE) in_sequence = true;
      // Once a sequence starts, the rest of the glyph's entries are passed over: they are
      // combinations, not single characters.
      if (!in_sequence) font.by_code_point.emplace(cp, glyph);
    }
  }
}

// PSF2 table: per glyph, UTF-8 code points, 0xFE starts a sequence, 0xFF
// ends the glyph.
void readPsf2Table(const std::vector<std::uint8_t>& d, std::size_t at, int count, PsfFont& font) {
  for (int glyph = 0; glyph < count && at < d.size(); ++glyph) {
    bool in_sequence = false;
    while (at < d.size() && d[at] != 0xFF) {
      if (d[at] == 0xFE) {
        in_sequence = true;
        ++at;
        continue;
      }
      const std::uint8_t lead = d[at];
      // The lead byte tells how many bytes follow. E2 82 AC has two: E2 keeps its low four bits,
      // 2, and six bits from each of the others make 0x20AC.
      const int extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
      char32_t cp = extra == 0 ? lead : lead & (0x3F >> extra);
      for (int k = 1; k <= extra && at + k < d.size(); ++k) cp = cp << 6 | (d[at + k] & 0x3F);
      at += 1 + extra;
      if (!in_sequence) font.by_code_point.emplace(cp, glyph);
    }
    // Steps over the end mark to the next glyph.
    ++at;
  }
}

bool parsePsf(const std::vector<std::uint8_t>& d, PsfFont& font) {
  if (d.size() > 4 && d[0] == 0x36 && d[1] == 0x04) {
    const int count = (d[2] & 0x01) ? 512 : 256;
    font.height = d[3];
    font.glyph_bytes = d[3];
    // 256 glyphs of 16 rows end at 4 + 4096 = 4100, where the Unicode table starts if there is
    // one.
    const std::size_t end = 4 + static_cast<std::size_t>(count) * font.glyph_bytes;
    if (d.size() < end) return false;
    font.glyphs.assign(d.begin() + 4, d.begin() + static_cast<long>(end));
    if (d[2] & 0x02) readPsf1Table(d, end, count, font);
    return true;
  }
  // The header fields read below reach up to byte 31, hence the size test before them.
  if (d.size() > 32 && le32(d, 0) == 0x864AB572) {
    const std::uint32_t header = le32(d, 8), flags = le32(d, 12), count = le32(d, 16);
    font.glyph_bytes = static_cast<int>(le32(d, 20));
    font.height = static_cast<int>(le32(d, 24));
    // At a width of 8 pixels a row is exactly one byte, which mapGlyphs and the font tables count
    // on.
    if (le32(d, 28) != 8 || count > 4096) return false;
    const std::size_t end = header + static_cast<std::size_t>(count) * font.glyph_bytes;
    if (d.size() < end) return false;
    font.glyphs.assign(d.begin() + header, d.begin() + static_cast<long>(end));
    if (flags & 1) readPsf2Table(d, end, static_cast<int>(count), font);
    return true;
  }
  return false;
}

bool loadPsf(const char* path, int height, PsfFont& font, std::string* error) {
  std::vector<std::uint8_t> data;
  if (!readFontFile(path, data)) {
    *error = std::string("cannot read the font file ") + path +
             " (install the Debian package console-setup-linux)";
    return false;
  }
  // A font with no Unicode table gets through parsePsf but is refused here, since mapGlyphs would
  // find no character in it.
  if (!parsePsf(data, font) || font.height != height || font.by_code_point.empty()) {
    *error = std::string("the font file ") + path + " is not an 8-pixel-wide console font of " +
             std::to_string(height) + " rows with a Unicode table";
    return false;
  }
  return true;
}

// Copies the glyph of every code page 437 character; `found` is false where
// the font has none.
void mapGlyphs(const PsfFont& font, std::uint8_t* table, int height, bool* found) {
  for (int code = 0; code < 256; ++code) {
    std::memset(table + code * height, 0, height);
    // Character 0 is blank by intent and counts as found, so the other font does not fill it in.
    found[code] = code == 0;
    if (code == 0) continue;
    const auto it = font.by_code_point.find(cp437ToUnicode(static_cast<std::uint8_t>(code)));
    if (it == font.by_code_point.end()) continue;
    // In a font of 16 bytes a glyph, glyph 65 starts at byte 1040.
    std::memcpy(table + code * height, font.glyphs.data() + it->second * font.glyph_bytes, height);
    found[code] = true;
  }
}

struct FontTables {
  std::uint8_t font8[256][8] = {};
  std::uint8_t font16[256][16] = {};
  std::string error;  // empty when both fonts were read
};

FontTables readFontTables() {
  FontTables tables;
  PsfFont small, large;
  // The second font is not tried after the first fails, so the error names the one that failed
  // first.
  if (!loadPsf(kFont8Path, 8, small, &tables.error) ||
      !loadPsf(kFont16Path, 16, large, &tables.error))
    return tables;
  bool found8[256], found16[256];
  mapGlyphs(small, &tables.font8[0][0], 8, found8);
  mapGlyphs(large, &tables.font16[0][0], 16, found16);
  for (int code = 0; code < 256; ++code) {
    // The 8-row font lacks a few characters (the triple bar); the rows of the
    // 16-row glyph taken in pairs stand in, and doubled rows the other way.
    if (!found8[code] && found16[code])
      for (int row = 0; row < 8; ++row)
        tables.font8[code][row] = tables.font16[code][row * 2] | tables.font16[code][row * 2 + 1];
    // Row 5 here is row 2 of the small glyph. The found flags stay as mapGlyphs set them, so a
    // character that both fonts lack remains blank.
    if (!found16[code] && found8[code])
      for (int row = 0; row < 16; ++row) tables.font16[code][row] = tables.font8[code][row / 2];
  }
  return tables;
}

}  // namespace

bool loadFonts(std::uint8_t font8[256][8], std::uint8_t font16[256][16], std::string* error) {
  // Read once per process: the tests make many consoles, from several threads.
  static const FontTables tables = readFontTables();
  // The caller's arrays are left untouched on a failure.
  if (!tables.error.empty()) {
    *error = tables.error;
    return false;
  }
  // The sizes come from the members, because array parameters are pointers and sizeof font8 would
  // give a pointer's size.
  std::memcpy(font8, tables.font8, sizeof tables.font8);
  std::memcpy(font16, tables.font16, sizeof tables.font16);
  return true;
}

}  // namespace pp
