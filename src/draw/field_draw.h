// Drawing of the field: grid lines, panels, rising rows, cursor, rotation animation,
// ring outline sprites, holes and bursts; the results rubble and the title highlight.
#pragma once
#include <cstdint>

#include "ports/pixels.h"

void DrawGridLines(Surface& target, int32_t riseOffset, int32_t brightness);
// The grid at rest with no line lit: it shows nothing of the field (the pause screen).
void DrawBareGridLines(Surface& target);
void DrawField(Surface& target, int32_t riseOffset);
void DrawRotationFlash(Surface& target, int32_t riseOffset);
void DrawResultsField(Surface& target, int32_t greyRows, int32_t brightness);
void DrawTitleHighlight(Surface& target);

// The state of the painter's own generator for the sprite variants, so a replay can show
// the sprites of the game it plays back; never 0.
uint32_t SpriteVariantState();
void SetSpriteVariantState(uint32_t state);  // 0 is taken as the program-start state

// Before the play screen's sprites, with the play frame the paint shows (PlayFramesRun):
// the generator moves on once per play frame, however often the frame is painted. A
// frame's first paint goes on from where the last one left it; painting the same frame
// again starts from where its first paint started, so it draws the same variants and
// leaves the generator as the first paint did. True for a frame's first paint.
bool BeginSpriteFrame(uint32_t frame);
