// The FreeType text layer: finds the two faces through fontconfig, draws a TextRun with
// a fixed advance per character into a Surface, and keeps the glyph bitmaps it made.
#pragma once
#include <cstdint>

#include "ports/text.h"

// Opens the faces: a Latin face for labels, and for Shift-JIS IPA Gothic or else any face
// fontconfig says covers Japanese. A missing face prints one line naming a Debian package
// to install; text then draws what it can. False if none.
bool TextLayerStartup();
void TextLayerShutdown();
// The TextLayer handed to SetTextLayer: cells of run.height x run.advance, CR LF breaks,
// word break at the clip box's right edge when asked, clipped to the box and the surface.
void DrawTextRun(Surface& target, const TextRun& run);
// Where the lines of a run begin, as DrawTextRun lays them out: the byte offset in
// run.text of each line's first character (-1 for a line without any), for the first max
// lines; returns the number of lines.
int32_t LineStarts(const TextRun& run, int32_t* starts, int32_t max);

// A UTF-8 text in code page 932, as the layer draws it: characters outside the code page
// become a middle dot. Returns the bytes written before the terminating zero (the text is
// cut at a character to fit capacity).
int32_t ToShiftJis(const char* utf8, char* out, int32_t capacity);
// The face for the description box and every character outside ASCII: the Japanese face
// when fontconfig says it covers this language, else the best face that does.
void TextLayerUseLanguage(const char* code);
// True when every character of a UTF-8 text is in code page 932 and the face that would
// draw it has its glyph (ASCII in both the label face and the box face).
bool TextLayerCovers(const char* utf8);
