// The FreeType text layer: the Latin label face and a Japanese face for Shift-JIS (IPA
// Gothic first), each glyph stretched so an average character fills the fixed advance;
// lays a run out into lines of cells, fills them black when opaque, blends, underlines.
#include "platform/text_layer.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

namespace {

// One face as the layout needs it; metrics in font units.
struct FaceInfo {
  FT_Face face;         // nullptr when the font is not installed
  FT_Face boldFace;     // a real bold face, or nullptr: embolden the outline instead
  int32_t unitsPerEm;   // design units per em
  int32_t winAscent;    // cell part above the baseline
  int32_t winDescent;   // cell part below the baseline
  int32_t avgWidth;     // average character width; the advance asked for is this wide
  int32_t ulPosition;   // underline top, negative below the baseline
  int32_t ulThickness;  // underline thickness
};

enum FaceRole { ROLE_LATIN = 0, ROLE_GOTHIC = 1, ROLES = 2 };

// What the game needs of each role, and where Debian ships it.
struct FaceWanted {
  const char* family;     // fontconfig family name, taken first
  const char* boldStyle;  // style of the real bold face, or nullptr to embolden
  const char* language;   // without the family, any face covering this language, or nullptr
  const char* what;       // how the missing face is named to the player
  const char* package;    // Debian package that installs the family
};
// The label face: DejaVu Sans Mono keeps "0" and "O" apart at 12 pixels and stretches
// cleanly to the 48-pixel title; the Gothic face is fixed-pitch with Shift-JIS glyphs, and
// any other Japanese face fontconfig knows draws the descriptions where it is missing.
constexpr FaceWanted WANTED[ROLES] = {
    {"DejaVu Sans Mono", "Bold", nullptr, "font \"DejaVu Sans Mono\"", "fonts-dejavu-core"},
    {"IPAGothic", nullptr, "ja", "Japanese font", "fonts-ipafont-gothic"},
};

// One cached glyph bitmap: 8-bit coverage, stored in the pool.
struct Glyph {
  uint64_t key;     // face, boldness, character code, cell height and advance; 0 = empty
  int32_t offset;   // first byte in the pool
  int16_t width;    // bitmap columns
  int16_t rows;     // bitmap rows
  int16_t left;     // from the pen to the bitmap's left edge, pixels
  int16_t top;      // from the baseline up to the bitmap's top edge, pixels
  int32_t advance;  // the glyph's own advance, 1/64 pixel
};

constexpr int32_t GLYPH_SLOTS = 4096;    // open-addressed table, power of two
constexpr int32_t GLYPH_LIMIT = 3072;    // refill from empty beyond this many
constexpr size_t POOL_BYTES = 8u << 20;  // coverage bytes kept, 8 MiB
constexpr int32_t MAX_UNITS = 1024;      // characters laid out per run
constexpr int32_t MAX_LINES = 128;       // lines per run

FT_Library library = nullptr;
FaceInfo faces[ROLES] = {};
FaceInfo languageFace = {};  // stands in for the Gothic face when a language needs another
iconv_t toSjis = reinterpret_cast<iconv_t>(-1);
constexpr int32_t CONVERTED_BYTES = 4096;  // a UTF-8 run in code page 932
char converted[CONVERTED_BYTES];

const FaceInfo& RoleFace(int32_t role) {
  return role == ROLE_GOTHIC && languageFace.face != nullptr ? languageFace : faces[role];
}
iconv_t sjis = reinterpret_cast<iconv_t>(-1);
Glyph glyphs[GLYPH_SLOTS];
int32_t glyphCount = 0;
std::vector<uint8_t> pool;  // reserved once; grows only while new glyphs are made

// One laid-out character: its cell and its code.
struct Unit {
  int32_t x;      // cell left
  int32_t width;  // advance, or twice it for a double-byte character
  int32_t line;   // index into lines
  uint32_t code;  // single byte, or lead << 8 | trail
  int32_t byte;   // where it starts in the run's text
};
struct Line {
  int32_t y;      // cell top
  int32_t left;   // first cell's left
  int32_t right;  // last cell's right (exclusive)
};
Unit units[MAX_UNITS];
Line lines[MAX_LINES];

bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// The file and face index of a fontconfig match.
bool FontFile(FcPattern* font, char* path, size_t size, int32_t& index) {
  FcChar8* file = nullptr;
  if (FcPatternGetString(font, FC_FILE, 0, &file) != FcResultMatch) return false;
  std::snprintf(path, size, "%s", reinterpret_cast<const char*>(file));
  int fcIndex = 0;
  FcPatternGetInteger(font, FC_INDEX, 0, &fcIndex);
  index = fcIndex;
  return true;
}

// Finds a family through fontconfig; empty when only a substitute would come back.
bool FindFont(const char* family, const char* style, char* path, size_t size, int32_t& index) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  if (style) FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8*>(style));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  bool found = false;
  FcChar8* name = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &name) == FcResultMatch; ++i)
    if (FcStrCmpIgnoreCase(name, reinterpret_cast<const FcChar8*>(family)) == 0) found = true;
  FcChar8* styleName = nullptr;
  if (found && style &&
      !(FcPatternGetString(match, FC_STYLE, 0, &styleName) == FcResultMatch &&
        FcStrCmpIgnoreCase(styleName, reinterpret_cast<const FcChar8*>(style)) == 0))
    found = false;
  found = found && FontFile(match, path, size, index);
  FcPatternDestroy(match);
  return found;
}

