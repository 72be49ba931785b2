// The communication file: its checks, its records byte by byte, the module numbering and its writing.
#include "vatcomm/commfile.h"
#include "commfile_fixture.h"
#include "core/encoding.h"
#include "core/state.h"
#include "vatcomm/loading.h"
#include "vatcomm/textfile.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <system_error>

namespace {

using namespace vatcomm;
using vatcommtest::AddRow;
using vatcommtest::ExpectedRecord;
using vatcommtest::RecordOf;
using vatcommtest::ReferenceScreen;
using vatcommtest::SameBytes;
using vatcommtest::WellFramed;

// The upper-case form of the tax code on the reference screen. Records carry this form, while the
// file name keeps the letters as typed.
const std::string kTaxCode = "RSSMRA80A01H501U";

// Each test starts from a screen that passes the checks and from lists that have columns but no
// rows, then changes what it needs before generating.
class CommunicationFileTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        lists.SetUpAllColumns();
    }
    // The write hook outlives the test that sets it, so it is cleared here; otherwise a later test
    // would have its writes cut short.
    void TearDown() override {
        SetFileWriteHook({});
        ProgramFixture::TearDown();
    }
    std::string Spesometro() const { return dir.path() + "Spesometro/"; }
    // Builds the file in memory from the current screen and lists, without touching the disk. A
    // failed build is reported with its message and the test goes on with whatever bytes came
    // back.
    std::string Build() {
        const CommunicationFile file = BuildCommunicationFile(data, lists);
        EXPECT_EQ(file.outcome, CommunicationFile::Outcome::Built) << file.message;
        EXPECT_TRUE(WellFramed(file.bytes));
        return file.bytes;
    }
    // The elements of a D or E record: from position 90 to the end of the last element that is not blank.
    static std::string Elements(const std::string &record) {
        const std::string body = record.substr(89, 1897 - 89);
        // On a blank body find_last_not_of gives npos, and adding 1 wraps it to 0, so the result
        // is an empty string.
        const std::size_t used = body.find_last_not_of(' ') + 1;
        // Rounds up to whole elements of 24, because a left-aligned value ends in blanks that
        // belong to it. With "FE001009" and "7" the used length is 9, and (9 + 23) / 24 * 24 gives
        // 24.
        return body.substr(0, (used + 23) / 24 * 24);
    }

    ScreenData data = ReferenceScreen();
    OperationLists lists;
};

// One complete FE row. It yields five elements, FE001001 and FE001008 to FE001011, so it fits in a
// single D record.
void AddReferenceRow(OperationList &fe) {
    AddRow(fe, "BETA SPA",
           {{"P.IVA", "01234567897"},
            {"Data reg.", "15/03/2013"},
            {"N. fattura", "42"},
            {"Imponibile", "1234"},
            {"Imposta", "271"}});
}

// Records A, B, E and Z of the reference screen; record D is given by the test.
std::vector<std::string> ReferenceRecords(const std::string &bQuadri, const std::string &eElements) {
    // Returns three records in the order A, B, E. The caller puts its D records before the last
    // one and appends Z, whose counters depend on the lists. The seven quadro flags of B fall at
    // positions 121 to 127, after the 31 characters laid from 90.
    return {
        ExpectedRecord(
            {{1, "A"}, {16, "NSP00"}, {21, "01"}, {23, kTaxCode}, {522, "0000"}, {526, "0000"}, {530, "F10"}}),
        ExpectedRecord({{1, "B"},
                        {2, kTaxCode},
                        {18, "00000001"},
                        {90, "1000000000000000000000000001000" + bQuadri + "01"},
                        {130, "01234567897"},
                        {141, "123456"},
                        {147, "061234567"},
                        {266, "00000000"},
                        {316, "ALFA SRL"},
                        {376, "2013"},
                        {398, "00"},
                        {400, "0000000000000000"},
                        {461, "00000000"},
                        {587, "00000"},
                        {592, "0"},
                        {594, "00000000"}}),
        ExpectedRecord({{1, "E"}, {2, kTaxCode}, {18, "00000001"}, {90, eElements}}),
    };
}

