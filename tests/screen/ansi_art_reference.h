// The art interpreter as it first stood, kept as the yardstick of the
// drawing: it reads the file a byte at a time through the console's file
// operations and takes every step on its own, printing each drawn byte as an
// item of its own and setting the colours after every step. The differential
// tests draw the same files with it and with the game's interpreter.
#pragma once

#include <cstdint>
#include <string>

namespace dravenmoor::reference {

// Draws the art file data/fileName (file number 111), slowly while slowDraw
// or slowDrawCount is 1 or more, and hands the cursor and colours over.
void RenderAnsiFile(const std::string& fileName);
// One step for the byte just read from the open file fileNumber.
void InterpretAnsiEscape(const std::string& byte, int16_t fileNumber);

}  // namespace dravenmoor::reference
