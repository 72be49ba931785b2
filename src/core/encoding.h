// Windows-1252, the encoding of the program's fixed-layout and one-line text files.
#pragma once

#include <string>
#include <string_view>

namespace core {

// UTF-8 to Windows-1252; a character the code page lacks becomes '?', so every character is one byte.
// The characters U+0081, U+008D, U+008F, U+0090 and U+009D become the undefined bytes they stand for, so
// that any bytes read through Cp1252ToUtf8 are written back unchanged.
std::string Utf8ToCp1252(std::string_view utf8);

// Windows-1252 to UTF-8 (the five bytes the code page leaves undefined stand for themselves).
std::string Cp1252ToUtf8(std::string_view bytes);

// Whether a byte stands for a character of Windows-1252: every byte but the five the code page leaves
// undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D).
bool IsCp1252Character(char byte);

// Windows-1252 bytes with their letters in upper case, accented letters included ("à" 0xE0 -> "À" 0xC0,
// "š" -> "Š", "œ" -> "Œ", "ž" -> "Ž", "ÿ" -> "Ÿ"); letters without a one-byte capital ("ß", "µ") and every
// other byte stay as they are, so the text keeps its length.
std::string UpperCaseCp1252(std::string_view bytes);

}  // namespace core
