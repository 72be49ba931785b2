// The work files of the communication screen: what "Salva" writes, what "Apri" gives back, the questions,
// and loads of damaged files.
#include "vatcomm/workfiles.h"
#include "commfile_fixture.h"
#include "core/message.h"
#include "core/state.h"
#include "core/textlines.h"
#include "vatcomm/commfile.h"
#include "vatcomm/textfile.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <functional>
#include <map>
#include <random>
#include <system_error>

namespace {

using namespace vatcomm;
using testsupport::Message;
using vatcommtest::AddRow;
using vatcommtest::ReferenceScreen;

const char *const kPrefixes[] = {"SPG", "SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7"};
const Message kSaved{"Operazione effettuata", 64, ""};
const Message kOverwrite{"Esistono già dei dati salvati, sovrascrivere ?", 292, ""};
const Message kNothingSaved{"Non esistono dati salvati", 48, ""};
const Message kConfirmLoad{
    "I dati salvati saranno caricati al posto di quelli eventualmente già visualizzati. Confermare l'operazione ?", 292,
    ""};
const Message kDamaged{"I dati salvati sono incompleti o danneggiati: verificare i dati caricati.", 48, ""};

std::vector<std::string> LinesOf(const std::string &bytes) {
    std::istringstream in(bytes);
    core::LineReader reader(in, bytes.size() + 1);
    std::vector<std::string> lines;
    for (core::LineReader::Line line; reader.Next(line);) lines.push_back(line.text);
    return lines;
}

class WorkFilesTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        core::State().AccountingYear = "2013";
        core::State().CompanyCode = "AB";
        FillScreen(data, lists);
    }
    void TearDown() override {
        SetFileWriteHook({});
        ProgramFixture::TearDown();
    }

    // The screen of the tests: the reference identity, VAT parameters, FE of 2 rows, DF of 3, SE of 1.
    static void FillScreen(ScreenData &d, OperationLists &l) {
        d = ReferenceScreen();
        d.vatCodeEntries = {"I2", "E", "N1", "N2", "10", "4", "22", "R", "X1", "X2"};
        d.Combo1A[0] = 7;
        d.Combo1A[11] = 0;
        d.ComboX1 = 9;
        d.ComboY2 = 2;
        d.text502 = "__/__/____";
        d.text503 = "Forlì";
        l.SetUpAllColumns();
        AddRow(l[Quadro::FE], "B&&B",
               {{"P.IVA", "01234567897"},
                {"Data reg.", "15/03/2013"},
                {"N. fattura", "42"},
                {"Imponibile", "1234"},
                {"Imposta", "271"},
                {"Registro", "1"}})
            .tag = "00042";
        AddRow(l[Quadro::FE], "Gamma",
               {{"C.F.", "GMMXXX"}, {"Data reg.", "16/03/2013"}, {"Imponibile", "10"}, {"IVA non esposta", "X"}})
            .tag = "00043";
        for (int i = 1; i <= 3; ++i)
            AddRow(l[Quadro::DF], "Cliente " + std::to_string(i),
                   {{"C.F.", "CF" + std::to_string(i)},
                    {"Data", "01/0" + std::to_string(i) + "/2013"},
                    {"Importo", "4000"},
                    {"Noleggio/Leasing", i == 2 ? "A - Autovetture" : ""}});
        AddRow(l[Quadro::SE], "Città Ltd", {{"Città sede", "London"}, {"Imponibile", "500"}, {"Imposta", "0"}});
    }

    std::string Path(const char *prefix) const { return dir.path() + prefix + std::string("2013AB.dat"); }
    std::map<std::string, std::string> WorkFiles() const {
        std::map<std::string, std::string> files;
        for (const char *prefix : kPrefixes)
            if (std::filesystem::exists(Path(prefix))) files[prefix] = testsupport::ReadFile(Path(prefix));
        return files;
    }
    void Write(const char *prefix, const std::string &bytes) const {
        std::ofstream(Path(prefix), std::ios::binary | std::ios::trunc) << bytes;
    }
    void Save() {
        messages.clear();
        SaveWorkFiles(data, lists);
        ASSERT_EQ(messages.messages(), std::vector<Message>{kSaved});
        messages.clear();
    }
    // "Apri" answered Yes on a new screen: returns whether it ended with the damaged-data message.
    bool LoadOnNewScreen(ScreenData &d, OperationLists &l) {
        d = ScreenData{};
        d.vatCodeEntries = data.vatCodeEntries;
        l = OperationLists{};
        l.SetUpAllColumns();
        messages.clear();
        messages.answer(core::kResultYes);
        EXPECT_TRUE(LoadWorkFiles(d, l));
        const std::vector<Message> shown = messages.messages();
        EXPECT_FALSE(shown.empty());
        if (!shown.empty()) {
            EXPECT_EQ(shown[0], kConfirmLoad);
        }
        EXPECT_LE(shown.size(), 2u);
        return shown.size() == 2 && shown[1] == kDamaged;
    }

    ScreenData data;
    OperationLists lists;
};