FT_Face OpenFile(const char* path, int32_t index) {
  FT_Face face = nullptr;
  if (FT_New_Face(library, path, index, &face) != 0) return nullptr;
  return face;
}

FT_Face OpenFace(const char* family, const char* style) {
  char path[1024];
  int32_t index = 0;
  if (!FindFont(family, style, path, sizeof path, index)) return nullptr;
  return OpenFile(path, index);
}

// The best face that fontconfig says covers the language (its own order of preference,
// monospaced faces first), regular weight preferred; nullptr when no installed face does.
FT_Face OpenCoveringFace(const char* language) {
  FcPattern* pattern = FcPatternCreate();
  FcLangSet* wanted = FcLangSetCreate();
  FcLangSetAdd(wanted, reinterpret_cast<const FcChar8*>(language));
  FcPatternAddLangSet(pattern, FC_LANG, wanted);
  FcPatternAddInteger(pattern, FC_SPACING, FC_MONO);
  FcPatternAddInteger(pattern, FC_WEIGHT, FC_WEIGHT_REGULAR);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcFontSet* fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
  FcPatternDestroy(pattern);
  FT_Face face = nullptr;
  for (int i = 0; fonts != nullptr && i < fonts->nfont && face == nullptr; ++i) {
    FcLangSet* covered = nullptr;
    if (FcPatternGetLangSet(fonts->fonts[i], FC_LANG, 0, &covered) != FcResultMatch ||
        FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language)) != FcLangEqual)
      continue;
    char path[1024];
    int32_t index = 0;
    if (FontFile(fonts->fonts[i], path, sizeof path, index)) face = OpenFile(path, index);
  }
  if (fonts != nullptr) FcFontSetDestroy(fonts);
  FcLangSetDestroy(wanted);
  return face;
}

// Whether fontconfig says the installed family covers the language.
bool FamilyCovers(const char* family, const char* language) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (match == nullptr) return false;
  FcLangSet* covered = nullptr;
  const bool yes =
      FcPatternGetLangSet(match, FC_LANG, 0, &covered) == FcResultMatch &&
      FcLangSetHasLang(covered, reinterpret_cast<const FcChar8*>(language)) == FcLangEqual;
  FcPatternDestroy(match);
  return yes;
}

void ReadMetrics(FaceInfo& info) {
  FT_Face f = info.face;
  info.unitsPerEm = f->units_per_EM ? f->units_per_EM : 2048;
  auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
  auto* post = static_cast<TT_Postscript*>(FT_Get_Sfnt_Table(f, FT_SFNT_POST));
  info.winAscent = os2 ? os2->usWinAscent : f->ascender;
  info.winDescent = os2 ? os2->usWinDescent : -f->descender;
  if (info.winAscent + info.winDescent <= 0) {
    info.winAscent = info.unitsPerEm * 4 / 5;
    info.winDescent = info.unitsPerEm / 5;
  }
  info.avgWidth = os2 && os2->xAvgCharWidth > 0 ? os2->xAvgCharWidth : info.unitsPerEm / 2;
  info.ulPosition = post ? post->underlinePosition : -info.unitsPerEm / 10;
  info.ulThickness =
      post && post->underlineThickness > 0 ? post->underlineThickness : info.unitsPerEm / 20;
}

