// Writing PNG files: 8-bit RGBA or RGB rows, compressed by libpng. The project's only
// PNG writer, shared by the icon generator and the screenshot tool.
#pragma once
#include <cstdint>

// rgba holds width * height pixels of four bytes (red, green, blue, straight alpha), top
// row first. False when the file cannot be written.
bool WritePngRgba(const char* path, const uint8_t* rgba, int32_t width, int32_t height);
// pixels holds width * height values 0x00RRGGBB, top row first; written without alpha.
bool WritePngRgb(const char* path, const uint32_t* pixels, int32_t width, int32_t height);