TEST_F(WorkFilesTest, SaveWritesTheEightFilesLineByLine) {
    Save();
    const auto files = WorkFiles();
    ASSERT_EQ(files.size(), 8u);
    EXPECT_EQ(LinesOf(files.at("SP1")).size(), 28u);
    EXPECT_EQ(LinesOf(files.at("SP5")).size(), 21u);
    EXPECT_EQ(LinesOf(files.at("SP7")).size(), 17u);
    for (const char *empty : {"SP2", "SP3", "SP4", "SP6"}) EXPECT_EQ(files.at(empty), "") << empty;

    const std::vector<std::string> general = {"True",
                                              "False",
                                              "rssmra80a01h501u",
                                              "01234567897",
                                              "alfa srl",
                                              "123456",
                                              "061234567",
                                              "",
                                              "",
                                              "",
                                              "__/__/____",
                                              "Forl\xEC",
                                              "",
                                              "0",
                                              "",
                                              "",
                                              "",
                                              "-1",
                                              " 7",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              "-1",
                                              " 0",
                                              "9",
                                              "-1",
                                              "-1",
                                              "2"};
    std::string expected;
    for (const std::string &line : general) expected += line + "\r\n";
    EXPECT_EQ(files.at("SPG"), expected);

    std::string fe = "00042\r\nB&&B\r\n01234567897\r\n\r\n15/03/2013\r\n42\r\n1234\r\n271\r\n\r\n\r\n\r\n1\r\n\r\n\r\n";
    fe += "00043\r\nGamma\r\n\r\nGMMXXX\r\n16/03/2013\r\n\r\n10\r\n\r\nX\r\n\r\n\r\n\r\n\r\n\r\n";
    EXPECT_EQ(files.at("SP1"), fe);
    EXPECT_EQ(files.at("SP7").substr(0, 21), "Citt\xE0 Ltd\r\n\r\nLondon\r\n");
}

TEST_F(WorkFilesTest, SavingOverSavedDataAsksAndNoLeavesEveryFile) {
    Save();
    const auto before = WorkFiles();
    lists[Quadro::FE].Clear();
    data.text3 = "altro";
    SaveWorkFiles(data, lists);  // answered No
    EXPECT_EQ(messages.messages(), std::vector<Message>{kOverwrite});
    EXPECT_EQ(WorkFiles(), before);

    messages.clear();
    messages.answer(core::kResultYes);
    SaveWorkFiles(data, lists);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{kOverwrite, kSaved}));
    EXPECT_EQ(WorkFiles().at("SP1"), "");
}

TEST_F(WorkFilesTest, ASaveThatFailsLeavesTheEarlierSetAndNoTemporaryFile) {
    Save();
    const auto before = WorkFiles();
    lists[Quadro::DF].Clear();
    data.text3 = "altro";
    SetFileWriteHook([](const std::string &path, std::size_t) { return path.find("SP6") == std::string::npos; });
    messages.answer(core::kResultYes);
    AddRow(lists[Quadro::FN], "N", {});
    SaveWorkFiles(data, lists);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  kOverwrite, {"Salvataggio non riuscito: " + std::generic_category().message(ENOSPC), 48, "Errore"}}));
    EXPECT_EQ(WorkFiles(), before);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 8);
}