// The Unicode character of a single- or double-byte code page 932 code.
uint32_t ToUnicode(uint32_t code) {
  if (code < 0x80) return code;
  char in[2];
  size_t inLeft = 0;
  if (code > 0xFF) {
    in[0] = static_cast<char>(code >> 8);
    in[1] = static_cast<char>(code & 0xFF);
    inLeft = 2;
  } else {
    in[0] = static_cast<char>(code);
    inLeft = 1;
  }
  uint8_t out[4] = {};
  char* inPtr = in;
  char* outPtr = reinterpret_cast<char*>(out);
  size_t outLeft = sizeof out;
  if (sjis == reinterpret_cast<iconv_t>(-1)) return '?';
  iconv(sjis, nullptr, nullptr, nullptr, nullptr);
  if (iconv(sjis, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || outLeft != 0)
    return 0x30FB;  // an unmappable code shows as a middle dot
  return out[0] | (out[1] << 8) | (out[2] << 16) | (static_cast<uint32_t>(out[3]) << 24);
}

// Vertical em for a cell of `height` pixels, horizontal em so the average width is
// `advance` pixels; both in 1/64 pixel at 72 dpi.
FT_F26Dot6 EmHeight(const FaceInfo& info, int32_t height) {
  return static_cast<FT_F26Dot6>(static_cast<int64_t>(height) * 64 * info.unitsPerEm /
                                 (info.winAscent + info.winDescent));
}
FT_F26Dot6 EmWidth(const FaceInfo& info, int32_t advance) {
  return static_cast<FT_F26Dot6>(static_cast<int64_t>(advance) * 64 * info.unitsPerEm /
                                 info.avgWidth);
}
int32_t Baseline(const FaceInfo& info, int32_t height) {
  int32_t cell = info.winAscent + info.winDescent;
  return (2 * height * info.winAscent + cell) / (2 * cell);
}

uint64_t GlyphKey(int32_t role, int32_t bold, uint32_t code, int32_t height, int32_t advance) {
  return (static_cast<uint64_t>(role + 1) << 60) | (static_cast<uint64_t>(bold) << 56) |
         (static_cast<uint64_t>(code & 0xFFFF) << 32) |
         (static_cast<uint64_t>(height & 0xFFFF) << 16) | static_cast<uint64_t>(advance & 0xFFFF);
}

void ClearGlyphs() {
  std::memset(glyphs, 0, sizeof glyphs);
  glyphCount = 0;
  pool.clear();
}

// Renders one glyph into the pool; false when the face has no glyph for it.
bool RenderGlyph(Glyph& g, int32_t role, int32_t bold, uint32_t code, int32_t height,
                 int32_t advance) {
  const FaceInfo& info = RoleFace(role);
  FT_Face face = bold && info.boldFace ? info.boldFace : info.face;
  if (face == nullptr) return false;
  uint32_t unicode = ToUnicode(code);
  FT_UInt index = FT_Get_Char_Index(face, unicode);
  if (index == 0) return false;
  FT_F26Dot6 emW = EmWidth(info, advance), emH = EmHeight(info, height);
  if (FT_Set_Char_Size(face, emW, emH, 72, 72) != 0) return false;
  if (FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP | FT_LOAD_TARGET_LIGHT) != 0) return false;
  FT_GlyphSlot slot = face->glyph;
  if (bold && info.boldFace == nullptr && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
    // Weight 700 without a bold face: thicken the strokes, mostly sideways.
    FT_Pos xs = emW / 20 > 64 ? emW / 20 : 64;
    FT_Pos ys = emH / 40;
    FT_Outline_EmboldenXY(&slot->outline, xs, ys);
  }
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  if (pool.size() + bm.width * bm.rows > POOL_BYTES) return false;
  g.offset = static_cast<int32_t>(pool.size());
  g.width = static_cast<int16_t>(bm.width);
  g.rows = static_cast<int16_t>(bm.rows);
  g.left = static_cast<int16_t>(slot->bitmap_left);
  g.top = static_cast<int16_t>(slot->bitmap_top);
  g.advance = static_cast<int32_t>(slot->linearHoriAdvance >> 10);  // 16.16 -> 26.6
  for (unsigned r = 0; r < bm.rows; ++r) {
    const uint8_t* row = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
    pool.insert(pool.end(), row, row + bm.width);
  }
  return true;
}

