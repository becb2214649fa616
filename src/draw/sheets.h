// The two sprite sheets, embedded in the program as 8-bit palette BMP files.
#pragma once
#include <cstdint>

#include "ports/surface.h"

// Decodes an 8-bit palette BMP into pixels (width * height capacity); false if not one.
bool DecodePaletteBmp(const uint8_t* data, int32_t size, uint32_t* pixels, int32_t capacity,
                      int32_t& width, int32_t& height);
// Fills TileSheet (90 x 120) and SpriteSheet (450 x 300) from the embedded files.
void LoadSheets();