TEST_F(WorkFilesTest, LoadAsksFirstAndNeedsTheGeneralFile) {
    Save();
    std::filesystem::remove(Path("SPG"));
    ScreenData d;
    d.text1 = "prima";
    OperationLists l;
    l.SetUpAllColumns();
    EXPECT_FALSE(LoadWorkFiles(d, l));
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingSaved});

    Save();
    messages.clear();
    EXPECT_FALSE(LoadWorkFiles(d, l));  // answered No
    EXPECT_EQ(messages.messages(), std::vector<Message>{kConfirmLoad});
    EXPECT_EQ(d.text1, "prima");
    EXPECT_EQ(l[Quadro::FE].RowCount(), 0);
}

TEST_F(WorkFilesTest, ALoadGivesBackTheScreenAndTheSameCommunicationFile) {
    AddRow(lists[Quadro::FR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "300"}}).tag = "00101";
    AddRow(lists[Quadro::FR], "Schede", {{"P.IVA", "RIEPILOGATIVO"}, {"Imponibile", "80"}});
    AddRow(lists[Quadro::NE], "Cliente", {{"P.IVA", "01234567897"}, {"Imponibile", "-50"}}).tag = "00042";
    AddRow(lists[Quadro::NR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "-20"}});
    AddRow(lists[Quadro::FN], "A&&B Inc", {{"Codice stato", "400"}, {"Imponibile", "700"}});
    const CommunicationFile before = BuildCommunicationFile(data, lists);
    ASSERT_EQ(before.outcome, CommunicationFile::Outcome::Built);
    Save();

    // A new screen whose unsaved fields hold their own values.
    ScreenData d;
    OperationLists l;
    const auto loadInto = [&] {
        d = ScreenData{};
        d.vatCodeEntries = data.vatCodeEntries;
        d.text10 = "2013";
        d.Check1 = true;
        d.Text601 = "dchdcl70b02f205k";
        d.Option10 = false;
        d.Option11 = true;
        d.Text650 = "123";
        l = OperationLists{};
        l.SetUpAllColumns();
        messages.clear();
        messages.answer(core::kResultYes);
        std::vector<bool> busy;
        EXPECT_TRUE(LoadWorkFiles(d, l, [&](bool on) { busy.push_back(on); }));
        EXPECT_EQ(busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(messages.messages(), std::vector<Message>{kConfirmLoad});
    };
    loadInto();
    EXPECT_EQ(GeneralWorkFileLines(d), GeneralWorkFileLines(data));
    EXPECT_TRUE(d.Check1);
    EXPECT_EQ(d.Text601, "dchdcl70b02f205k");
    EXPECT_TRUE(d.Option11);
    EXPECT_EQ(d.Text650, "123");
    EXPECT_EQ(OutputFileHint(d),
              "Il file sarà salvato nella cartella: " + dir.path() + "Spesometro/rssmra80a01h501u-2013.spe");

    for (Quadro q : kQuadri) {
        ASSERT_EQ(l[q].RowCount(), lists[q].RowCount());
        for (int i = 1; i <= l[q].RowCount(); ++i) {
            const ListRow &row = l[q].Row(i);
            EXPECT_EQ(row.itemText, lists[q].Row(i).itemText);
            EXPECT_EQ(row.tag, lists[q].Row(i).tag);
            for (int k = 1; k <= l[q].CellCount(); ++k) EXPECT_EQ(row.Cell(k), lists[q].Row(i).Cell(k));
        }
    }
    EXPECT_EQ(l[Quadro::FE].Row(1).itemText, "B&&B");
    EXPECT_EQ(l[Quadro::FE].Row(2).tag, "00043");
    EXPECT_EQ(l[Quadro::FR].Row(1).tag, "00101");
    EXPECT_EQ(l[Quadro::NE].Row(1).tag, "00042");
    // Restored cells take the screen's alignments; the DF rental cell is centred.
    const auto alignment = [&](Quadro q, const char *header) {
        return l[q].Row(1).cells[static_cast<std::size_t>(l[q].CellOf(header) - 1)].alignment;
    };
    EXPECT_EQ(alignment(Quadro::FE, "Imponibile"), kAlignRight);
    EXPECT_EQ(alignment(Quadro::FE, "Autofattura"), kAlignCentred);
    EXPECT_EQ(alignment(Quadro::FE, "P.IVA"), kAlignLeft);
    EXPECT_EQ(alignment(Quadro::DF, "Importo"), kAlignRight);
    EXPECT_EQ(alignment(Quadro::DF, "Noleggio/Leasing"), kAlignCentred);
    EXPECT_EQ(alignment(Quadro::SE, "Imposta"), kAlignRight);

    // The loaded screen, as ordinary again, generates the same file.
    d.Check1 = false;
    d.Option10 = true;
    d.Option11 = false;
    const CommunicationFile after = BuildCommunicationFile(d, l);
    EXPECT_TRUE(vatcommtest::SameBytes(after.bytes, before.bytes));
}