// The cached glyph for a code, made on first use; nullptr when it cannot be drawn.
const Glyph* FindGlyph(int32_t role, int32_t bold, uint32_t code, int32_t height, int32_t advance) {
  uint64_t key = GlyphKey(role, bold, code, height, advance);
  uint32_t slot = static_cast<uint32_t>((key * 0x9E3779B97F4A7C15ull) >> 52) & (GLYPH_SLOTS - 1);
  while (glyphs[slot].key != 0) {
    if (glyphs[slot].key == key) return glyphs[slot].width >= 0 ? &glyphs[slot] : nullptr;
    slot = (slot + 1) & (GLYPH_SLOTS - 1);
  }
  if (glyphCount >= GLYPH_LIMIT) {
    ClearGlyphs();
    return FindGlyph(role, bold, code, height, advance);
  }
  Glyph& g = glyphs[slot];
  g = Glyph{};
  g.key = key;
  ++glyphCount;
  if (!RenderGlyph(g, role, bold, code, height, advance)) g.width = -1;  // remembered as absent
  return g.width >= 0 ? &g : nullptr;
}

// A clip rectangle, exclusive right and bottom.
struct Box {
  int32_t left, top, right, bottom;
};
Box Intersect(Box a, Box b) {
  return Box{a.left > b.left ? a.left : b.left, a.top > b.top ? a.top : b.top,
             a.right < b.right ? a.right : b.right, a.bottom < b.bottom ? a.bottom : b.bottom};
}

void FillBox(Surface& s, Box b, uint32_t pixel) {
  if (b.left >= b.right) return;   // an intersection can come out empty
  const int32_t stride = s.width;  // read once: pixel stores may alias the surface's fields
  for (int32_t y = b.top; y < b.bottom; ++y)
    std::fill(s.pixels + y * stride + b.left, s.pixels + y * stride + b.right, pixel);
}

void BlendGlyph(Surface& s, const Glyph& g, int32_t x0, int32_t y0, Box clip, Colour c) {
  // The bitmap's rows and columns that land inside the clip, found once per glyph.
  const int32_t r0 = std::max(0, clip.top - y0), r1 = std::min<int32_t>(g.rows, clip.bottom - y0);
  const int32_t i0 = std::max(0, clip.left - x0), i1 = std::min<int32_t>(g.width, clip.right - x0);
  const uint32_t solid = PackColour(c);
  const int32_t stride = s.width;
  for (int32_t r = r0; r < r1; ++r) {
    const uint8_t* cover = pool.data() + g.offset + r * g.width;
    uint32_t* row = s.pixels + (y0 + r) * stride + x0;
    for (int32_t i = i0; i < i1; ++i) {
      const int32_t a = cover[i];
      if (a == 0) continue;
      uint32_t& d = row[i];
      if (a == 255) {
        d = solid;
        continue;
      }
      Colour o = UnpackColour(d);
      auto mix = [a](int32_t t, int32_t u) { return (t * a + u * (255 - a) + 127) / 255; };
      d = PackColour(Colour{mix(c.r, o.r), mix(c.g, o.g), mix(c.b, o.b)});
    }
  }
}

// A full-width digit, ０ to ９ (82 4F to 82 58).
bool IsWideDigit(const uint8_t* p) { return p[0] == 0x82 && p[1] >= 0x4F && p[1] <= 0x58; }

// Width of the next breakable piece from text[i]: a run of single-byte non-space
// characters, or one double-byte character (a whole run of them for full-width digits, so
// a number such as "１００" stays on one line) with the closing marks that must follow it.
int32_t PieceWidth(const uint8_t* text, int32_t i, int32_t advance) {
  auto closing = [](const uint8_t* p) {
    if (!IsLeadByte(p[0]) || p[1] == 0) return false;
    uint32_t c = (p[0] << 8) | p[1];
    return c == 0x8141 || c == 0x8142 || c == 0x8143 || c == 0x8144 || c == 0x8149 || c == 0x8148 ||
           c == 0x815B || c == 0x816A || c == 0x8176 || c == 0x8178;
  };
  if (IsLeadByte(text[i]) && text[i + 1] != 0) {
    int32_t j = i + 2;
    if (IsWideDigit(text + i))
      while (IsWideDigit(text + j)) j += 2;
    while (closing(text + j)) j += 2;
    return (j - i) * advance;  // two bytes, two advances
  }
  int32_t w = 0;
  for (int32_t j = i; text[j] > ' ' && !IsLeadByte(text[j]); ++j) w += advance;
  return w ? w : advance;
}

