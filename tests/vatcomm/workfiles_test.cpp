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

// SPG holds the general fields of the screen and each of the others the rows of one list: SP1 is
// FE, SP3 NE, SP4 NR, SP5 DF and SP7 SE.
const char *const kPrefixes[] = {"SPG", "SP1", "SP2", "SP3", "SP4", "SP5", "SP6", "SP7"};
const Message kSaved{"Operazione effettuata", 64, ""};
const Message kOverwrite{"Esistono già dei dati salvati, sovrascrivere ?", 292, ""};
const Message kNothingSaved{"Non esistono dati salvati", 48, ""};
const Message kConfirmLoad{
    "I dati salvati saranno caricati al posto di quelli eventualmente già visualizzati. Confermare l'operazione ?", 292,
    ""};
const Message kDamaged{"I dati salvati sono danneggiati: non è stato caricato nulla.", 48, ""};
const Message kIncomplete{"I dati salvati sono incompleti: verificare i dati caricati.", 48, ""};

// Splits a file into its lines without their line ends. The length limit is one more than the
// whole content, so no line can reach it, and an empty file gives no lines at all.
std::vector<std::string> LinesOf(const std::string &bytes) {
    std::istringstream in(bytes);
    core::LineReader reader(in, bytes.size() + 1);
    std::vector<std::string> lines;
    for (core::LineReader::Line line; reader.Next(line);) lines.push_back(line.text);
    return lines;
}

// A test saves `data` and `lists` and loads into a second screen of its own, so that what comes
// back can be compared with what was saved. The messages are recorded instead of shown, and a
// question for which no answer was queued counts as No.
class WorkFilesTest : public testsupport::ProgramFixture {
protected:
    // Year and company code are part of every work file's name, so they are set before a test
    // saves or loads; Path relies on these same two values.
    void SetUp() override {
        ProgramFixture::SetUp();
        core::State().AccountingYear = "2013";
        core::State().CompanyCode = "AB";
        FillScreen(data, lists);
    }
    // The hook is set through a free function and would outlive the test that set it. Removing it
    // here also covers a test that stopped early at a failed ASSERT.
    void TearDown() override {
        SetFileWriteHook({});
        ProgramFixture::TearDown();
    }

