// The two sprite sheets, embedded in the program as 8-bit palette BMP files.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

// Fills TileSheet (90 x 120) and SpriteSheet (450 x 300) from the embedded files.
void LoadSheets();