// Lays the run out into cells; returns the number of units (lines in lineCount).
int32_t Layout(const TextRun& run, int32_t& lineCount) {
  const auto* text = reinterpret_cast<const uint8_t*>(run.text);
  int32_t count = 0;
  lineCount = 1;
  lines[0] = Line{run.y, run.x, run.x};
  int32_t penX = run.x;
  bool pieceStart = true;       // the next character may begin a new line in word-break mode
  bool afterWideDigit = false;  // the last character placed was a full-width digit
  for (int32_t i = 0; text[i] != 0 && count < MAX_UNITS;) {
    uint8_t b = text[i];
    bool dbcs = IsLeadByte(b) && text[i + 1] != 0;
    int32_t w = dbcs ? 2 * run.advance : run.advance;
    bool lineEmpty = penX == run.x;
    bool inNumber = dbcs && afterWideDigit && IsWideDigit(text + i);  // no break inside
    bool breakHere = false;
    if (b == '\r' || b == '\n') {
      i += (b == '\r' && text[i + 1] == '\n') ? 2 : 1;
      breakHere = true;
    } else if (run.wordBreak && b == ' ') {
      if (!lineEmpty && penX + w > run.clipRight) {
        while (text[i] == ' ') ++i;  // spaces at an automatic break are dropped
        breakHere = true;
      }
    } else if (run.wordBreak && !lineEmpty) {
      // A word that would cross the box's right edge moves to the next line; a word
      // wider than the whole box breaks where it reaches the edge.
      if ((pieceStart || dbcs) && !inNumber &&
          penX + PieceWidth(text, i, run.advance) > run.clipRight)
        breakHere = true;
      else if (penX + w > run.clipRight)
        breakHere = true;
    }
    if (breakHere) {
      if (lineCount >= MAX_LINES) break;
      lines[lineCount] = Line{lines[lineCount - 1].y + run.height, run.x, run.x};
      ++lineCount;
      penX = run.x;
      pieceStart = true;
      continue;
    }
    uint32_t code = dbcs ? (static_cast<uint32_t>(b) << 8) | text[i + 1] : b;
    units[count++] = Unit{penX, w, lineCount - 1, code, i};
    penX += w;
    lines[lineCount - 1].right = penX;
    pieceStart = dbcs || b == ' ' || b >= 0x80;
    afterWideDigit = dbcs && IsWideDigit(text + i);
    i += dbcs ? 2 : 1;
  }
  return count;
}

// A UTF-8 run as the code page 932 run it is laid out as.
TextRun AsShiftJis(const TextRun& run) {
  if (!run.utf8 || run.text == nullptr) return run;
  TextRun sjisRun = run;
  ToShiftJis(run.text, converted, CONVERTED_BYTES);
  sjisRun.text = converted;
  sjisRun.utf8 = 0;
  return sjisRun;
}

}  // namespace

int32_t LineStarts(const TextRun& utf8Run, int32_t* starts, int32_t max) {
  const TextRun run = AsShiftJis(utf8Run);
  int32_t lineCount = 0;
  const int32_t count = run.text != nullptr && run.advance > 0 ? Layout(run, lineCount) : 0;
  for (int32_t k = 0; k < lineCount && k < max; ++k) starts[k] = -1;
  for (int32_t k = count - 1; k >= 0; --k)
    if (units[k].line < max) starts[units[k].line] = units[k].byte;
  return lineCount;
}