    // The screen of the tests: the reference identity, VAT parameters, FE of 2 rows, DF of 3, SE of 1.
    static void FillScreen(ScreenData &d, OperationLists &l) {
        // This replaces the whole screen, so it has to come before the single fields below.
        d = ReferenceScreen();
        // The chosen lines are positions in this list, counted from 0. With these ten entries 7 is
        // "R", 0 is "I2", 9 is "X2" and 2 is "N1".
        d.vatCodeEntries = {"I2", "E", "N1", "N2", "10", "4", "22", "R", "X1", "X2"};
        d.Combo1A[0] = 7;
        d.Combo1A[11] = 0;
        d.ComboX1 = 9;
        d.ComboY2 = 2;
        // An empty date is held as the text of its mask, and it is saved in that form too.
        d.text502 = "__/__/____";
        d.text503 = "Forlì";
        l.SetUpAllColumns();
        // Cells are given by header and those not named stay empty. The doubled ampersand is the
        // item text's form of the name "B&B".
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

    // The year and company are fixed here and not read from the state, so a test that changes the
    // state still finds the first set through this path.
    std::string Path(const char *prefix) const { return dir.path() + prefix + std::string("2013AB.dat"); }
    // A folder standing under a work file's name is left out, as is a file that is missing, so the
    // size of the map tells how many files really exist.
    std::map<std::string, std::string> WorkFiles() const {
        std::map<std::string, std::string> files;
        for (const char *prefix : kPrefixes)
            if (std::filesystem::is_regular_file(Path(prefix))) files[prefix] = testsupport::ReadFile(Path(prefix));
        return files;
    }
    // Binary mode keeps every CR and LF as given, which the tests of wrong line ends need. The
    // stream is a temporary, so the file is closed when the statement ends and can be read at
    // once.
    void Write(const char *prefix, const std::string &bytes) const {
        std::ofstream(Path(prefix), std::ios::binary | std::ios::trunc) << bytes;
    }
    // Expects the success message alone, so it fits just where no overwrite question comes up.
    // Tests that save over an existing set call SaveWorkFiles themselves.
    void Save() {
        messages.clear();
        SaveWorkFiles(data, lists);
        ASSERT_EQ(messages.messages(), std::vector<Message>{kSaved});
        messages.clear();
    }
    // A new screen: the VAT codes of the saved one, every other field as the screen opens, no rows.
    void NewScreen(ScreenData &d, OperationLists &l) const {
        d = ScreenData{};
        // A load checks each saved position against this list. With an empty one, the saved 7 and
        // 9 would lie past its end and the set would count as damaged.
        d.vatCodeEntries = data.vatCodeEntries;
        l = OperationLists{};
        l.SetUpAllColumns();
    }
    // "Apri" answered Yes: the messages shown after the question, which must come first.
    std::vector<Message> LoadAnsweredYes(ScreenData &d, OperationLists &l) {
        messages.clear();
        messages.answer(core::kResultYes);
        LoadWorkFiles(d, l);
        std::vector<Message> shown = messages.messages();
        EXPECT_FALSE(shown.empty());
        // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a
        // value, so this return keeps shown[0] from being read in an empty vector.
        if (shown.empty()) return shown;
        EXPECT_EQ(shown[0], kConfirmLoad);
        shown.erase(shown.begin());
        return shown;
    }
    // Fails naming the first row or cell where two lists differ in their texts or tags.
    static ::testing::AssertionResult SameRows(const OperationList &actual, const OperationList &expected) {
        if (actual.RowCount() != expected.RowCount())
            return ::testing::AssertionFailure() << actual.RowCount() << " rows instead of " << expected.RowCount();
        for (int i = 1; i <= actual.RowCount(); ++i) {
            const ListRow &a = actual.Row(i), &e = expected.Row(i);
            if (a.tag != e.tag || a.itemText != e.itemText)
                return ::testing::AssertionFailure() << "row " << i << ": \"" << a.tag << "\" \"" << a.itemText << "\"";
            for (int k = 1; k <= actual.CellCount(); ++k)
                if (a.Cell(k) != e.Cell(k))
                    return ::testing::AssertionFailure()
                           << "row " << i << ", cell " << k << ": \"" << a.Cell(k) << "\" instead of \"" << e.Cell(k)
                           << "\"";
        }
        return ::testing::AssertionSuccess();
    }

    ScreenData data;
    OperationLists lists;
};

TEST_F(WorkFilesTest, SaveWritesTheEightFilesLineByLine) {
    Save();
    const auto files = WorkFiles();
    ASSERT_EQ(files.size(), 8u);
    // Two FE rows of 14 lines each: the tag, the item text and 12 cells. DF and SE have no tag
    // line, so three DF rows take 3 x 7 = 21 lines and the one SE row 1 + 16 = 17.
    EXPECT_EQ(LinesOf(files.at("SP1")).size(), 28u);
    EXPECT_EQ(LinesOf(files.at("SP5")).size(), 21u);
    EXPECT_EQ(LinesOf(files.at("SP7")).size(), 17u);
    // A list without rows still gets its file, of zero bytes. That differs from a missing file,
    // which a load reports as an incomplete set.
    for (const char *empty : {"SP2", "SP3", "SP4", "SP6"}) EXPECT_EQ(files.at(empty), "") << empty;

    // The 34 lines have fixed places, counted from 1: the two options at 1 and 2, Combo500 at 14,
    // combo2 at 18, the twelve Combo1A at 19 to 30, ComboX1 at 31 and ComboY2 at 34. Combo1A
    // positions from 0 up carry a blank where -1 has its sign, hence " 7" and " 0", while the
    // other chosen lines are written without it. The accented letter of "Forlì" takes a single
    // byte.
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

    // Empty cells are written as empty lines, since a row is recognised by its number of lines
    // alone. The item text keeps its doubled ampersand.
    std::string fe = "00042\r\nB&&B\r\n01234567897\r\n\r\n15/03/2013\r\n42\r\n1234\r\n271\r\n\r\n\r\n\r\n1\r\n\r\n\r\n";
    fe += "00043\r\nGamma\r\n\r\nGMMXXX\r\n16/03/2013\r\n\r\n10\r\n\r\nX\r\n\r\n\r\n\r\n\r\n\r\n";
    EXPECT_EQ(files.at("SP1"), fe);
    // The 21 bytes are 9 for the name and 2 for its line end, 2 for the empty first cell, and 6 +
    // 2 for "London". The name comes first because SE rows have no tag line.
    EXPECT_EQ(files.at("SP7").substr(0, 21), "Citt\xE0 Ltd\r\n\r\nLondon\r\n");
}

TEST_F(WorkFilesTest, SavingOverSavedDataAsksAndNoLeavesEveryFile) {
    Save();
    const auto before = WorkFiles();
    // Screen and files now differ, so a save that wrote in spite of the No would show in the
    // comparison.
    lists[Quadro::FE].Clear();
    data.text3 = "altro";
    SaveWorkFiles(data, lists);  // answered No
    EXPECT_EQ(messages.messages(), std::vector<Message>{kOverwrite});
    EXPECT_EQ(WorkFiles(), before);

    messages.clear();
    messages.answer(core::kResultYes);
    SaveWorkFiles(data, lists);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{kOverwrite, kSaved}));
    // The list was emptied above, so its file must be emptied as well; rows left from the earlier
    // save would come back at the next load.
    EXPECT_EQ(WorkFiles().at("SP1"), "");
}

