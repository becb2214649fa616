// REPLAY and its keys in the strip left of the field, where a live game shows only grid
// lines: on black cells, like the side panel's value lines, drawn last so that no popup
// or warning covers it. The fast speed shows as "x4" after REPLAY.
#include "draw/replay_label.h"

#include <cstdio>

#include "draw/text.h"
#include "flow/watch.h"
#include "ports/ports.h"

void DrawReplayLabel(Surface& target) {
  const int32_t speed = WatchReplaySpeed();
  if (speed == 0) return;
  char title[48];
  if (speed == 1)
    std::snprintf(title, sizeof title, "%s", Tr("REPLAY"));
  else
    std::snprintf(title, sizeof title, "%s x%d", Tr("REPLAY"), speed);
  DrawMessage(target, REPLAY_LABEL_HEIGHT, 2, WEIGHT_BOLD, NO_UNDERLINE, REPLAY_LABEL_LEFT,
              REPLAY_LABEL_TOP, BK_OPAQUE, REPLAY_LABEL_COLOUR, title);
  const char* const keys[REPLAY_KEY_LINES] = {Tr("Esc stop"), Tr("P pause"),
                                              speed == 1 ? Tr("F fast") : Tr("F normal")};
  for (int32_t i = 0; i < REPLAY_KEY_LINES; ++i)
    DrawMessage(target, REPLAY_KEYS_HEIGHT, 2, WEIGHT_NORMAL, NO_UNDERLINE, REPLAY_LABEL_LEFT,
                REPLAY_LABEL_TOP + REPLAY_LABEL_HEIGHT + 4 + i * (REPLAY_KEYS_HEIGHT + 2),
                BK_OPAQUE, REPLAY_KEYS_COLOUR, keys[i]);
}