bool TextLayerStartup() {
  if (library == nullptr && FT_Init_FreeType(&library) != 0) {
    std::fprintf(stderr, "tirvan: FreeType did not start; text is not drawn\n");
    return false;
  }
  FcInit();
  bool any = false;
  for (int32_t role = 0; role < ROLES; ++role) {
    FaceInfo& info = faces[role];
    if (info.face) {
      any = true;
      continue;
    }
    const FaceWanted& wanted = WANTED[role];
    info.face = OpenFace(wanted.family, nullptr);
    if (info.face == nullptr && wanted.language) info.face = OpenCoveringFace(wanted.language);
    if (info.face == nullptr) {
      std::fprintf(stderr, "tirvan: no %s found; install the Debian package %s\n", wanted.what,
                   wanted.package);
      continue;
    }
    if (wanted.boldStyle) info.boldFace = OpenFace(wanted.family, wanted.boldStyle);
    ReadMetrics(info);
    any = true;
  }
  // One face stands in for the other when only one is installed.
  for (int32_t role = 0; role < ROLES; ++role)
    if (faces[role].face == nullptr && faces[1 - role].face != nullptr) {
      faces[role] = faces[1 - role];
      faces[role].boldFace = nullptr;
    }
  if (sjis == reinterpret_cast<iconv_t>(-1)) sjis = iconv_open("UTF-32LE", "CP932");
  if (toSjis == reinterpret_cast<iconv_t>(-1)) toSjis = iconv_open("CP932", "UTF-8");
  pool.reserve(1u << 20);
  ClearGlyphs();
  return any;
}

void TextLayerShutdown() {
  ClearGlyphs();
  if (languageFace.face != nullptr) FT_Done_Face(languageFace.face);
  languageFace = FaceInfo{};
  FT_Face seen[2 * ROLES] = {};
  int32_t n = 0;
  for (FaceInfo& info : faces) {
    for (FT_Face f : {info.face, info.boldFace}) {
      bool done = f == nullptr;
      for (int32_t k = 0; k < n; ++k) done = done || seen[k] == f;
      if (!done) {
        FT_Done_Face(f);
        seen[n++] = f;
      }
    }
    info = FaceInfo{};
  }
  if (library) FT_Done_FreeType(library);
  library = nullptr;
  if (sjis != reinterpret_cast<iconv_t>(-1)) iconv_close(sjis);
  sjis = reinterpret_cast<iconv_t>(-1);
  if (toSjis != reinterpret_cast<iconv_t>(-1)) iconv_close(toSjis);
  toSjis = reinterpret_cast<iconv_t>(-1);
  FcFini();  // fontconfig's caches, which the leak checker would otherwise report
}

void DrawTextRun(Surface& target, const TextRun& utf8Run) {
  const TextRun run = AsShiftJis(utf8Run);
  if (run.text == nullptr || run.text[0] == '\0' || run.height <= 0 || run.advance <= 0 ||
      target.pixels == nullptr)
    return;
  Box clip = Intersect(Box{run.clipLeft, run.clipTop, run.clipRight, run.clipBottom},
                       Box{0, 0, target.width, target.height});
  if (clip.left >= clip.right || clip.top >= clip.bottom) return;
  int32_t lineCount = 0;
  int32_t count = Layout(run, lineCount);
  if (run.opaque)
    for (int32_t k = 0; k < count; ++k) {
      const Unit& u = units[k];
      const Line& l = lines[u.line];
      FillBox(target, Intersect(clip, Box{u.x, l.y, u.x + u.width, l.y + run.height}), 0);
    }
  for (int32_t k = 0; k < count; ++k) {
    const Unit& u = units[k];
    if (u.code == ' ') continue;
    // The description box is drawn in the Gothic face throughout; labels use the Latin
    // face for single-byte characters it has.
    int32_t role = (u.code > 0xFF || run.wordBreak || u.code >= 0x80) ? ROLE_GOTHIC : ROLE_LATIN;
    const Glyph* g = FindGlyph(role, run.bold, u.code, run.height, run.advance);
    if (g == nullptr && role == ROLE_LATIN) {
      role = ROLE_GOTHIC;
      g = FindGlyph(role, run.bold, u.code, run.height, run.advance);
    }
    if (g == nullptr) continue;
    const Line& l = lines[u.line];
    // Centre a glyph whose own advance differs from the cell (proportional faces).
    int32_t offset = (u.width * 64 - g->advance) / 128;
    int32_t x0 = u.x + offset + g->left;
    int32_t y0 = l.y + Baseline(RoleFace(role), run.height) - g->top;
    BlendGlyph(target, *g, x0, y0, Intersect(clip, Box{l.left, l.y, l.right, l.y + run.height}),
               run.colour);
  }
  if (run.underline) {
    const FaceInfo& info = faces[ROLE_LATIN];
    if (info.face == nullptr) return;
    int32_t cell = info.winAscent + info.winDescent;
    int32_t thick = (info.ulThickness * run.height + cell / 2) / cell;
    if (thick < 1) thick = 1;
    int32_t top = Baseline(info, run.height) + (-info.ulPosition * run.height + cell / 2) / cell;
    if (top + thick > run.height) top = run.height - thick;  // stays inside the cell
    for (int32_t k = 0; k < lineCount; ++k) {
      const Line& l = lines[k];
      if (l.right > l.left)
        FillBox(target, Intersect(clip, Box{l.left, l.y + top, l.right, l.y + top + thick}),
                PackColour(run.colour));
    }
  }
}

