// Printing names safely on a terminal: control characters escaped, the rest as it is.
#include "platform/terminal_text.h"

#include <cstdint>

namespace {
constexpr size_t LINE_BYTES = 2048;  // the longest line printed, with the terminator

bool Control(uint8_t c) { return c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0x9F); }

// The bytes of the UTF-8 character at text (2..4), or 1 for a byte that starts none.
size_t Utf8Length(const char* text) {
  const uint8_t c = static_cast<uint8_t>(text[0]);
  const size_t n = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 ? 3 : c >= 0xC2 && c < 0xE0 ? 2 : 1;
  if (c < 0xC2 || c > 0xF4) return 1;
  for (size_t i = 1; i < n; ++i)
    if ((static_cast<uint8_t>(text[i]) & 0xC0) != 0x80) return 1;
  return n;
}
}  // namespace

void EscapeControls(const char* text, char* out, size_t size) {
  if (size == 0) return;
  size_t used = 0;
  auto put = [&](const char* piece, size_t n) {
    if (used + n >= size) return false;
    for (size_t i = 0; i < n; ++i) out[used++] = piece[i];
    return true;
  };
  const char* at = text != nullptr ? text : "";
  while (*at != '\0') {
    const uint8_t c = static_cast<uint8_t>(*at);
    const size_t n = Utf8Length(at);
    // A C1 control is U+0080..U+009F (C2 80..C2 9F) or a lone byte 0x80..0x9F.
    const bool c1 = n == 2 && c == 0xC2 && static_cast<uint8_t>(at[1]) <= 0x9F;
    char escaped[8];
    bool fits = true;
    if (c1 || (n == 1 && Control(c))) {
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c1 ? static_cast<uint8_t>(at[1]) : c);
      fits = put(escaped, 4);
    } else if (c == '\\') {
      fits = put("\\\\", 2);
    } else {
      fits = put(at, n);
    }
    if (!fits) break;
    at += n;
  }
  out[used] = '\0';
}

void PrintEscapedLine(std::FILE* out, const char* text) {
  char line[LINE_BYTES];
  EscapeControls(text, line, sizeof line);
  std::fprintf(out, "tirvan: %s\n", line);
}
