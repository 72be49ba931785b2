// The installation archives of a new data folder and the data files they are built from.
#include "shell/installation.h"

#include "core/archives.h"
#include "core/message.h"
#include "core/schedule.h"
#include "core/state.h"
#include "core/text.h"
#include "support.h"

#include <cctype>
#include <fstream>
#include <map>
#include <set>

namespace {

using testsupport::ProgramFixture;

// Checks the built-in data files twice: as text, through ReadDataFile and ParseDataFile, and as
// archives, by letting CreateInstallationArchives fill a temporary folder and reading the records
// back. The text tests need no fixture; the folder tests share one whose helpers open an archive,
// read it and close it again. The expected tables state what a new folder must hold, and the last
// tests run the creation over a changed folder and over a path that cannot be written. Lengths are
// counted in characters: UTF-8 continuation bytes (10xxxxxx) are skipped, so an accented letter of
// two bytes counts as one.
std::size_t Chars(const std::string &text) {
    std::size_t n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// The cast to unsigned char is needed because std::toupper is undefined for negative values, which
// the bytes of an accented letter can be where char is signed.
std::string Upper(std::string text) {
    for (char &c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// ReadAll and Get close the archive before they return, so a test can create, change or delete
// archives between two reads without a handle of its own in the way.
class Installation : public ProgramFixture {
protected:
    // A failed open is recorded without stopping the test, since gtest's ASSERT macros cannot be
    // used in a function that returns a value. The name in the message tells which archive it was.
    std::int32_t Open(const std::string &name) {
        std::int32_t h = 0;
        EXPECT_EQ(core::ArchiveOpen(dir.file(name), h), 0) << name;
        return h;
    }

    // Every record of an archive in primary-key order, with its key.
    template <class R>
    std::vector<std::pair<std::string, R>> ReadAll(const std::string &name) {
        std::vector<std::pair<std::string, R>> out;
        const std::int32_t h = Open(name);
        // Places the reading before the first record of index 0, the primary key, so that the
        // first kReadNext returns the first record. The loop ends at the first status other than
        // 0. PrimaryKeyOut is shared state that holds the key of the record just read, so it is
        // copied into the list before the next read.
        core::ArchiveBOF(h, 0);
        R rec;
        while (core::ArchiveGet(h, 0, isam::kReadNext, "", rec) == 0) out.emplace_back(core::State().PrimaryKeyOut, rec);
        core::ArchiveClose(h);
        return out;
    }

    template <class R>
    int Get(const std::string &name, int index, const std::string &key, R &rec) {
        // The status is returned rather than checked, because one test expects a record to be
        // missing. Index 0 searches by primary key; index 1 by company name, VAT code or payment
        // description, depending on the archive. After a search on index 1 the primary key of the
        // record found is still in PrimaryKeyOut, also once the archive is closed.
        const std::int32_t h = Open(name);
        const int st = core::ArchiveGet(h, index, isam::kReadKey, key, rec);
        core::ArchiveClose(h);
        return st;
    }
};

// ------------------------------------------------------------------------------------------------
// The data files

TEST(InstallationData, EveryEmbeddedFileParses) {
    for (std::string_view archive : shell::InstallationArchiveNames()) {
        const shell::DataFile data = shell::ReadDataFile(archive);
        // Each parse error becomes a failure of its own, so one run lists all the bad lines of all
        // the files.
        for (const auto &e : data.errors) ADD_FAILURE() << e;
        // These two archives start empty, so their data must give no records; for the others an
        // empty result would mean that the content was lost.
        const bool filled = archive != "gg" && archive != "nn";
        EXPECT_EQ(!data.records.empty(), filled) << archive;
    }
}

TEST(InstallationData, LinesThatDoNotParseAreNamedWithTheirLine) {
    struct Case {
        const char *archive;
        std::string text;
        const char *expected;   // the error, after "<file>:<line>: "
    };
    const Case cases[] = {
        {"civa", "0|22|22|0\n", "civa.txt:1: 4 columns, expected 5"},
        {"dataz", "# slots\nAB|Azienda||||1|1\n", "dataz.txt:2: 7 columns, expected 8"},
        {"civa", "0|22|22,5|0|x\n", "civa.txt:1: field Rate: \"22,5\" is not a number"},
        {"civa", "0|22|1e3|0|x\n", "civa.txt:1: field Rate: \"1e3\" is not a number"},
        {"civa", "0|22|22|100000|x\n", "civa.txt:1: field NonDeductible: \"100000\" is out of range"},
        {"civa", "0|22|22| 1|x\n", "civa.txt:1: field NonDeductible: \" 1\" is not a whole number"},
        {"civa", "001|22|22|0|x\n", "civa.txt:1: key \"001\" is longer than 2 characters"},
        {"civa", "|22|22|0|x\n", "civa.txt:1: empty key"},
        {"civa", "0|22|22|0|a\n\n0|10|10|0|b\n", "civa.txt:3: key \"0\" repeated"},
        {"cpag", "0001|Rimessa|rd|0|0|0|0|#FFFFFF\n",
         "cpag.txt:1: field SkipAugust: \"#FFFFFF\" is not a whole number"},
        {"param", "1|NoSuchField|1\n", "param.txt:1: no field NoSuchField"},
        {"param", "1|ReminderText|x\n", "param.txt:1: field ReminderText needs an element from 0 to 20"},
        {"param", "1|ReminderText[21]|x\n", "param.txt:1: field ReminderText needs an element from 0 to 20"},
        {"param", "1|FontSize[1]|10\n", "param.txt:1: field FontSize is not an array"},
        {"param", "1|FontSize|10\n1|FontSize|12\n", "param.txt:2: field FontSize of key \"1\" set twice"},
        {"param", "1|FontSize\n", "param.txt:1: 2 columns, expected 3 (key|Field|value)"},
        {"param", "12|FontSize|10\n", "param.txt:1: key \"12\" is longer than 1 characters"},
        {"parnot", "1|CardLabel[x]|a\n", "parnot.txt:1: \"CardLabel[x]\" is not a field name"},
        {"parnot", "1|NotebookCoverColor|#12345\n",
         "parnot.txt:1: field NotebookCoverColor: \"#12345\" is not a whole number"},
        {"gg", "x|a|b\n", "gg.txt:1: this archive is created empty"},
    };
    for (const auto &c : cases) {
        // The whole list is compared, so a second error raised by the same mistake fails the case
        // as well.
        const shell::DataFile data = shell::ParseDataFile(c.archive, c.text);
        EXPECT_EQ(data.errors, std::vector<std::string>{c.expected}) << c.text;
    }
}

TEST(InstallationData, ValuesAreTakenAsWritten) {
    // A byte-order mark, comments, blank lines and CR LF line ends.
    const shell::DataFile civa =
        shell::ParseDataFile("civa", "\xEF\xBB\xBF# codes\r\n\r\n   # indented comment\r\n0| a|10.5|100| Esente  art. 10 \r\n");
    // The byte-order mark stands before the first "#": left in place, it would keep that line from
    // being seen as a comment and an error would show up here.
    ASSERT_TRUE(civa.errors.empty());
    ASSERT_EQ(civa.records.size(), 1u);
    core::VatCodeRecord vat;
    ASSERT_TRUE(core::FromRecord(civa.records[0].fields, vat));
    EXPECT_EQ(civa.records[0].key, "0");
    // Spaces next to the separators belong to the value, and the double space inside the
    // description is kept too.
    EXPECT_EQ(vat.Code, " a");
    EXPECT_DOUBLE_EQ(vat.Rate, 10.5);
    EXPECT_EQ(vat.NonDeductible, 100);
    EXPECT_EQ(vat.Description, " Esente  art. 10 ");

    // Named fields and array elements build one record; colours become red-lowest values.
    const shell::DataFile parnot = shell::ParseDataFile(
        "parnot", "1|NotebookCoverColor|#1F3864\n1|CardLabel[8]|Varie|\n1|CardLabel[1]|Promemoria\n"
                  "1|CardTextColor[2]|-1\n");
    ASSERT_EQ(parnot.errors.size(), 1u);   // "Varie|" has a fourth column
    EXPECT_EQ(parnot.errors[0], "parnot.txt:2: 4 columns, expected 3 (key|Field|value)");
    // The lines with key "1" are gathered into one record, and the refused second line does not
    // discard the others.
    ASSERT_EQ(parnot.records.size(), 1u);
    core::NotesParamRecord notes;
    ASSERT_TRUE(core::FromRecord(parnot.records[0].fields, notes));
    // #1F3864 is red 1F, green 38 and blue 64; with red in the lowest byte it becomes 0x64381F.
    EXPECT_EQ(notes.NotebookCoverColor, 0x64381F);
    EXPECT_EQ(notes.CardLabel[1], "Promemoria");
    // The line refused for its fourth column sets nothing, not even the part that could be read.
    EXPECT_EQ(notes.CardLabel[8], "");
    // A colour field also takes a plain whole number, negative ones included, and stores it
    // unchanged.
    EXPECT_EQ(notes.CardTextColor[2], -1);
    // A field that no line names keeps its zero value.
    EXPECT_EQ(notes.CardColor[1], 0);
}

// ------------------------------------------------------------------------------------------------
// A new data folder

TEST_F(Installation, FreshFolderGetsTheSevenArchivesWithTheirContent) {
    ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
    EXPECT_TRUE(messages.messages().empty());
    // A successful creation is silent: no message and no beep.
    EXPECT_EQ(beeps.count(), 0);
    for (std::string_view name : shell::InstallationArchiveNames())
        EXPECT_TRUE(isam::VmxExists(dir.file(std::string(name)))) << name;

    // dataz: the 380 slots in key order, two companies.
    const auto registry = ReadAll<core::CompanyRecord>("dataz");
    // The keys pair 19 first letters with 20 second letters, 19 x 20 = 380, and the nested loops
    // give them in the order in which the index returns them. Neither set is the full alphabet: no
    // key begins with O or V, and none ends with A.
    std::vector<std::string> keys;
    for (char a : std::string("ABCDEFGHILMNPQRSTUZ"))
        for (char b : std::string("BCDEFGHILMNOPQRSTUVZ")) keys.push_back({a, b});
    // Fatal, because the loop below uses the same position in both lists and a longer registry
    // would read past the end of keys.
    ASSERT_EQ(registry.size(), 380u);
    for (std::size_t i = 0; i < registry.size(); ++i) {
        const auto &[key, c] = registry[i];
        EXPECT_EQ(key, keys[i]);
        const bool taken = key == "AB" || key == "AC";
        EXPECT_EQ(c.Name, key == "AB" ? "Azienda di prova" : key == "AC" ? "Azienda AAAAAAAAA" : "") << key;
        EXPECT_EQ(c.SlotUsed, taken ? 1 : 0) << key;
        EXPECT_EQ(c.SlotTaken, taken ? 1 : 0) << key;
        // Joined together, the four texts are empty only if each of them is.
        EXPECT_EQ(c.Address + c.City + c.VatNumber + c.Password, "") << key;
    }
    // Position 99 is 4 x 20 + 19: the fifth first letter, E, with the last second letter, Z.
    EXPECT_EQ(registry[99].first, "EZ");
    // The second index finds a company by its name, and the search leaves its slot key in
    // PrimaryKeyOut.
    core::CompanyRecord byName;
    EXPECT_EQ(Get("dataz", 1, "Azienda AAAAAAAAA", byName), 0);
    EXPECT_EQ(core::State().PrimaryKeyOut, "AC");

    // param: the record "1" as a first start leaves it.
    core::ParamRecord p;
    ASSERT_EQ(Get("param", 0, "1", p), 0);
    EXPECT_EQ(p.Initialised, 1);
    EXPECT_EQ(p.ShowPicture5, 1);
    EXPECT_EQ(p.MdiPicture, 1);
    EXPECT_EQ(p.FormBackground, 1);
    EXPECT_EQ(p.PrinterFont, "Courier New");
    EXPECT_EQ(p.FontSize, 10);
    EXPECT_EQ(p.LinesPerPage, 65);
    EXPECT_EQ(p.MarginLeftMm, 15);
    EXPECT_EQ(p.MarginTopMm, 10);
    EXPECT_EQ(p.PrintOrientation, 0);
    EXPECT_EQ(p.PreviewZoom, "100");
    EXPECT_GE(p.BackupDays, 1);
    EXPECT_DOUBLE_EQ(p.MinVatDebit, 25.82);
    EXPECT_EQ(p.ImageFormat, 1.0);
    EXPECT_EQ(p.NotesMode, "1");
    EXPECT_EQ(p.BackColor, 0xABABAB);
    // The array runs from 0 to 20, but the letter starts at element 1 and ends by element 12, so
    // element 0 and those from 13 on must be empty.
    EXPECT_EQ(p.ReminderText[0], "");
    EXPECT_EQ(p.ReminderText[1], "Oggetto: sollecito di pagamento");
    for (int i = 1; i <= 12; ++i) EXPECT_LE(Chars(p.ReminderText[i]), 70u) << i;   // the letter's line fields
    for (int i = 13; i <= 20; ++i) EXPECT_EQ(p.ReminderText[i], "") << i;
    EXPECT_EQ(ReadAll<core::ParamRecord>("param").size(), 1u);

    // parnot: captions for the five tabs and the eight cards, nothing outside them.
    core::NotesParamRecord n;
    ASSERT_EQ(Get("parnot", 0, "1", n), 0);
    // The loop runs past both groups to catch values written outside them. At 7, for example, the
    // card fields must be filled and the tab fields empty or zero; at 0, 9 and 10 both groups must
    // be blank.
    for (int i = 0; i <= 10; ++i) {
        const bool tab = i >= 1 && i <= 5, card = i >= 1 && i <= 8;
        EXPECT_EQ(n.NotebookTabLabel[i].empty(), !tab) << i;
        EXPECT_EQ(n.NotebookTabColor[i] != 0, tab) << i;
        EXPECT_EQ(n.NotebookTabTextColor[i], tab ? 2 : 0) << i;
        EXPECT_EQ(n.CardLabel[i].empty(), !card) << i;
        EXPECT_EQ(n.CardColor[i] != 0, card) << i;
        EXPECT_EQ(n.CardTextColor[i], card ? 2 : 0) << i;
    }
    EXPECT_EQ(n.NotebookTabLabel[1], "Appunti");
    EXPECT_EQ(n.NotebookTabColor[1], 0xCCF2FF);   // #FFF2CC
    EXPECT_EQ(n.NotebookCoverColor, 0x64381F);    // #1F3864

    // gg and nn: empty.
    EXPECT_TRUE(ReadAll<core::AgendaRecord>("gg").empty());
    EXPECT_TRUE(ReadAll<core::NoteRecord>("nn").empty());
}

TEST_F(Installation, VatCodeTableHoldsTheCurrentItalianCodes) {
    ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
    const auto rows = ReadAll<core::VatCodeRecord>("civa");
    ASSERT_EQ(rows.size(), 25u);
    std::set<std::string> codes;
    // The first key is "0" and not "00"; the rest run from "01" to "24" without a gap, which makes
    // the 25 rows.
    for (int i = 0; i < 25; ++i) {
        const auto &[key, v] = rows[i];
        EXPECT_EQ(key, i == 0 ? "0" : core::FormatNumber(static_cast<double>(i), "00"));
        EXPECT_FALSE(v.Code.empty()) << key;
        EXPECT_LE(Chars(v.Code), 2u) << key;                     // the editor's and the index's length
        // Compared in capitals because codes are looked up without regard to case: "i2" and "I2"
        // would be the same code.
        EXPECT_TRUE(codes.insert(Upper(v.Code)).second) << v.Code;   // the editor refuses repeated codes
        EXPECT_FALSE(v.Description.empty()) << key;
        EXPECT_LE(Chars(v.Description), 15u) << v.Description;   // the editor's length
        EXPECT_TRUE(v.NonDeductible == 0 || v.NonDeductible == 100) << key;
        EXPECT_TRUE(v.Rate == 0 || v.Rate == 4 || v.Rate == 5 || v.Rate == 10 || v.Rate == 22) << key;
    }

    // Looked up by code, as the entry forms do (letter case does not matter).
    struct Expected {
        const char *typed;
        double rate;
        int nonDeductible;
        const char *description;   // nullptr: not checked
    };
    // Some codes are typed in small letters on purpose, to go through the search that ignores
    // case.
    const Expected expected[] = {
        {"22", 22, 0, nullptr},          {"10", 10, 0, nullptr},
        {"5", 5, 0, nullptr},            {"4", 4, 0, nullptr},
        {"i2", 22, 100, nullptr},        {"I1", 10, 100, nullptr},
        {"I4", 4, 100, nullptr},         {"R2", 22, 0, nullptr},   // reverse charge
        {"r1", 10, 0, nullptr},          {"R4", 4, 0, nullptr},
        {"U2", 22, 0, nullptr},          {"U1", 10, 0, nullptr},   // intra-EU purchases
        {"U4", 4, 0, nullptr},           {"N8", 0, 0, "Non imp. art. 8"},
        {"NU", 0, 0, "Non imp.art.41"},  {"e", 0, 0, "Esente art. 10"},
        {"X", 0, 0, "Escluso art. 15"},  {"F2", 0, 0, "Fuori c. art. 2"},
        {"RV", 0, 0, "Inv.cont.17 c.6"},
    };
    for (const auto &e : expected) {
        core::VatCodeRecord v;
        ASSERT_EQ(Get("civa", 1, e.typed, v), 0) << e.typed;
        // The record keeps its own letter case, so both sides are put in capitals before they are
        // compared.
        EXPECT_EQ(Upper(v.Code), Upper(e.typed));
        EXPECT_DOUBLE_EQ(v.Rate, e.rate) << e.typed;
        EXPECT_EQ(v.NonDeductible, e.nonDeductible) << e.typed;
        // Comparing a std::string with a null pointer is undefined, so rows without a description
        // must skip the check.
        if (e.description) {
            EXPECT_EQ(v.Description, e.description);
        }
    }
}

TEST_F(Installation, EveryPaymentTermPlansTheDuesItsDescriptionPromises) {
    ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
    struct Expected {
        std::string type;
        std::vector<std::string> dates;   // for a document of 15/01/2016; one date at sight
    };
    // A term of 30 gg moves the date by a calendar month, not by thirty days: 15/01 gives 15/02,
    // where thirty days would give 14/02. With f.m. the due date then goes to the last day of the
    // month reached: 29/02, as 2016 is a leap year, then 31/03, 30/04 and 31/05. A term with
    // several periods gives one date for each.
    const std::map<std::string, Expected> expected = {
        {"Rimessa diretta a vista", {"rd", {"20160115"}}},
        {"Rimessa diretta 30 gg d.f.", {"rd", {"20160215"}}},
        {"Rimessa diretta 60 gg d.f.", {"rd", {"20160315"}}},
        {"Rimessa diretta 30 gg f.m.", {"rd", {"20160229"}}},
        {"Rimessa diretta 60 gg f.m.", {"rd", {"20160331"}}},
        {"Ri.Ba. 30 gg f.m.", {"rb", {"20160229"}}},
        {"Ri.Ba. 60 gg f.m.", {"rb", {"20160331"}}},
        {"Ri.Ba. 90 gg f.m.", {"rb", {"20160430"}}},
        {"Ri.Ba. 30-60 gg f.m.", {"rb", {"20160229", "20160331"}}},
        {"Ri.Ba. 60-90 gg f.m.", {"rb", {"20160331", "20160430"}}},
        {"Ri.Ba. 30-60-90 gg f.m.", {"rb", {"20160229", "20160331", "20160430"}}},
        {"Ri.Ba. 30-60-90-120 gg f.m.", {"rb", {"20160229", "20160331", "20160430", "20160531"}}},
        {"Bonifico bancario vista fatt.", {"rd", {"20160115"}}},
        {"Bonifico bancario 30 gg", {"rd", {"20160215"}}},
        {"Bonifico bancario 60 gg f.m.", {"rd", {"20160331"}}},
        {"Bonifico bancario 90 gg f.m.", {"rd", {"20160430"}}},
        {"Contrassegno", {"rd", {"20160115"}}},
    };
    const auto terms = ReadAll<core::PaymentTermsRecord>("cpag");
    // With as many terms as expected entries, no description repeated and each one found in the
    // table, no expected term can be missing.
    ASSERT_EQ(terms.size(), expected.size());
    std::set<std::string> descriptions;
    for (std::size_t i = 0; i < terms.size(); ++i) {
        const auto &[key, t] = terms[i];
        SCOPED_TRACE(t.Description);
        // Keys are numbered from "0001" without gaps, so the seventeenth and last term is "0017",
        // the one a later test deletes.
        EXPECT_EQ(key, core::FormatNumber(static_cast<double>(i + 1), "0000"));
        EXPECT_LE(Chars(t.Description), 30u);
        EXPECT_TRUE(descriptions.insert(Upper(t.Description)).second);
        const auto it = expected.find(t.Description);
        ASSERT_NE(it, expected.end());

        const core::PaymentPlan plan = core::PlanPaymentSchedule(t, 300.0, "20160115");
        EXPECT_EQ(plan.PaymentType, it->second.type);
        const std::size_t n = it->second.dates.size();
        // A term without instalments is at sight, yet its plan still has one due, on the
        // document's date and for the whole amount.
        EXPECT_EQ(plan.AtSight, t.Instalments == 0);
        ASSERT_EQ(plan.Dues.size(), n);
        for (std::size_t d = 0; d < n; ++d) {
            EXPECT_EQ(plan.Dues[d].DueDate, it->second.dates[d]);
            // 300 divides evenly by one, two, three and four dues (300, 150, 100, 75), so no
            // rounding difference enters the check.
            EXPECT_DOUBLE_EQ(plan.Dues[d].Amount, 300.0 / static_cast<double>(n));
        }
    }

    // The one term the payment terms window protects is found by its description.
    core::PaymentTermsRecord atSight;
    EXPECT_EQ(Get("cpag", 1, "Rimessa diretta a vista", atSight), 0);
}

// ------------------------------------------------------------------------------------------------
// Later starts and failures

TEST_F(Installation, ALaterStartKeepsWhatTheUserChangedAndRebuildsOnlyWhatIsMissing) {
    ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
    {
        // Three kinds of change are made: a record rewritten, one deleted, and one added to an
        // archive that starts empty. Each handle is closed before the creation runs again.
        const std::int32_t h = Open("civa");
        core::VatCodeRecord v{"22", 22, 0, "Ordinaria"};
        // Writing under the existing key "0" replaces that record, so the table must still count
        // 25 rows afterwards.
        ASSERT_EQ(core::ArchivePut(h, "0", v, isam::kPutWrite), 0);
        core::ArchiveClose(h);
        const std::int32_t c = Open("cpag");
        ASSERT_EQ(core::ArchiveDelete(c, "0017"), 0);
        core::ArchiveClose(c);
        const std::int32_t g = Open("gg");
        ASSERT_EQ(core::ArchivePut(g, "00042000amministratore", core::AgendaRecord{"pagina", ""}, isam::kPutWrite), 0);
        core::ArchiveClose(g);
    }
    // Here the whole archive is removed, unlike the single record deleted from cpag: only a
    // missing archive is built again.
    ASSERT_EQ(core::ArchiveKill(dir.file("param")), 0);

    EXPECT_TRUE(shell::CreateInstallationArchives(dir.path()));
    EXPECT_TRUE(messages.messages().empty());
    core::VatCodeRecord v;
    ASSERT_EQ(Get("civa", 0, "0", v), 0);
    EXPECT_EQ(v.Description, "Ordinaria");
    EXPECT_EQ(ReadAll<core::VatCodeRecord>("civa").size(), 25u);
    core::PaymentTermsRecord t;
    // Status 1 means that the key is not there. The deleted term does not come back, because an
    // archive that exists is left as it is, even when records are missing from it.
    EXPECT_EQ(Get("cpag", 0, "0017", t), 1);
    EXPECT_EQ(ReadAll<core::AgendaRecord>("gg").size(), 1u);
    core::ParamRecord p;
    ASSERT_EQ(Get("param", 0, "1", p), 0);   // the missing archive is built again
    EXPECT_EQ(p.Initialised, 1);
}

TEST_F(Installation, AFolderThatCannotBeWrittenIsReportedAndRefused) {
    // A data folder whose path passes through a plain file cannot hold any archive, whoever runs.
    { std::ofstream(dir.file("plain")) << "x"; }
    // The trailing slash matters, since archive names are joined directly to the data path.
    const std::string dataPath = dir.file("plain") + "/";

    EXPECT_FALSE(shell::CreateInstallationArchives(dataPath));
    ASSERT_EQ(core::State().ArchiveStatus, isam::kDiskError);
    // Both messages concern the first archive: one tells of the disk error, the other names the
    // operation and the archive. The list is compared whole and in order, so going on to a second
    // archive and failing there would show up as extra messages.
    const std::vector<testsupport::Message> expected = {
        {"ERRORE DISCO", core::kStyleStop, "Errore"},
        {"Errore:  14\rOperazione: creazione archivi\rArchivio: azienda\rPosizione:  9901", core::kStyleExclamation,
         "Errore durante operazione sugli archivi"}};
    EXPECT_EQ(messages.messages(), expected);   // the company registry first, and nothing after it
    // One beep for the whole failure, although two messages are shown.
    EXPECT_EQ(beeps.count(), 1);
}

}  // namespace
