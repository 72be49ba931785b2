// The protocol number change over a year's purchase register.
//
//   protocolchange [L]   L purchase lines (default 50000), two per registration, then the change with
//                        N = 1, which moves every line up by one. Prints the time of the walk.
#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/state.h"
#include "isam/vmx.h"
#include "registrations/protocolchange.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// Hands `ok` back after naming the failed step on stderr, so a call can sit inside an `if` or a
// `return`.
bool Check(bool ok, const char *what) {
    if (!ok) std::fprintf(stderr, "protocolchange: %s failed\n", what);
    return ok;
}

// A company year AB 2024 in `folder` with its counters and a purchase register of `lines` lines.
bool PrepareCompanyYear(const std::string &folder, int lines) {
    // The state is cleared first and then given folder, company and year, because `ArchivePath`
    // below receives nothing but an archive's name.
    core::ResetState();
    auto &s = core::State();
    s.DataPath = s.ProgramPath = folder;
    s.CompanyCode = "AB";
    s.AccountingYear = "2024";
    // Messages go to stderr and are answered with 1, so the timed run never waits for a person.
    core::SetMessageAnswerer([](const std::string &text, int, const std::string &) {
        std::fprintf(stderr, "message: %s\n", text.c_str());
        return 1;
    });
    for (const char *name : {"pr", "ia"})
        if (!Check(core::ArchiveCreate(core::ArchivePath(name), *core::FindArchive(name)) == 0, name)) return false;
    if (!Check(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) == 0, "opening pr")) return false;
    std::int32_t ia = 0;
    if (!Check(core::ArchiveOpen(core::ArchivePath("ia"), ia) == 0, "opening ia")) return false;
    for (int i = 0; i < lines; ++i) {
        // Two neighbouring lines share a protocol: i = 0 and 1 give 1, i = 2 and 3 give 2, and
        // 50000 lines end at 25000. An odd count leaves the last protocol with a single line.
        const int protocol = i / 2 + 1;
        core::PurchaseVatLine line;
        line.ProtocolNumber = core::FiveDigitKey(protocol);
        line.RegistrationDate = "15/03/2024";
        line.DateProtocolKey = core::DateToKey(line.RegistrationDate) + line.ProtocolNumber;
        line.RegistrationNumber = core::EightDigitKey(protocol);
        line.TaxableAmount = 100;
        if (core::ArchivePut(ia, core::NumberTextKey(i + 1), line, isam::kPutAddOnly) != 0) return Check(false, "a line");
    }
    core::ArchiveFlush(ia);
    core::ArchiveClose(ia);
    return true;
}

}  // namespace

int main(int argc, char **argv) {
    const int lines = argc > 1 ? std::atoi(argv[1]) : 50000;
    // The closing `/ ""` leaves a separator at the end of the path, since the folder is used as a
    // plain string prefix.
    const std::string folder = std::filesystem::temp_directory_path() / ("protocolchange-" + std::to_string(::getpid())) / "";
    std::filesystem::create_directories(folder);
    int rc = 1;
    // Keeps the numbers within five digits after the move: the largest count let through, 199995,
    // ends at protocol 99998, which becomes 99999. Zero or text that is no number leaves `rc` at
    // 1.
    if (lines > 0 && lines / 2 < 99998 && PrepareCompanyYear(folder, lines)) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = registrations::FreeProtocolNumber(1);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("%d lines: the walk took %.0f ms\n", lines, ms);
        rc = outcome == registrations::ProtocolChangeOutcome::Changed ? 0 : 1;
    }
    // The handle of pr is still open in the shared state here, so the archives are closed before
    // their folder is deleted.
    isam::VmxCloseAll();
    std::filesystem::remove_all(folder);
    return rc;
}