// Compares a whole generated file with hand-laid records, then generates again over the existing
// file. The order is A, B, D, E, Z, and the third group of nine digits in Z, at position 34,
// counts the one D record.
TEST_F(CommunicationFileTest, ReferenceScreenWritesFiveRecordsAndReplacesTheFileWithoutAQuestion) {
    AddReferenceRow(lists[Quadro::FE]);
    const auto records = ReferenceRecords("1000000", "TA004001               1");
    const std::string expected =
        records[0] + records[1] +
        ExpectedRecord({{1, "D"},
                        {2, kTaxCode},
                        {18, "00000001"},
                        {90,
                         "FE00100101234567897     FE001008        15032013FE00100942              "
                         "FE001010            1234FE001011             271"}}) +
        records[2] + ExpectedRecord({{1, "Z"}, {16, "000000001000000000000000001000000001"}});

    // The name joins the tax code as typed and the year, so it stays in lower case although the
    // records do not.
    const std::string path = Spesometro() + "rssmra80a01h501u-2013.spe";
    EXPECT_EQ(WriteCommunicationFile(data, lists), std::optional<std::string>(path));
    const std::vector<testsupport::Message> success = {
        {"Operazione effettuata. Il file è stato salvato nel percorso indicato.", 64, ""}};
    EXPECT_EQ(messages.messages(), success);
    const std::string file = testsupport::ReadFile(path);
    EXPECT_TRUE(WellFramed(file));
    EXPECT_TRUE(SameBytes(file, expected));
    // The work copy used while writing must be gone once the file stands under its final name.
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathOf(path)));

    // A second generation replaces the file without a question.
    data.Text9b = "a@b.it";
    // Drops the first success message, so the comparison below sees just what the second
    // generation says.
    messages.clear();
    EXPECT_EQ(WriteCommunicationFile(data, lists), std::optional<std::string>(path));
    EXPECT_EQ(messages.messages(), success);
    // The e-mail starts at position 171 of record B, which is index 170 of the second record.
    // Finding it there proves that the new contents replaced the old ones.
    EXPECT_EQ(RecordOf(testsupport::ReadFile(path), 1).substr(170, 6), "a@b.it");
    EXPECT_EQ(testsupport::ReadFile(path).size(), 5u * 1900);
    EXPECT_EQ(OutputFileHint(data), "Il file sarà salvato nella cartella: " + path);
    // Without a tax code there is no file name to announce, so the hint is empty.
    data.text1.clear();
    EXPECT_EQ(OutputFileHint(data), "");
}