TEST_F(WorkFilesTest, ASaveThatFailsLeavesTheEarlierSetAndNoTemporaryFile) {
    Save();
    const auto before = WorkFiles();
    // Changes what SP5 would hold, so the comparison below notices if any file of the new set had
    // replaced an old one before the failure.
    lists[Quadro::DF].Clear();
    data.text3 = "altro";
    // A false from the hook makes that write fail as on a full disk, hence the ENOSPC text in the
    // message. The other paths go through, so the save breaks off with part of its work done.
    SetFileWriteHook([](const std::string &path, std::size_t) { return path.find("SP6") == std::string::npos; });
    messages.answer(core::kResultYes);
    AddRow(lists[Quadro::FN], "N", {});
    SaveWorkFiles(data, lists);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  kOverwrite, {"Salvataggio non riuscito: " + std::generic_category().message(ENOSPC), 48, "Errore"}}));
    EXPECT_EQ(WorkFiles(), before);
    // Counts every entry in the folder, not just the known names, so a temporary file left behind
    // would make it nine.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 8);
}

TEST_F(WorkFilesTest, LoadAsksFirstAndNeedsTheGeneralFile) {
    Save();
    std::filesystem::remove(Path("SPG"));
    ScreenData d;
    d.text1 = "prima";
    OperationLists l;
    l.SetUpAllColumns();
    // The seven list files are still there, but without SPG the set counts as not saved, and the
    // question is not even asked.
    EXPECT_FALSE(LoadWorkFiles(d, l));
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingSaved});

    // Save accepts no overwrite question, so this also shows that the question depends on SPG: the
    // list files left from the first save do not bring it up.
    Save();
    messages.clear();
    EXPECT_FALSE(LoadWorkFiles(d, l));  // answered No
    EXPECT_EQ(messages.messages(), std::vector<Message>{kConfirmLoad});
    EXPECT_EQ(d.text1, "prima");
    EXPECT_EQ(l[Quadro::FE].RowCount(), 0);
}

