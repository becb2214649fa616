// The text door's one layer, none until one is plugged in.
#include "ports/text.h"

namespace {
void NoText(Surface&, const TextRun&) {}
TextLayer textLayer = NoText;
}  // namespace

void SetTextLayer(TextLayer layer) { textLayer = layer ? layer : NoText; }
void SendTextRun(Surface& target, const TextRun& run) { textLayer(target, run); }