TEST_F(CommunicationFileTest, ChecksInTheirOrderEachWritingNoFile) {
    struct Case {
        std::function<void(ScreenData &)> change;
        const char *message;
    };
    // Turns the reference screen into a natural person with the personal fields filled. A case
    // calls it and then empties one field, so that just the check under test can fail.
    const auto fisica = [](ScreenData &d) {
        d.Option1 = false;
        d.Option2 = true;
        d.text500 = "Rossi";
        d.text501 = "Mario";
        d.text502 = "01/01/1980";
        d.text503 = "Roma";
        d.text504 = "RM";
    };
    const auto intermediary = [](ScreenData &d) {
        d.text7 = "XXXYYY80A01H501Z";
        d.text9 = "10/02/2014";
        d.combo2 = 0;
    };
    // Each case spoils a screen that would otherwise pass and gives the exact message expected. An
    // unfilled date mask, "__/__/____", counts as no date, and a field of blanks counts as empty.
    const Case cases[] = {
        {[](ScreenData &d) { d.text1 = "   "; }, "Non è stato inserito il codice fiscale. Il file non viene generato."},
        {[](ScreenData &d) {
             d.text1 = "";
             d.Text9a = "";
         },  // the first failing check speaks
         "Non è stato inserito il codice fiscale. Il file non viene generato."},
        {[](ScreenData &d) { d.text2 = ""; }, "Non è stata inserita la partita iva"},
        {[](ScreenData &d) { d.text1xx = " "; }, "Non è stata inserito il codice attività"},
        {[](ScreenData &d) { d.Text9a = ""; }, "E' richiesto l'inserimento del telefono o dell'email"},
        {[](ScreenData &d) { d.text3 = ""; }, "Non è stata inserita la denominazione"},
        {[&](ScreenData &d) {
             fisica(d);
             d.text500 = "";
         },
         "Non è stato inserito il cognome"},
        {[&](ScreenData &d) {
             fisica(d);
             d.text501 = "";
         },
         "Non è stato inserito il nome"},
        {[&](ScreenData &d) {
             fisica(d);
             d.text502 = "__/__/____";
         },
         "Non è stata inserita la data di nascita"},
        {[&](ScreenData &d) {
             fisica(d);
             d.text503 = "";
         },
         "Non è stato inserito il comune di nascita"},
        {[&](ScreenData &d) {
             fisica(d);
             d.text504 = "";
         },
         "Non è stato inserita la provincia di nascita"},
        {[&](ScreenData &d) {
             intermediary(d);
             d.text9 = "";
         },
         "Non è stata inserita la data dell'impegno"},
        {[&](ScreenData &d) {
             intermediary(d);
             d.text9 = "__/__/____";
         },
         "Non è stata inserita la data dell'impegno"},
        {[&](ScreenData &d) {
             intermediary(d);
             d.combo2 = kNoLine;
         },
         "Non è stato selezionato il tipo di impegno a trasmettere la dichiarazione"},
        {[](ScreenData &d) { d.text1 = "../../x"; },
         "Il codice fiscale non può contenere il carattere \"/\", che non è ammesso nel nome del file. Il file non "
         "viene generato."},
    };
    AddReferenceRow(lists[Quadro::FE]);
    for (const Case &c : cases) {
        // A new screen for each case, so that one change cannot hide or trigger the check of the
        // next.
        ScreenData d = ReferenceScreen();
        c.change(d);
        messages.clear();
        EXPECT_EQ(WriteCommunicationFile(d, lists), std::nullopt) << c.message;
        EXPECT_EQ(messages.messages(), (std::vector<testsupport::Message>{{c.message, 48, ""}}));
        // The folder itself must not exist, which shows that the checks run before anything is
        // created on disk.
        EXPECT_FALSE(std::filesystem::exists(Spesometro())) << c.message;
    }
    // A refused check shows its message without a beep, unlike the value that is too long for its
    // element, tested further down.
    EXPECT_EQ(beeps.count(), 0);
    // Passing every check: a natural person, and an intermediary with a date and a commitment.
    ScreenData d = ReferenceScreen();
    fisica(d);
    intermediary(d);
    // The company name is required just for "Persona giuridica", so an empty one must not stop a
    // natural person.
    d.text3 = "";
    EXPECT_EQ(CheckBeforeWriting(d), std::nullopt);
}