TEST_F(WorkFilesTest, ALoadGivesBackTheScreenAndTheSameCommunicationFile) {
    // With these rows each of the seven lists has at least one, so the comparison below covers
    // every list file with content.
    AddRow(lists[Quadro::FR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "300"}}).tag = "00101";
    AddRow(lists[Quadro::FR], "Schede", {{"P.IVA", "RIEPILOGATIVO"}, {"Imponibile", "80"}});
    AddRow(lists[Quadro::NE], "Cliente", {{"P.IVA", "01234567897"}, {"Imponibile", "-50"}}).tag = "00042";
    AddRow(lists[Quadro::NR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "-20"}});
    AddRow(lists[Quadro::FN], "A&&B Inc", {{"Codice stato", "400"}, {"Imponibile", "700"}});
    // Built before the save, as the reference for the file generated from the loaded screen at the
    // end of the test.
    const CommunicationFile before = BuildCommunicationFile(data, lists);
    ASSERT_EQ(before.outcome, CommunicationFile::Outcome::Built);
    Save();

    // A new screen whose unsaved fields hold their own values.
    ScreenData d;
    OperationLists l;
    const auto loadInto = [&] {
        d = ScreenData{};
        d.vatCodeEntries = data.vatCodeEntries;
        // The fields from here to Text650 are not part of the work files. They get values unlike
        // those of the saved screen so that a load that reset them would be noticed.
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
        // The callback is told true when the loading starts and false when it ends, once each.
        EXPECT_EQ(busy, (std::vector<bool>{true, false}));
        EXPECT_EQ(messages.messages(), std::vector<Message>{kConfirmLoad});
    };
    loadInto();
    // Compares the saved fields alone, through the lines they would be written as; the whole
    // screens differ on purpose in the unsaved ones.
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
        // CellOf numbers cells from 1 and the vector starts at 0. A header the list lacks would
        // give 0 and an index far out of range, so only existing headers may be passed.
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

