/*
 * Converts small Windows-1252 text files to and from UTF-8 strings, makes the work folders and
 * closes the archives of a company year. ReadFirstItem parses what ReadFirstLine returns, and
 * ShutdownArchives ends by saving the company name through WriteOneLine. The folders and that last
 * file are placed by the shared DataPath, which must be set beforehand.
 */
#include "core/session.h"

#include "core/archives.h"
#include "core/encoding.h"
#include "core/status.h"

#include <fstream>
#include <sys/stat.h>

namespace core {

std::string GetWindowsVersionName() { return "Vista"; }

void MakeDataFolders() {
    for (const char *folder : {"Temp", "Immagini", "Spesometro"})
        ::mkdir((State().DataPath + folder).c_str(), 0777);
}

std::string ReadFirstLine(const std::string &path, bool *found) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // A blank first line counts as read, while an empty file does not.
    const bool ok = in && static_cast<bool>(std::getline(in, line));
    if (found) *found = ok;
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    return ok ? Cp1252ToUtf8(line) : std::string();
}

std::string ReadFirstItem(const std::string &path, bool *found) {
    std::string line = ReadFirstLine(path, found);
    std::size_t start = line.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    // Commas inside quotes belong to the item: "A, B",5 gives A, B. Without a closing quote the
    // rest of the line is taken.
    if (line[start] == '"') {
        const std::size_t end = line.find('"', start + 1);
        return line.substr(start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
    }
    std::string item = line.substr(start, line.find(',', start) - start);
    while (!item.empty() && item.back() == ' ') item.pop_back();
    return item;
}

bool WriteOneLine(const std::string &path, const std::string &line) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << Utf8ToCp1252(line) << "\r\n";
    // Flushing first brings a failed buffered write into the result.
    return static_cast<bool>(out.flush());
}

void ShutdownArchives() {
    auto &s = State();
    struct Close {
        std::int32_t ProgramState::*handle;
        const char *archive;
        int position;
    };
    for (const Close c : {Close{&ProgramState::hCompanies, "dataz", 85}, Close{&ProgramState::hVatCodes, "civa", 86},
                          Close{&ProgramState::hCt, "ct", 87}, Close{&ProgramState::hChartOfAccounts, "pc", 88},
                          Close{&ProgramState::hProgressivi, "pr", 89}}) {
        if (s.*(c.handle) == 0) continue;   // never opened in this run
        ArchiveClose(s.*(c.handle));
        // Reads the status this close left, so it must run before the next close replaces it.
        CheckArchiveStatus(kOpClose, c.archive, c.position);
    }
    WriteOneLine(s.DataPath + "www", s.CompanyRec.Name);
}

}  // namespace core