// An amount cell holding the mark of a total past the range, in any list: the check names the document as
// its list shows it, and no file is built.
TEST_F(CommunicationFileTest, AnAmountPastTheRangeIsRefusedNamingItsDocument) {
    const std::string mark = OutOfRangeAmountText();
    struct Case {
        Quadro quadro;
        const char *itemText;
        std::vector<std::pair<std::string, std::string>> cells;
        const char *message;
    };
    // The message is put together from what the row holds. NR gives number, date and name; DF has
    // neither number nor name, so the date stands alone; FN has no date here. The mark is
    // recognised with blanks around it, and the "&&" of the list text is shown as "&".
    const Case cases[] = {
        {Quadro::NR, "FORNITORE SPA",
         {{"Protocollo", "6"}, {"Data reg.", "12/02/2013"}, {"Imponibile", "-20"}, {"Imposta", mark}},
         "L'imposta della nota di variazione ricevuta prot. 6 del 12/02/2013 (FORNITORE SPA) supera l'importo "
         "massimo. Il file non viene generato."},
        {Quadro::DF, "", {{"Data", "03/04/2013"}, {"Importo", " " + mark + " "}},
         "L'importo dell'operazione del 03/04/2013 supera l'importo massimo. Il file non viene generato."},
        {Quadro::FN, "B&&B LTD", {{"Numero", "7"}, {"Imponibile", mark}},
         "L'imponibile dell'operazione con non residente n. 7 (B&B LTD) supera l'importo massimo. Il file non "
         "viene generato."},
    };
    AddReferenceRow(lists[Quadro::FE]);
    EXPECT_EQ(CheckAmountsInRange(lists), std::nullopt);
    for (const Case &c : cases) {
        // New lists for each case keep a single mark in play, with a valid FE row beside it to
        // show that the search goes on to the other lists.
        OperationLists withMark;
        withMark.SetUpAllColumns();
        AddReferenceRow(withMark[Quadro::FE]);
        AddRow(withMark[c.quadro], c.itemText, c.cells);
        EXPECT_EQ(CheckAmountsInRange(withMark), std::optional<std::string>(c.message));
        // Called directly and not through Build(), which expects the outcome Built.
        const CommunicationFile file = BuildCommunicationFile(data, withMark);
        EXPECT_EQ(file.outcome, CommunicationFile::Outcome::CheckFailed);
        EXPECT_EQ(file.message, c.message);
        EXPECT_TRUE(file.bytes.empty());
    }
}

TEST_F(CommunicationFileTest, RecordASenderIsTheIntermediaryThenTheDeclarantThenTheTaxpayer) {
    struct Case {
        const char *text7;
        bool Check1;
        const char *expected;
    };
    // The intermediary wins even with the declarant ticked, and a text7 of blanks counts as none.
    // The prefix changes with the sender: 10 for an intermediary, 01 for both the declarant and
    // the taxpayer.
    const Case cases[] = {
        {"xxxyyy80a01h501z", true, "10XXXYYY80A01H501Z"},
        {"xxxyyy80a01h501z", false, "10XXXYYY80A01H501Z"},
        {"  ", true, "01DCHDCL70B02F205K"},
        {"", false, "01RSSMRA80A01H501U"},
    };
    for (const Case &c : cases) {
        ScreenData d = ReferenceScreen();
        d.text7 = c.text7;
        d.text9 = "10/02/2014";
        d.combo2 = 1;
        d.Check1 = c.Check1;
        d.Text601 = "dchdcl70b02f205k";
        // Positions 21 to 38: the two-digit prefix and the 16 characters of the sender's code.
        EXPECT_EQ(RecordA(d).substr(20, 18), c.expected);
    }
}