// Every state the screen can hold, saved and loaded on a new screen, comes back as it was.
TEST_F(WorkFilesTest, EveryStateOfTheScreenIsSavedAndLoadsBackTheSame) {
    data.text10.clear();  // the year is not saved: the new screen's stays empty
    // Each case changes `data` and `lists` in place, so every round starts again from these
    // copies.
    const ScreenData filled = data;
    const OperationLists filledLists = lists;
    // 255 characters is the longest value a save accepts; one more is refused.
    const std::string longest(255, 'L');
    struct Case {
        const char *what;
        std::function<void(ScreenData &, OperationLists &)> change;
    };
    const Case cases[] = {
        {"as filled", [](ScreenData &, OperationLists &) {}},
        {"neither person option", [](ScreenData &d, OperationLists &) { d.Option1 = d.Option2 = false; }},
        {"a natural person",
         [](ScreenData &d, OperationLists &) {
             d.Option1 = false, d.Option2 = true;
             d.text500 = "Rossi", d.text501 = "Mario", d.text502 = "01/01/1980", d.text504 = "RM", d.Combo500 = 1;
         }},
        {"no line chosen in any list",
         [](ScreenData &d, OperationLists &) {
             d.Combo500 = d.combo2 = d.ComboX1 = d.ComboX2 = d.ComboY1 = d.ComboY2 = kNoLine;
             d.Combo1A.fill(kNoLine);
         }},
        {"every list at its last line",
         [](ScreenData &d, OperationLists &) {
             d.Combo500 = d.combo2 = 1;
             // 9 is the last position in the list of ten VAT codes; 10 would already be refused by
             // a load.
             d.ComboX1 = d.ComboX2 = d.ComboY1 = d.ComboY2 = 9;
             d.Combo1A.fill(9);
         }},
        {"texts with blanks, signs and accents",
         [](ScreenData &d, OperationLists &) {
             // Blanks at either end belong to the text and must survive, unlike those around a
             // chosen line, which a load ignores.
             d.text1 = " ", d.text3 = "  alfa & c.  ", d.Text9b = "a@b.it ", d.text503 = "Città €", d.text7 = "x";
             d.text9 = "", d.Text8 = "00001";
         }},
        {"rows of every list with any cells",
         [&](ScreenData &, OperationLists &l) {
             // Cell k takes entry k modulo 10: cell 1 gets "x", cell 9 the longest text and cell
             // 10 " X ". DF, with six cells, stops at "Z - Zeppelin".
             const std::vector<std::string> odd = {" X ", "x", "12345678901234567890", " ", "B&&B", "16-03-2013",
                                                   "Z - Zeppelin", "-0,5", "é€", longest};
             for (Quadro q : kQuadri) {
                 ListRow &row = l[q].AppendRow(q == Quadro::FE ? longest : " ");
                 if (q == Quadro::FE || q == Quadro::FR || q == Quadro::NE) row.tag = " 00042 ";  // only these keep one
                 for (int k = 1; k <= l[q].CellCount(); ++k)
                     row.SetCell(k, odd[static_cast<std::size_t>(k) % odd.size()]);
                 // In SP5 such a row is seven empty lines. They must come back as a row and not be
                 // taken for the end of the list.
                 l[q].AppendRow("");  // a row with every cell empty
             }
         }},
        {"every list empty",
         [](ScreenData &, OperationLists &l) {
             for (Quadro q : kQuadri) l[q].Clear();
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        data = filled;
        lists = filledLists;
        c.change(data, lists);
        // Without the earlier set there is no overwrite question, which Save would report as a
        // failure.
        for (const char *prefix : kPrefixes) std::filesystem::remove(Path(prefix));
        Save();
        ScreenData d;
        OperationLists l;
        NewScreen(d, l);
        EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{});
        // Compares every field of the screen, the unsaved ones included; those agree because both
        // screens hold their opening values there.
        EXPECT_EQ(d, data);
        for (Quadro q : kQuadri) EXPECT_TRUE(SameRows(l[q], lists[q])) << TraitsOf(q).code;
    }
}

// A save writes only what a load takes back: no value longer than a line can be, no byte that the code
// page leaves undefined.
TEST_F(WorkFilesTest, ASaveWritesOnlyWhatLoadsBack) {
    // One character over the limit. The row is in NR while the other lists are valid, so the empty
    // folder checked below shows that nothing is written when a single value is refused.
    AddRow(lists[Quadro::NR], std::string(256, 'N'), {});
    std::string error;
    EXPECT_FALSE(WriteWorkFiles(data, lists, error));
    EXPECT_EQ(error, "un valore supera i 255 caratteri");
    SaveWorkFiles(data, lists);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Salvataggio non riuscito: un valore supera i 255 caratteri", 48, "Errore"}}));
    EXPECT_TRUE(WorkFiles().empty());

    lists[Quadro::NR].Row(1).itemText = "A\u0081B";  // a character whose byte the code page leaves undefined
    Save();
    // NR rows have no tag line, so the item text opens the file. The replacement cannot be undone:
    // the load gives back the question mark and not the character.
    EXPECT_EQ(WorkFiles().at("SP4").substr(0, 5), "A?B\r\n");
    ScreenData d;
    OperationLists l;
    NewScreen(d, l);
    EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{});
    EXPECT_EQ(l[Quadro::NR].Row(1).itemText, "A?B");
}