TEST_F(WorkFilesTest, DamagedFilesLoadWhatIsWholeAndSaySoOnce) {
    Save();
    const auto saved = WorkFiles();
    const std::vector<std::string> sp1 = LinesOf(saved.at("SP1"));
    const auto joined = [](const std::vector<std::string> &lines, std::size_t n) {
        std::string bytes;
        for (std::size_t i = 0; i < n && i < lines.size(); ++i) bytes += lines[i] + "\r\n";
        return bytes;
    };
    std::vector<std::string> spg = LinesOf(saved.at("SPG"));
    // A file of the saved set with its line `line` (from 1) replaced.
    const auto changed = [&](const char *prefix, int line, const std::string &text) {
        std::vector<std::string> lines = LinesOf(saved.at(prefix));
        lines[static_cast<std::size_t>(line - 1)] = text;
        return joined(lines, lines.size());
    };
    const auto withLine = [&](int line, const std::string &text) { return changed("SPG", line, text); };
    const auto feRows = [](int rows) {
        return [rows](const ScreenData &, const OperationLists &l) { EXPECT_EQ(l[Quadro::FE].RowCount(), rows); };
    };
    std::mt19937 random(49);
    std::string noise(4000, '\0');
    for (char &c : noise) c = static_cast<char>(random());

    struct Case {
        const char *what;
        const char *prefix;
        std::string bytes;  // the file's new content; "-" removes it
        std::function<void(const ScreenData &, const OperationLists &)> check;
    };
    const Case cases[] = {
        {"SP1 of 35 lines", "SP1", joined(sp1, 28) + joined(sp1, 7),
         [](const ScreenData &, const OperationLists &l) { EXPECT_EQ(l[Quadro::FE].RowCount(), 2); }},
        {"SP1 of 20 lines", "SP1", joined(sp1, 20),
         [](const ScreenData &, const OperationLists &l) {
             ASSERT_EQ(l[Quadro::FE].RowCount(), 1);
             EXPECT_EQ(l[Quadro::FE].Row(1).Cell(5), "1234");
         }},
        {"SPG of 10 lines", "SPG", joined(spg, 10),
         [](const ScreenData &d, const OperationLists &l) {
             EXPECT_EQ(d.text1, "rssmra80a01h501u");
             EXPECT_EQ(d.text501, "");
             EXPECT_EQ(d.text502, kEmptyDateMask);  // line 11 missing: as the new screen had it
             EXPECT_EQ(d.ComboX1, kNoLine);
             EXPECT_EQ(l[Quadro::DF].RowCount(), 3);
         }},
        {"combo line abc", "SPG", withLine(14, "abc"),
         [](const ScreenData &d, const OperationLists &) { EXPECT_EQ(d.Combo500, 0); }},
        {"combo line 99", "SPG", withLine(31, "99"),
         [](const ScreenData &d, const OperationLists &) { EXPECT_EQ(d.ComboX1, kNoLine); }},
        {"option line maybe", "SPG", withLine(2, "maybe"),
         [](const ScreenData &d, const OperationLists &) { EXPECT_TRUE(d.Option1 && !d.Option2); }},
        {"random bytes", "SPG", noise, {}},
        {"random bytes in a list file", "SP2", noise, {}},
        {"lines without CR LF",
         "SPG",
         [&] {
             std::string bytes;
             for (const std::string &line : spg) bytes += line + "\n";
             return bytes;
         }(),
         {}},
        {"a line of 5 MB", "SP1", std::string(5'000'000, '7') + "\r\n",
         [](const ScreenData &, const OperationLists &l) { EXPECT_EQ(l[Quadro::FE].RowCount(), 0); }},
        // Lines of the right count that are not in the form the save writes: the list keeps the rows
        // before the first such line.
        {"an SP1 tag line of 5 MB", "SP1", changed("SP1", 1, std::string(5'000'000, 'x')), feRows(0)},
        {"an SP1 item text of 256 characters", "SP1", changed("SP1", 16, std::string(256, 'a')), feRows(1)},
        {"an amount with a letter", "SP1", changed("SP1", 7, "12a4"), feRows(0)},
        {"an amount of 20 digits", "SP1", changed("SP1", 7, "12345678901234567890"), feRows(0)},
        {"a registration date 16-03-2013", "SP1", changed("SP1", 19, "16-03-2013"), feRows(1)},
        {"a mark other than X", "SP1", changed("SP1", 23, "x"), feRows(1)},
        {"a line ended by LF alone", "SP1",
         [&] {
             std::string bytes = saved.at("SP1");
             bytes.erase(bytes.find("\r\n42\r\n"), 1);
             return bytes;
         }(),
         feRows(0)},
        {"a rental type that is none", "SP5", changed("SP5", 12, "Z - Zeppelin"),
         [](const ScreenData &, const OperationLists &l) {
             ASSERT_EQ(l[Quadro::DF].RowCount(), 1);
             EXPECT_EQ(l[Quadro::DF].Row(1).itemText, "Cliente 1");
         }},
        {"a general text line of 5 MB", "SPG", withLine(5, std::string(5'000'000, 'x')),
         [](const ScreenData &d, const OperationLists &l) {
             EXPECT_EQ(d.text3, "");  // as the new screen had it
             EXPECT_EQ(d.text1xx, "123456");
             EXPECT_EQ(l[Quadro::FE].RowCount(), 2);
         }},
        {"SP3 missing", "SP3", "-",
         [](const ScreenData &, const OperationLists &l) {
             EXPECT_EQ(l[Quadro::NE].RowCount(), 0);
             EXPECT_EQ(l[Quadro::DF].RowCount(), 3);  // the next lists follow
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto &[prefix, bytes] : saved) Write(prefix.c_str(), bytes);
        if (c.bytes == "-") std::filesystem::remove(Path(c.prefix));
        else Write(c.prefix, c.bytes);
        const auto before = WorkFiles();
        ScreenData d;
        OperationLists l;
        EXPECT_TRUE(LoadOnNewScreen(d, l));
        if (c.check) c.check(d, l);
        EXPECT_EQ(WorkFiles(), before);
    }
}

TEST_F(WorkFilesTest, EachYearAndCompanyHasItsOwnSet) {
    Save();
    core::State().AccountingYear = "2014";
    ScreenData d;
    OperationLists l;
    l.SetUpAllColumns();
    EXPECT_FALSE(LoadWorkFiles(d, l));
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingSaved});
    EXPECT_EQ(WorkFilePath("SP7"), dir.path() + "SP72014AB.dat");
}

}  // namespace
