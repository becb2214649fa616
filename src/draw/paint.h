// One paint: the screen that screenPhase and resultsCounter select, into the target.
#pragma once
#include "ports/pixels.h"

void PaintScreen(Surface& target);