// Cells in no form that the screen's commands give are taken as they stand; the generation then judges
// them by its own checks, and a save after the load writes every row again.
TEST_F(WorkFilesTest, RowsWithAnyCellsLoadWholeAndTheGenerationJudgesThem) {
    OperationList &fe = lists[Quadro::FE];
    // Emptied first so that row i is "Cliente i", and the row numbers below and in the error
    // message match.
    fe.Clear();
    for (int i = 1; i <= 7; ++i)
        AddRow(fe, "Cliente " + std::to_string(i),
               {{"P.IVA", "0123456789" + std::to_string(i)},
                {"Data reg.", "15/03/2013"},
                {"N. fattura", std::to_string(i)},
                {"Imponibile", "100"},
                {"Imposta", "22"}});
    const int taxable = fe.CellOf("Imponibile");
    fe.Row(3).SetCell(taxable, "12345678901234567890", kAlignRight);
    fe.Row(4).SetCell(fe.CellOf("IVA non esposta"), " X ", kAlignCentred);
    fe.Row(6).SetCell(fe.CellOf("Autofattura"), "x", kAlignCentred);
    Save();
    // Kept for the end of the test, where a save of the loaded rows must give the same bytes.
    const std::string sp1 = WorkFiles().at("SP1");

    ScreenData d;
    OperationLists l;
    NewScreen(d, l);
    EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{});
    EXPECT_TRUE(SameRows(l[Quadro::FE], fe));

    // The year is not in the work files and the new screen opens without it, so it is set by hand
    // before the generation.
    d.text10 = "2013";
    messages.clear();
    EXPECT_FALSE(WriteCommunicationFile(d, l));
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Valore troppo lungo nel quadro FE, riga 3, colonna Imponibile. Il file non viene "
                                     "generato.",
                                     48, "Errore"}}));
    // The mark of row 4 counts as the writer reads it, trimmed; the lower-case one of row 6 does not.
    l[Quadro::FE].Row(3).SetCell(taxable, "100", kAlignRight);
    const CommunicationFile file = BuildCommunicationFile(d, l);
    ASSERT_EQ(file.outcome, CommunicationFile::Outcome::Built);
    EXPECT_NE(file.bytes.find("FE004004               1"), std::string::npos);
    EXPECT_EQ(file.bytes.find("FE006006"), std::string::npos);

    // Puts back the value exchanged for the generation, so that the list again equals the saved
    // one.
    l[Quadro::FE].Row(3).SetCell(taxable, "12345678901234567890", kAlignRight);
    messages.clear();
    messages.answer(core::kResultYes);
    SaveWorkFiles(d, l);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{kOverwrite, kSaved}));
    EXPECT_EQ(WorkFiles().at("SP1"), sp1);
}

