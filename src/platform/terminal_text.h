// Lines the game prints on a terminal: names it did not make (a path, an option) may
// hold control characters, which are written escaped so that they cannot clear, move or
// recolour the player's terminal.
#pragma once
#include <cstddef>
#include <cstdio>

// text with every C0 control, DEL and C1 control (U+0080..U+009F in UTF-8, or a lone byte
// 0x80..0x9F) written as \xNN, and a backslash as \\; other UTF-8 stays as it is. Into out
// (size bytes with the terminator, cut short if need be).
void EscapeControls(const char* text, char* out, size_t size);
// "tirvan: <text escaped>\n" on out.
void PrintEscapedLine(std::FILE* out, const char* text);