// Fills nearly every optional block of record B at once, so that a field written at a wrong
// position or width shows up as a difference from the hand-laid record.
TEST_F(CommunicationFileTest, RecordBOfANaturalPersonAReplacingCommunicationADeclarantAndAnIntermediary) {
    data.Option1 = false;
    data.Option2 = true;
    data.text3 = "alfa srl";  // kept on the screen, not written for a natural person
    data.text500 = "d'àngelo";
    data.text501 = "maria";
    data.Combo500 = 1;
    data.text502 = "05/06/1970";
    data.text503 = "forlì";
    data.text504 = "fc";
    data.Text9b = "m@x.it";
    data.Option10 = false;
    data.Option11 = true;
    // Numbers of the replaced communication are filled with zeros on the left: "12345" to 17
    // digits and "42" to 6.
    data.Text650 = "12345";
    data.Text651 = "42";
    data.Check1 = true;
    data.Text601 = "dchdcl70b02f205k";
    data.Combo601 = 9;
    data.Text602 = "01/02/2013";
    // An unfilled mask and the empty Text607 below both give eight zeros, at positions 408 and
    // 461.
    data.Text603 = "__/__/____";
    data.Text604 = "gamma srl";
    data.Text605 = "bianchi";
    data.Text606 = "luca";
    data.Combo602 = 0;
    data.Text607 = "";
    data.Text608 = "milano";
    data.Text609 = "mi";
    data.text7 = "xxxyyy80a01h501z";
    data.Text8 = "123";
    data.combo2 = 1;
    data.text9 = "10/02/2014";
    // A row without cells is enough to set the flag of its quadro. NR and SE together give
    // "0001001" at positions 121 to 127.
    lists[Quadro::NR].AppendRow("X");
    lists[Quadro::SE].AppendRow("Y");
    const std::string expected = ExpectedRecord({
        {1, "B"},
        {2, kTaxCode},
        {18, "00000001"},
        {90,
         "010"
         "00000000000012345"
         "000042"
         "0"
         "1"
         "000"
         "0001001"
         "0"
         "1"},
        {130, "01234567897"},
        {141, "123456"},
        {147, "061234567"},
        {171, "m@x.it"},
        {221, "D'ÀNGELO"},
        {245, "MARIA"},
        {265, "F05061970FORLÌ"},
        {314, "FC"},
        {376, "2013"},
        {382, "DCHDCL70B02F205K0901022013"},
        {408, "00000000BIANCHI"},
        {440, "LUCA"},
        {460, "M00000000MILANO"},
        {509, "MIGAMMA SRL"},
        {571, "XXXYYY80A01H501Z123  2 10022014"},
    });
    EXPECT_TRUE(SameBytes(RecordB(data, lists), expected));
    // A line break held by a field (only a damaged work file gives one) is written as a blank.
    data.Text604 = "gamma\r\nsrl";
    // CR and LF become one blank each, so two blanks part the words and the fields after them keep
    // their positions.
    EXPECT_EQ(RecordB(data, lists).substr(510, 12), "GAMMA  SRL  ");
    // "Persona giuridica": 221-315 blanks but for the zeros of the date, whatever the personal fields hold.
    data.Option1 = true;
    data.Option2 = false;
    const std::string b = RecordB(data, lists);
    // The 95 characters are 45 blanks, the 8 zeros of the birth date at position 266 and 42
    // blanks; the company name follows at 316.
    EXPECT_EQ(b.substr(220, 95), std::string(45, ' ') + "00000000" + std::string(42, ' '));
    EXPECT_EQ(b.substr(315, 8), "ALFA SRL");
    // An unticked declarant writes the zeros of the block whatever its fields hold.
    data.Check1 = false;
    // Positions 382 to 570, the block before the intermediary: 16 + 2 + 16 + 45 + 8 + 102 = 189
    // characters. The zeros stand for the two-digit code, two dates and the birth date.
    EXPECT_EQ(RecordB(data, lists).substr(381, 189), std::string(16, ' ') + "00" + std::string(16, '0') +
                                                         std::string(45, ' ') + "00000000" + std::string(102, ' '));
}

TEST_F(CommunicationFileTest, AllListsEmptyGiveFourRecords) {
    const std::string file = Build();
    ASSERT_EQ(file.size(), 4u * 1900);
    const auto records = ReferenceRecords("0000000", "");
    EXPECT_TRUE(SameBytes(file, records[0] + records[1] + records[2] +
                                    ExpectedRecord({{1, "Z"}, {16, "000000001000000000000000000000000001"}})));
    // With nothing to count, record E carries no element at all, not even a count of zero.
    EXPECT_EQ(RecordOf(file, 2).substr(89, 1897 - 89), std::string(1897 - 89, ' '));
    EXPECT_EQ(RecordOf(file, 3).substr(33, 9), "000000000");
}

