// Reporting of archive failures: messages, beeps and the error log.
#include "core/archives.h"
#include "core/state.h"
#include "core/status.h"
#include "support.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <regex>

using testsupport::Message;
using testsupport::ReadFile;

namespace {

// Sets a status in the shared state, or provokes one by a failing open, and checks what
// core::CheckArchiveStatus makes of it. The status picks a special message, if it has one;
// operation, archive and position fill the general message and the log line. The log lies in the
// data folder, and its name starts with the year and company code once these are set.
class StatusTest : public testsupport::ProgramFixture {};

const char *kGeneralTitle = "Errore durante operazione sugli archivi";

TEST_F(StatusTest, StatusZeroReportsNothing) {
    core::State().ArchiveStatus = 0;
    core::CheckArchiveStatus(2, "param", 1310);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(ReadFile(core::ErrorLogPath()), "");
}

TEST_F(StatusTest, MissingParamBeforeCompanyChoiceShowsDosErrorThenGeneralMessageAndLogsInDataFolder) {
    core::OpenParamArchive();
    EXPECT_EQ(core::State().ArchiveStatus, 13);
    const std::vector<Message> expected = {
        {"ERRORE DOS", 16, "Errore"},
        {"Errore:  13\rOperazione: apertura file\rArchivio: parametri\rPosizione:  1310", 48, kGeneralTitle}};
    EXPECT_EQ(messages.messages(), expected);
    EXPECT_GE(beeps.count(), 1);
    const std::string log = ReadFile(dir.file("--.isx"));
    // The time may vary but the date may not. regex_match must cover the whole file, so the log
    // holds exactly one entry; its line has blanks where the message has carriage returns.
    const std::regex entry("---------------\r\n[0-9]{2}:[0-9]{2}:[0-9]{2} 12/12/2026\r\n"
                           "Errore:  13 Operazione: apertura file Archivio: parametri Posizione:  1310\r\n"
                           "---------------\r\n");
    EXPECT_TRUE(std::regex_match(log, entry)) << log;
}

struct Case {
    int status;
    int operation;
    const char *archive;   // by its name in the archive table; "--" is none
    std::vector<Message> messages;
    const char *logLine;
};

// The two rows with operation 3, a close, show no general message: status 11 leaves only its
// special one, and status 2 shows nothing though it is still logged. An operation without a text,
// such as 9, leaves its place empty, as does the archive "--", while tt appears under its own
// code.
TEST_F(StatusTest, SpecialMessagesGeneralMessageAndLogLineByStatusOperationAndArchive) {
    const Case cases[] = {
        {11, 3, "cc", {{"DISCO PIENO", 16, "Errore"}},
         "Errore:  11 Operazione: chiusura file Archivio: conti correnti Posizione:  77"},
        {12, 5, "pc", {{"OUT OF MEMORY", 16, "Pivra"},
                    {"Errore:  12\rOperazione: lettura dati\rArchivio: piano conti\rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  12 Operazione: lettura dati Archivio: piano conti Posizione:  77"},
        {14, 4, "iv", {{"ERRORE DISCO", 16, "Errore"},
                    {"Errore:  14\rOperazione: registrazione dati\rArchivio: iva vendite\rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  14 Operazione: registrazione dati Archivio: iva vendite Posizione:  77"},
        {18, 2, "sd", {{"TROPPI FILE APERTI", 16, "Errore"},
                     {"Errore:  18\rOperazione: apertura file\rArchivio: scad. clienti rd\rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  18 Operazione: apertura file Archivio: scad. clienti rd Posizione:  77"},
        {2, 4, "tt", {{"Errore:  2\rOperazione: registrazione dati\rArchivio: tt\rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  2 Operazione: registrazione dati Archivio: tt Posizione:  77"},
        {1, 6, "--", {{"Errore:  1\rOperazione: cancellazione dati\rArchivio: \rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  1 Operazione: cancellazione dati Archivio:  Posizione:  77"},
        {13, 9, "parnot", {{"ERRORE DOS", 16, "Errore"}, {"Errore:  13\rOperazione: \rArchivio: \rPosizione:  77", 48, kGeneralTitle}},
         "Errore:  13 Operazione:  Archivio:  Posizione:  77"},
        {2, 3, "--", {}, "Errore:  2 Operazione: chiusura file Archivio:  Posizione:  77"},
    };
    auto &s = core::State();
    s.CompanyCode = "AB";
    s.AccountingYear = "2016";
    for (const Case &c : cases) {
        SCOPED_TRACE(c.logLine);
        messages.clear();
        const int beepsBefore = beeps.count();
        s.ArchiveStatus = c.status;
        core::CheckArchiveStatus(c.operation, c.archive, 77);
        EXPECT_EQ(messages.messages(), c.messages);
        // One beep per failure, whether it shows two messages, one or none.
        EXPECT_EQ(beeps.count(), beepsBefore + 1);
        EXPECT_EQ(s.LastArchiveErrorLine, c.logLine);
        // Reporting leaves the status as it was, so the caller can still test it afterwards.
        EXPECT_EQ(s.ArchiveStatus, c.status);
    }
    // Every entry went to the company year's log, four lines each.
    const std::string log = ReadFile(dir.file("2016AB--.isx"));
    // Counts line ends, stepping over both characters of each. An entry is a rule, the time, the
    // error and a rule, so the eight cases must give 32 lines.
    std::size_t lines = 0;
    for (std::size_t p = log.find("\r\n"); p != std::string::npos; p = log.find("\r\n", p + 2)) ++lines;
    EXPECT_EQ(lines, 4 * std::size(cases));
    EXPECT_NE(log.find("\r\nErrore:  1 Operazione: cancellazione dati Archivio:  Posizione:  77\r\n"), std::string::npos);
}

TEST_F(StatusTest, AnUnwritableLogIsSwallowed) {
    // The folder does not exist, so the log cannot be created. Status 14 still gives its usual two
    // messages, and no third one about the log.
    core::State().DataPath = dir.file("missing/folder/");
    core::State().ArchiveStatus = 14;
    core::CheckArchiveStatus(4, "iv", 1);
    EXPECT_EQ(messages.messages().size(), 2u);
}

// An archive another user made under a umask that takes group write away: this user may read it but not
// write it, and its open is told as a refusal of the access rights, naming the file and the user, not as
// a disk error. The open runs in a child process under another user id, since the test runs as root, to
// whom no permission is ever refused.
TEST_F(StatusTest, AnOpenRefusedByTheAccessRightsNamesTheFileAndTheUser) {
    const uid_t other = 65534;
    const passwd *user = ::getpwuid(other);
    // The user id may have no account on this machine; its number then stands for the name.
    const std::string userName = user ? user->pw_name : std::to_string(other);
    ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("param"), *core::FindArchive("param")), 0);
    // Closes the archive so that the child has to open it itself under the other user id.
    isam::VmxCloseAll();
    for (const auto &e : std::filesystem::directory_iterator(dir.path())) ::chmod(e.path().c_str(), 0644);
    // The other user must be able to enter the folder, so that the refusal comes from the file's
    // own rights.
    ASSERT_EQ(::chmod(dir.path().c_str(), 0755), 0);
    // Messages recorded in the child stay in its memory, so they come back as text, one line each
    // with icon, title and words.
    const std::optional<std::string> seen = testsupport::AnswerAsUser(other, [&] {
        core::OpenParamArchive();
        return testsupport::MessageLines(messages.messages());
    });
    if (!seen) GTEST_SKIP() << "this process cannot switch to another user id";
    EXPECT_EQ(*seen, "16|Errore|ACCESSO NEGATO\rFile: " + dir.path() + "param.ISD\rUtente: " + userName + "\n" +
                        "48|" + kGeneralTitle + "|Errore:  114\rOperazione: apertura file\rArchivio: parametri\rPosizione:  1310\n");
}

}  // namespace
