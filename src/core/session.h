// What frames a program run: the system's name, the work folders, the one-line text files of the data
// folder and the closing of the archives that stay open while a company year is chosen.
#pragma once

#include <string>

namespace core {

// The name the program gives the running system; the program compares it with "Vista" only, and
// every system it runs on today counts as "Vista".
std::string GetWindowsVersionName();

// Creates the work folders "Temp", "Immagini" and "Spesometro" under DataPath; a folder that exists
// or cannot be made is passed over.
void MakeDataFolders();

// The first item of a one-line text file: its first line up to a comma, without enclosing double
// quotes. Empty when the file is missing or empty; `found` tells whether a line was read.
std::string ReadFirstItem(const std::string &path, bool *found = nullptr);

// The whole first line of a text file (no line end); empty when missing.
std::string ReadFirstLine(const std::string &path, bool *found = nullptr);

// The one-line files are Windows-1252 text; reading and writing convert from and to UTF-8.

// Creates or overwrites a text file with one line ended by CR LF; false when it cannot be written.
bool WriteOneLine(const std::string &path, const std::string &line);

// Closes dataz, civa, ct, pc and pr with their checks and writes the current company's name into
// DataPath & "www".
void ShutdownArchives();

}  // namespace core