// Seven FE rows at six to a record take two modules, two FR rows one, ten NE rows one, and four FN
// rows at three to a record two. These six D records with A, B, E and Z make ten records.
TEST_F(CommunicationFileTest, ModulesRunOverAllQuadriWithTheModelsRowsPerRecord) {
    for (int i = 1; i <= 7; ++i) AddRow(lists[Quadro::FE], "C", {{"N. fattura", std::to_string(i)}});
    for (int i = 1; i <= 2; ++i) AddRow(lists[Quadro::FR], "F", {{"P.IVA", "0000000000" + std::to_string(i)}});
    for (int i = 1; i <= 10; ++i) AddRow(lists[Quadro::NE], "C", {{"N. nota", std::to_string(i)}});
    // These rows have no cells; their elements come from the item text, which is written as the
    // name.
    for (int i = 1; i <= 4; ++i) AddRow(lists[Quadro::FN], "N" + std::to_string(i), {});
    const std::string file = Build();
    ASSERT_EQ(file.size(), 10u * 1900);
    struct Module {
        const char *quadro;
        int first, last;  // row numbers within the record
    };
    const Module modules[] = {{"FE", 1, 6}, {"FE", 1, 1}, {"FR", 1, 2}, {"NE", 1, 10}, {"FN", 1, 3}, {"FN", 1, 1}};
    for (std::size_t m = 0; m < std::size(modules); ++m) {
        // Skips records A and B, so module 1 is the third record of the file.
        const std::string record = RecordOf(file, m + 2);
        SCOPED_TRACE("module " + std::to_string(m + 1));
        // The module number at position 18 runs on from one quadro to the next and does not
        // restart at 1.
        EXPECT_EQ(record.substr(0, 25), "D" + kTaxCode + "0000000" + std::to_string(m + 1));
        const std::string elements = Elements(record);
        ASSERT_EQ(elements.size() % 24, 0u);
        EXPECT_EQ(elements.substr(0, 5), std::string(modules[m].quadro) + "001");
        char last[4];
        std::snprintf(last, sizeof last, "%03d", modules[m].last);
        EXPECT_EQ(elements.substr(elements.size() - 24, 5), std::string(modules[m].quadro) + last);
        // Adding 1001 and dropping the first digit gives the number of the row after the last, in
        // three digits: 6 becomes 1007, then "007". No element of that row may appear in this
        // record.
        EXPECT_EQ(elements.find(std::string(modules[m].quadro) + std::to_string(modules[m].last + 1001).substr(1)),
                  std::string::npos);
    }
    // The second FE module holds the seventh row as its row 001.
    EXPECT_EQ(Elements(RecordOf(file, 3)), "FE001009" + std::string("7") + std::string(15, ' '));
    // Six D records are counted in Z, whichever quadro they belong to.
    EXPECT_EQ(RecordOf(file, 9).substr(33, 9), "000000006");
    EXPECT_EQ(RecordOf(file, 1).substr(120, 7), "1110010");
}