int32_t ToShiftJis(const char* utf8, char* out, int32_t capacity) {
  if (out == nullptr || capacity <= 0) return 0;
  out[0] = '\0';
  if (utf8 == nullptr) return 0;
  if (toSjis == reinterpret_cast<iconv_t>(-1)) toSjis = iconv_open("CP932", "UTF-8");
  char* in = const_cast<char*>(utf8);
  size_t inLeft = std::strlen(utf8);
  char* o = out;
  size_t outLeft = static_cast<size_t>(capacity - 1);
  if (toSjis == reinterpret_cast<iconv_t>(-1)) {  // no converter: ASCII alone survives
    for (; inLeft > 0 && outLeft > 0; ++in, --inLeft)
      if (static_cast<unsigned char>(*in) < 0x80) *o++ = *in, --outLeft;
    *o = '\0';
    return static_cast<int32_t>(o - out);
  }
  iconv(toSjis, nullptr, nullptr, nullptr, nullptr);
  while (inLeft > 0) {
    if (iconv(toSjis, &in, &inLeft, &o, &outLeft) != static_cast<size_t>(-1)) break;
    if (errno != EILSEQ || outLeft < 2) break;  // full, or a sequence cut short
    *o++ = '\x81';  // the middle dot for a character the code page lacks
    *o++ = '\x45';
    outLeft -= 2;
    do {  // past the rest of that character's bytes
      ++in;
      --inLeft;
    } while (inLeft > 0 && (static_cast<unsigned char>(*in) & 0xC0) == 0x80);
  }
  *o = '\0';
  return static_cast<int32_t>(o - out);
}

void TextLayerUseLanguage(const char* code) {
  if (library == nullptr || code == nullptr) return;
  if (languageFace.face != nullptr) FT_Done_Face(languageFace.face);
  languageFace = FaceInfo{};
  ClearGlyphs();
  const FaceWanted& wanted = WANTED[ROLE_GOTHIC];
  char path[1024];
  int32_t index = 0;
  if (FindFont(wanted.family, nullptr, path, sizeof path, index) &&
      FamilyCovers(wanted.family, code))
    return;  // the Japanese face draws this language too
  languageFace.face = OpenCoveringFace(code);
  if (languageFace.face != nullptr) ReadMetrics(languageFace);
}

bool TextLayerCovers(const char* utf8) {
  char sjisText[CONVERTED_BYTES];
  if (utf8 == nullptr) return true;
  ToShiftJis(utf8, sjisText, CONVERTED_BYTES);
  const auto* t = reinterpret_cast<const uint8_t*>(sjisText);
  auto has = [](int32_t role, uint32_t unicode) {
    const FaceInfo& info = RoleFace(role);
    return info.face != nullptr && FT_Get_Char_Index(info.face, unicode) != 0;
  };
  // A middle dot the text did not have stands for a character the code page lacks.
  int32_t dots = 0;
  for (const char* p = utf8; (p = std::strstr(p, "\xE3\x83\xBB")) != nullptr; p += 3) ++dots;
  for (int32_t i = 0; t[i] != 0;) {
    const bool dbcs = IsLeadByte(t[i]) && t[i + 1] != 0;
    const uint32_t code = dbcs ? (static_cast<uint32_t>(t[i]) << 8) | t[i + 1] : t[i];
    i += dbcs ? 2 : 1;
    if (code == 0x8145 && --dots < 0) return false;
    if (code == ' ' || code == '\r' || code == '\n') continue;
    const uint32_t unicode = ToUnicode(code);
    if (!has(ROLE_GOTHIC, unicode)) return false;
    if (code < 0x80 && !has(ROLE_LATIN, unicode)) return false;
  }
  return true;
}