// Lines that no save writes but that name a value still load: options in other forms, chosen lines
// with blanks or signs.
TEST_F(WorkFilesTest, OptionsAndChosenLinesInOtherFormsLoad) {
    Save();
    const std::vector<std::string> spg = LinesOf(WorkFiles().at("SPG"));
    struct Case {
        const char *what;
        std::vector<std::pair<int, std::string>> lines;
        std::function<void(const ScreenData &)> check;
    };
    const Case cases[] = {
        {"TRUE and false", {{1, "TRUE"}, {2, "false"}}, [](const ScreenData &d) { EXPECT_TRUE(d.Option1 && !d.Option2); }},
        {"0 and 1", {{1, "0"}, {2, " 1 "}}, [](const ScreenData &d) { EXPECT_TRUE(!d.Option1 && d.Option2); }},
        {"True and True", {{1, "True"}, {2, "True"}}, [](const ScreenData &d) { EXPECT_TRUE(!d.Option1 && d.Option2); }},
        {"chosen lines with blanks and signs",
         {{14, " +1 "}, {19, "7"}, {31, "-1"}},
         [](const ScreenData &d) {
             EXPECT_EQ(d.Combo500, 1);
             EXPECT_EQ(d.Combo1A[0], 7);
             EXPECT_EQ(d.ComboX1, kNoLine);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> lines = spg;
        // Lines are counted from 1 in the cases and from 0 in the vector.
        for (const auto &[line, text] : c.lines) lines[static_cast<std::size_t>(line - 1)] = text;
        std::string bytes;
        for (const std::string &line : lines) bytes += line + "\r\n";
        Write("SPG", bytes);
        ScreenData d;
        OperationLists l;
        NewScreen(d, l);
        d.combo2 = 1, d.Combo1A[1] = 3, d.ComboX2 = 4;  // as the screen holds them before the load
        EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{});
        c.check(d);
        EXPECT_EQ(l[Quadro::DF].RowCount(), 3);
    }
}

// A file that no save writes and no reader can take changes nothing on the screen; a list file that is
// not there empties its list and the rest loads.
TEST_F(WorkFilesTest, DamagedFilesChangeNothingAndSaySo) {
    Save();
    const auto saved = WorkFiles();
    const std::vector<std::string> sp1 = LinesOf(saved.at("SP1"));
    const std::vector<std::string> spg = LinesOf(saved.at("SPG"));
    // Gives the first n lines, or fewer if there are not so many, each closed by `end`. Passing
    // "\n" builds a file that differs from a saved one in its line ends alone.
    const auto joined = [](const std::vector<std::string> &lines, std::size_t n, const char *end = "\r\n") {
        std::string bytes;
        for (std::size_t i = 0; i < n && i < lines.size(); ++i) bytes += lines[i] + end;
        return bytes;
    };
    // A file of the saved set with its line `line` (from 1) replaced.
    const auto changed = [&](const char *prefix, int line, const std::string &text) {
        std::vector<std::string> lines = LinesOf(saved.at(prefix));
        lines[static_cast<std::size_t>(line - 1)] = text;
        return joined(lines, lines.size());
    };
    // The seed is fixed and the generator's sequence is set by the standard, so each run tries the
    // same bytes.
    std::mt19937 random(49);
    std::string noise(4000, '\0');
    for (char &c : noise) c = static_cast<char>(random());
    std::string lfInside = saved.at("SP1");
    // Takes away the CR that closes the date line before "42", so one line ends in LF alone and
    // the rest of the file stays as saved.
    lfInside.erase(lfInside.find("\r\n42\r\n"), 1);

    struct Case {
        std::string what;
        const char *prefix;
        std::string bytes;  // the file's new content; "/" puts a folder in its place
    };
    std::vector<Case> cases = {
        {"SP1 of 35 lines", "SP1", joined(sp1, 28) + joined(sp1, 7)},
        {"SP1 of 20 lines", "SP1", joined(sp1, 20)},
        {"SPG of 10 lines", "SPG", joined(spg, 10)},
        {"SPG of 35 lines", "SPG", saved.at("SPG") + "\r\n"},
        {"a chosen line abc", "SPG", changed("SPG", 14, "abc")},
        {"an empty chosen line", "SPG", changed("SPG", 31, "")},
        {"an option line maybe", "SPG", changed("SPG", 2, "maybe")},
        {"random bytes", "SPG", noise},
        {"random bytes in a list file", "SP2", noise},
        {"lines ended by LF alone", "SPG", joined(spg, spg.size(), "\n")},
        {"a line ended by LF alone", "SP1", lfInside},
        {"a last line without CR LF", "SP7", saved.at("SP7").substr(0, saved.at("SP7").size() - 2)},
        {"a line of 5 MB", "SP1", std::string(5'000'000, '7') + "\r\n"},
        {"a tag line of 5 MB", "SP1", changed("SP1", 1, std::string(5'000'000, 'x'))},
        {"an item text of 256 characters", "SP1", changed("SP1", 16, std::string(256, 'a'))},
        {"a general text line of 5 MB", "SPG", changed("SPG", 5, std::string(5'000'000, 'x'))},
        {"a byte the code page leaves undefined", "SP5", changed("SP5", 2, "CF\x81")},
        {"a folder in place of a list file", "SP3", "/"},
    };
    // Each chosen line at the first position past its list, and positions no list has.
    const std::string vatCodes = std::to_string(data.vatCodeEntries.size());
    // The list has ten VAT codes at positions 0 to 9, so "10" is the first one outside it. Among
    // negative numbers -1 alone is valid, for no choice, which makes -2 and -5 wrong. 99999999999
    // does not fit in 32 bits and must be refused, not cut down to some valid position.
    const std::pair<int, std::string> pastTheList[] = {
        {14, std::to_string(kSexEntries.size())}, {18, std::to_string(kCommitmentEntries.size())},
        {19, " " + vatCodes}, {30, " " + vatCodes}, {31, vatCodes}, {31, "99"}, {32, vatCodes},
        {33, vatCodes}, {34, vatCodes}, {32, "99999999999"}, {20, "-2"}, {14, "-5"},
    };
    for (const auto &[line, text] : pastTheList)
        cases.push_back({"line " + std::to_string(line) + " \"" + text + "\"", "SPG", changed("SPG", line, text)});
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Writes the full set again, since each round ends by removing the file it had damaged.
        for (const auto &[prefix, bytes] : saved) Write(prefix.c_str(), bytes);
        if (c.bytes == "/") {
            // The file just written must go first, as a folder cannot be created under a name in
            // use.
            std::filesystem::remove(Path(c.prefix));
            std::filesystem::create_directory(Path(c.prefix));
        } else {
            Write(c.prefix, c.bytes);
        }
        // Taken after the damage is in place: the load must leave the files as they are, the
        // damaged one included.
        const auto before = WorkFiles();
        // The screen holds data of its own, and rows in a list whose saved file is empty.
        ScreenData d;
        OperationLists l;
        NewScreen(d, l);
        // Values and rows that differ from the saved ones, so that even a partial load shows. The
        // NR row matters because SP4 is empty: clearing that list before all files have been
        // checked would lose it.
        d.text3 = "sullo schermo";
        d.Option1 = false, d.Option2 = true, d.ComboX1 = 4;
        AddRow(l[Quadro::NR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "20"}});
        AddRow(l[Quadro::FE], "Cliente", {{"Imponibile", "7"}});
        const ScreenData screen = d;
        const OperationLists screenLists = l;
        EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{kDamaged});
        EXPECT_EQ(d, screen);
        for (Quadro q : kQuadri) EXPECT_TRUE(SameRows(l[q], screenLists[q])) << TraitsOf(q).code;
        EXPECT_EQ(WorkFiles(), before);
        // Also removes the folder of the last case; while it stood there, the file could not be
        // written again.
        std::filesystem::remove(Path(c.prefix));
    }

    // A list file that is not there: its list is emptied, the others load, and the load says so.
    for (const auto &[prefix, bytes] : saved) Write(prefix.c_str(), bytes);
    std::filesystem::remove(Path("SP3"));
    ScreenData d;
    OperationLists l;
    NewScreen(d, l);
    // A row that must disappear; without it an untouched list would look the same as an emptied
    // one.
    AddRow(l[Quadro::NE], "Cliente", {});
    EXPECT_EQ(LoadAnsweredYes(d, l), std::vector<Message>{kIncomplete});
    EXPECT_EQ(l[Quadro::NE].RowCount(), 0);
    EXPECT_TRUE(SameRows(l[Quadro::DF], lists[Quadro::DF]));
    EXPECT_EQ(d.text3, data.text3);
}

TEST_F(WorkFilesTest, EachYearAndCompanyHasItsOwnSet) {
    Save();
    // The file names are built from the state at the time of the call, so the set of 2013 in the
    // same folder is not found for 2014.
    core::State().AccountingYear = "2014";
    ScreenData d;
    OperationLists l;
    l.SetUpAllColumns();
    EXPECT_FALSE(LoadWorkFiles(d, l));
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingSaved});
    // Prefix, year and company code follow each other without a separator: SP7, 2014, AB.
    EXPECT_EQ(WorkFilePath("SP7"), dir.path() + "SP72014AB.dat");
}

}  // namespace