// Fills cells of each kind and compares the elements in full. Codes and texts are left-aligned in
// 16 characters and put in upper case; dates, amounts and ticks are right-aligned.
TEST_F(CommunicationFileTest, ValueKindsOfTheDetailElements) {
    // The VAT number is trimmed to 17 digits and the last is cut off. An upper-case X among blanks
    // counts as a tick and is written as 1, while the lower-case "x" of Autofattura writes
    // nothing. Of "B - Caravan" just the letter B is kept.
    AddRow(lists[Quadro::FE], "A",
           {{"P.IVA", " 12345678901234567 "},
            {"C.F.", "rssmra"},
            {"IVA non esposta", " X "},
            {"Autofattura", "x"},
            {"Noleggio", "B - Caravan"},
            {"Data reg.", "01/02/2013"},
            {"Imponibile", "999999"},
            {"Imposta", "-5"}});
    // From 1000000 upwards an amount adds the element 012 with value 1; the 999999 of the row
    // above does not.
    AddRow(lists[Quadro::FE], "B", {{"Imponibile", "1000000"}});
    AddRow(lists[Quadro::FE], "C", {});  // no element, yet it takes its row number
    // The amount is written as it stands, letters included, yet its leading number still passes
    // the limit and adds element 012.
    AddRow(lists[Quadro::FE], "D", {{"Imponibile", "1000000.5abc"}});
    // A long text goes on in a second element that starts with "+", which leaves it 15 characters.
    // The 40-character address therefore keeps 16 + 15 = 31 and loses the rest, while the surname
    // of exactly 16 needs no second element.
    AddRow(lists[Quadro::FN], "INTERNATIONAL TRADING COMPANY LIMITED",
           {{"Città sede", "Città"},
            {"Cognome", "abcdefghijklmnop"},
            {"Nome", "abcdefghijklmnopq"},
            {"Indirizzo", "1234567890123456789012345678901234567890"},
            {"Codice stato", "us"},
            {"Noleggio/Leasing", "A - Autovetture"},
            {"Imponibile", "2000000"}});
    // A letter that Windows-1252 does not have becomes "?", while the euro sign has a code there,
    // 0x80.
    AddRow(lists[Quadro::FN], "B&&B", {{"Cognome", "Łukasz €"}});
    // An item text of blanks gives no element, so nothing of row 003 is expected.
    AddRow(lists[Quadro::FN], " ", {});
    AddRow(lists[Quadro::DF], "", {{"C.F.", "bnclcu"}, {"Data", "03/04/2013"}, {"Importo", "4000"}});
    const std::string file = Build();
    EXPECT_EQ(Elements(RecordOf(file, 2)),
              "FE001001123456789012345"
              "6"
              "FE001002RSSMRA          "
              "FE001004               1"
              "FE001005B               "
              "FE001008        01022013"
              "FE001010          999999"
              "FE001011              -5"
              "FE002010         1000000"
              "FE002012               1"
              "FE004010    1000000.5abc"
              "FE004012               1");
    // FN is the fifth record although its rows were added before those of DF: the order of the
    // quadri decides, not the order of filling.
    EXPECT_EQ(Elements(RecordOf(file, 4)),
              "FN001001ABCDEFGHIJKLMNOP"
              "FN001002ABCDEFGHIJKLMNOP"
              "FN001002+Q              "
              "FN001007INTERNATIONAL TR"
              "FN001007+ADING COMPANY L"
              "FN001008" +
                  core::Utf8ToCp1252("CITTÀ") +
                  "           "
                  "FN001009              US"
                  "FN001010123456789012345"
                  "6"
                  "FN001010+789012345678901"
                  "FN001014A               "
                  "FN001015         2000000"
                  "FN001017               1"
                  "FN002001?UKASZ \x80        "
                  "FN002007B&B             ");
    // The accented capital must take the single byte 0xC0; its two bytes in UTF-8 would shift what
    // follows.
    EXPECT_NE(file.find("FN001008CITT\xC0"), std::string::npos);
    EXPECT_EQ(Elements(RecordOf(file, 3)),
              "DF001001BNCLCU          "
              "DF001002        03042013"
              "DF001003            4000");
}

TEST_F(CommunicationFileTest, SummaryRowsOfReceivedInvoicesAreCountedApart) {
    // Three rows have a VAT number, two are summaries, one of them with blanks around the word,
    // and one is blank. Record E therefore shows 3 and 2, and the blank row enters neither count.
    for (const char *vat : {"01111111111", "RIEPILOGATIVO", " 02222222222 ", " RIEPILOGATIVO ", "03333333333", " "})
        AddRow(lists[Quadro::FR], "F", {{"P.IVA", vat}});
    const std::string file = Build();
    EXPECT_EQ(RecordOf(file, 1).substr(120, 7), "0100000");
    EXPECT_EQ(Elements(RecordOf(file, 3)), "TA005001               3TA005002               2");
    const std::string d = Elements(RecordOf(file, 2));
    // A summary row writes the tick FR002002 in place of the VAT number, so FR002001 and FR004001
    // must not occur.
    EXPECT_EQ(d.substr(0, 48), "FR00100101111111111     FR002002               1");
    EXPECT_EQ(d.find("FR002001"), std::string::npos);
    EXPECT_EQ(d.find("FR004001"), std::string::npos);
}

TEST_F(CommunicationFileTest, AValueLongerThanItsFieldStopsTheGenerationAndAnEarlierFileStays) {
    AddReferenceRow(lists[Quadro::FE]);
    // The optional is dereferenced at once, so this first generation has to succeed. It leaves the
    // file that the failed attempt must not alter.
    const std::string path = *WriteCommunicationFile(data, lists);
    const std::string before = testsupport::ReadFile(path);
    AddRow(lists[Quadro::FE], "B", {});
    // Twenty digits do not fit the 16 characters of an element, and an amount is neither cut nor
    // continued as a text is. The message says row 3 because the empty row B before it is counted
    // too.
    AddRow(lists[Quadro::FE], "C", {{"Imponibile", "12345678901234567890"}});
    messages.clear();
    const int beepsBefore = beeps.count();
    EXPECT_EQ(WriteCommunicationFile(data, lists), std::nullopt);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{
                  {"Valore troppo lungo nel quadro FE, riga 3, colonna Imponibile. Il file non viene generato.", 48,
                   "Errore"}}));
    EXPECT_GT(beeps.count(), beepsBefore);
    EXPECT_EQ(testsupport::ReadFile(path), before);
}

TEST_F(CommunicationFileTest, AWriteThatFailsHalfWayLeavesTheEarlierFileAndNoTemporaryOne) {
    AddReferenceRow(lists[Quadro::FE]);
    const std::string path = *WriteCommunicationFile(data, lists);
    const std::string before = testsupport::ReadFile(path);
    // Twenty-one FE rows need four D records, so the new file has eight records, 15,200 bytes. The
    // limit of 5,700 set below is thus reached in the middle of the writing.
    for (int i = 0; i < 20; ++i) AddReferenceRow(lists[Quadro::FE]);
    // Returning false makes the write fail as if the disk were full, which is the ENOSPC text
    // expected in the message.
    SetFileWriteHook([](const std::string &, std::size_t written) { return written < 3 * 1900; });
    messages.clear();
    EXPECT_EQ(WriteCommunicationFile(data, lists), std::nullopt);
    EXPECT_EQ(messages.messages(),
              (std::vector<testsupport::Message>{{std::generic_category().message(ENOSPC), 48, "Errore"}}));
    EXPECT_EQ(testsupport::ReadFile(path), before);
    EXPECT_FALSE(std::filesystem::exists(TemporaryPathOf(path)));
    // The folder holds a single entry, the earlier file, so no leftover of the failed attempt
    // remains under another name either.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Spesometro()), {}), 1);
}

TEST_F(CommunicationFileTest, TheFolderIsCreatedWhenMissingAndAFailureToCreateItIsReported) {
    // The program folder does not exist yet, so both it and the Spesometro folder inside it have
    // to be created.
    core::State().ProgramPath = dir.path() + "program/";
    EXPECT_TRUE(WriteCommunicationFile(data, lists).has_value());
    EXPECT_TRUE(std::filesystem::exists(dir.path() + "program/Spesometro/rssmra80a01h501u-2013.spe"));

    std::ofstream(dir.path() + "blocked");  // a file where the program folder should be
    core::State().ProgramPath = dir.path() + "blocked/";
    messages.clear();
    EXPECT_EQ(WriteCommunicationFile(data, lists), std::nullopt);
    // Exactly one message is expected. Its title is fixed, while its text is merely required not
    // to be empty.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].title, "Errore");
    EXPECT_FALSE(messages.messages()[0].text.empty());
}

}  // namespace
