// What the communication screen keeps and gives out: "Salva" and "Apri" with the work files, the screen
// read and written back, "Generazione file" and the file it names for "Sfoglia" and "Stampa".
#include "elenco_fixture.h"

#include "commfile_fixture.h"
#include "core/message.h"
#include "pdf_tools.h"
#include "platform/print.h"
#include "preview_capture.h"
#include "print_settings.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/numberbox.h"
#include "vatcomm/commfile.h"
#include "vatcomm/forms/modelprintform.h"
#include "vatcomm/workfiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

namespace vatcomm {

// A failed comparison shows the lines of the general work file, then the fields it leaves out.
void PrintTo(const ScreenData &d, std::ostream *os) {
    // googletest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
    // ScreenData; elsewhere a failed comparison would show raw bytes instead of these values.
    for (const std::string &line : GeneralWorkFileLines(d)) *os << line << '|';
    *os << d.Option10 << d.Option11 << d.Check1 << '|' << d.text10 << '|' << d.Text650 << '|' << d.Text651;
    // The list holds pointers so that no string is copied. For the VAT code entries just the count
    // is written at the end, so a difference in their texts does not show in that part.
    for (const std::string *text :
         {&d.Text601, &d.Text602, &d.Text603, &d.Text604, &d.Text605, &d.Text606, &d.Text607, &d.Text608, &d.Text609})
        *os << '|' << *text;
    *os << '|' << d.Combo601 << '|' << d.Combo602 << '|' << d.vatCodeEntries.size() << " codes";
}

}  // namespace vatcomm

namespace {

using testsupport::Message;
using vatcomm::ELENCO;
using vatcomm::Quadro;
using vatcomm::ScreenData;
using vatcommtest::AddRow;

// The tests compare these texts for equality with what the screen shows, accents and punctuation
// included, so a change to the wording on the screen has to be made here too.
const char *const kDone = "Operazione effettuata";
const char *const kGenerated = "Operazione effettuata. Il file è stato salvato nel percorso indicato.";
const char *const kOverwrite = "Esistono già dei dati salvati, sovrascrivere ?";
const char *const kReplaceScreen =
    "I dati salvati saranno caricati al posto di quelli eventualmente già visualizzati. Confermare l'operazione ?";

// The fixture works on a real form with real files under dir. Preview, printer and dialog hook are
// shared by the whole process, so what a test changes there has to be undone in TearDown.
class ElencoFilesTest : public testsupport::ElencoFixture {
protected:
    void SetUp() override {
        ElencoFixture::SetUp();
        testsupport::UseTestPrintSettings();
        QDir().mkpath(QString::fromStdString(dir.file("Temp")));
    }
    // The hook goes first because a test may have installed a lambda that refers to its own local
    // variables, gone by now. The queued events are then handled before the base fixture is taken
    // down.
    void TearDown() override {
        vatcomm::SetCommunicationFileDialogHook(nullptr);
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        QApplication::processEvents();
        ElencoFixture::TearDown();
    }

    // A simulated mouse press moves the focus as a user's click does, so the field being left runs
    // its check first. A direct call of click() would skip that, and the test of the refused date
    // depends on it.
    static void Click(QPushButton *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Digits are typed without separators, which the field supplies: "01011980" is read back as
    // "01/01/1980". Home puts the cursor ahead of the first place, and the closing Tab leaves the
    // field so that its check runs.
    static void TypeDate(shell::DateBox *field, const QString &digits) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_Home);
        QTest::keyClicks(field, digits);
        QTest::keyClick(field, Qt::Key_Tab);
    }

    // Binary mode keeps the "\r\n" line ends as they are on disk. A file that cannot be opened
    // gives an empty string, so an empty result does not tell a missing file from an empty one.
    static std::string Bytes(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // The name is the tax code as TypeTaxpayer types it, in lower case, with the year after it. It
    // holds for tests that use that taxpayer and leave the program path alone; dir.path() has to
    // end with a slash.
    std::string FilePath() const { return dir.path() + "Spesometro/rssmra80a01h501u-2013.spe"; }
    // "SPG" gives the general work file and "SP1" the one that holds the rows of the FE list.
    std::string WorkFile(const char *prefix) const { return dir.path() + prefix + std::string("2013AB.dat"); }

    // The taxpayer of the reference communication, its tax code left so that Label5 follows it.
    void TypeTaxpayer(ELENCO *form) {
        // The fields have to be on the visible tab to take focus and keys, so the tab is brought
        // up before anything is typed.
        ShowOn(form, 0);
        TypeAndLeave(form->text1, "rssmra80a01h501u");
        TypeAndLeave(form->text1xx, "123456");
        TypeAndLeave(form->Text9a, "061234567");
        TypeAndLeave(form->text3, "alfa srl");
    }

    // "Salva" on a screen where nothing is saved yet, then "Chiudi": the screen opened again, or nothing.
    ELENCO *SaveAndOpenAgain(ELENCO *form) {
        // Earlier messages are dropped so that the comparison sees just those of the save. The
        // pointer passed in must not be used after the close: callers replace it with the one
        // returned, and take references to the lists again from the new form.
        messages.clear();
        Click(form->command52);
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{kDone, 64, ""}}));
        Click(form->command1);
        // Lets the closing of the old screen finish before another is opened.
        QApplication::processEvents();
        return Open();
    }

    // "Stampa": the document the preview showed, or nothing when none showed.
    std::optional<platform::PrintedDocument> PrintPreviewed(ELENCO *form) {
        return testsupport::PreviewedDocument([form] { Click(form->XXButton); });
    }
};

// A full circle: fill the screen, generate, save, close, reopen, load, generate again. Comparing
// the two generated files byte for byte also catches a loss that the checks on single fields would
// miss.
TEST_F(ElencoFilesTest, ASavedScreenOpenedAgainGivesTheSameFileWithItsOptionsAndTags) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    TypeTaxpayer(form);
    // The option comes before the names, because the fields of the natural person are read-only
    // while the other option is chosen and typed keys would be lost.
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    TypeAndLeave(form->text500, "Rossi");
    TypeAndLeave(form->text501, "Mario");
    TypeDate(form->text502, "01011980");
    form->text503->setText("Città");  // typed keys cannot carry the accent
    TypeAndLeave(form->text504, "RM");
    form->Combo500->setCurrentIndex(1);
    TypeAndLeave(form->text7, "BNCLCU70A01H501X");
    TypeAndLeave(form->Text8, "12345");
    form->combo2->setCurrentIndex(1);
    TypeDate(form->text9, "10022014");
    form->Combo1A[3]->setCurrentIndex(4);
    form->ComboY1->setCurrentIndex(2);
    auto &lists = form->lists();
    // AddRow returns the row it made, so the tag, which is no cell, can be set on it directly. The
    // doubled ampersand has to survive saving and loading unchanged.
    AddRow(lists[Quadro::FE], "B&&B",
           {{"P.IVA", "01234567897"},
            {"Data reg.", "15/03/2013"},
            {"N. fattura", "42"},
            {"Imponibile", "1234"},
            {"Imposta", "271"}})
        .tag = "00042";
    AddRow(lists[Quadro::FR], "Fornitore", {{"P.IVA", "09876543210"}, {"Imponibile", "300"}}).tag = "00101";
    AddRow(lists[Quadro::NE], "Cliente", {{"P.IVA", "01234567897"}, {"Imponibile", "-50"}}).tag = "00043";
    // This row has neither item text nor tag, so the round trip also covers a row where both are
    // empty.
    AddRow(lists[Quadro::DF], "", {{"C.F.", "BNCLCU70A01H501X"}, {"Data", "03/04/2013"}, {"Importo", "4000"}});
    ASSERT_TRUE(messages.messages().empty());

    ShowOn(form, 9);
    Click(form->Command50);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kGenerated, 64, ""}}));
    EXPECT_EQ(form->Label999->text().toStdString(), FilePath());
    // Kept in memory because the second generation writes to the same path.
    const std::string generated = Bytes(FilePath());
    EXPECT_TRUE(vatcommtest::WellFramed(generated));
    EXPECT_EQ(generated.size(), 8 * vatcomm::kRecordLength);  // A, B, a D record of each list, E, Z

    form = SaveAndOpenAgain(form);
    ASSERT_TRUE(form);
    // The reopened screen starts from its defaults. Checking this first proves that the values
    // found later come from "Apri" and were not left over from the old form.
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->lists()[Quadro::FE].RowCount(), 0);
    EXPECT_EQ(form->Label999->text(), "");
    messages.clear();
    // The answer is set before the click because the question comes up while the click is being
    // handled. A question without an answer set counts as No, which other tests here rely on.
    messages.answer(core::kResultYes);
    Click(form->command51);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kReplaceScreen, 292, ""}}));
    // An override cursor belongs to the whole application, so one not taken off would stay after
    // the loading is over.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // The options came back with their reactions: the natural person's fields open, the company name shut.
    EXPECT_TRUE(form->Option2->isChecked());
    EXPECT_FALSE(form->text500->isReadOnly());
    EXPECT_TRUE(form->Combo500->isEnabled());
    EXPECT_TRUE(form->text3->isReadOnly());
    EXPECT_EQ(form->text501->text(), "Mario");
    EXPECT_EQ(form->text502->dateText(), "01/01/1980");
    EXPECT_EQ(form->Combo500->currentText(), "F");
    EXPECT_EQ(form->combo2->currentIndex(), 1);
    EXPECT_EQ(form->text9->dateText(), "10/02/2014");
    EXPECT_EQ(form->Combo1A[3]->currentIndex(), 4);
    EXPECT_EQ(form->ComboY1->currentIndex(), 2);
    EXPECT_FALSE(form->Label5->isHidden());
    // Label5 is made from the tax code, so this text shows that loading sets off the field's
    // reaction as well as filling in the field.
    EXPECT_EQ(form->Label5->text().toStdString(), "Il file sarà salvato nella cartella: " + FilePath());
    ASSERT_EQ(form->lists()[Quadro::FR].RowCount(), 1);
    EXPECT_EQ(form->lists()[Quadro::FE].Row(1).itemText, "B&&B");
    // Rows count from 1. The tags are compared as text, with their leading zeros.
    EXPECT_EQ(form->lists()[Quadro::FE].Row(1).tag, "00042");
    EXPECT_EQ(form->lists()[Quadro::FR].Row(1).tag, "00101");
    EXPECT_EQ(form->lists()[Quadro::NE].Row(1).tag, "00043");
    EXPECT_EQ(form->lists()[Quadro::DF].RowCount(), 1);

    messages.clear();
    ShowOn(form, 9);
    Click(form->Command50);
    // The first file is still at this path, and just the closing message is expected: generating
    // replaces it without a question.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kGenerated, 64, ""}}));
    EXPECT_TRUE(vatcommtest::SameBytes(Bytes(FilePath()), generated));
}

TEST_F(ElencoFilesTest, SalvaAsksBeforeReplacingSavedDataAndNoKeepsThem) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    Click(form->command52);  // nothing saved yet: no question
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kDone, 64, ""}}));
    // The screen opens with the company name already filled in, so saving it untouched writes a
    // recognisable line to compare with later.
    const std::string saved = Bytes(WorkFile("SPG"));
    ASSERT_NE(saved.find("ALFA SRL\r\n"), std::string::npos);

    ShowOn(form, 0);
    TypeAndLeave(form->text3, "BETA SPA");
    // With this row the FE work file would no longer be empty if the save went through, so the
    // check after the No covers the list files as well as the general one.
    form->lists()[Quadro::FE].AppendRow("Cliente");
    messages.clear();
    Click(form->command52);  // answered No
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kOverwrite, 292, ""}}));
    EXPECT_EQ(Bytes(WorkFile("SPG")), saved);
    EXPECT_EQ(Bytes(WorkFile("SP1")), "");

    messages.clear();
    messages.answer(core::kResultYes);
    Click(form->command52);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kOverwrite, 292, ""}, {kDone, 64, ""}}));
    EXPECT_NE(Bytes(WorkFile("SPG")).find("BETA SPA\r\n"), std::string::npos);
    // Nine characters: the two of the line end after the empty tag, then the seven of "Cliente".
    EXPECT_EQ(Bytes(WorkFile("SP1")).substr(0, 9), "\r\nCliente");  // an empty tag, then the item text
}

TEST_F(ElencoFilesTest, ApriWithoutSavedDataOrAnsweredNoChangesNothing) {
    // The temporary stream is closed at the end of the statement, so the file is complete on disk
    // before the screen opens. It also shows that a list file alone does not count as saved data.
    std::ofstream(WorkFile("SP1"), std::ios::binary) << "x\r\n";  // a list file without the general one
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    TypeAndLeave(form->text3, "BETA SPA");
    Click(form->command51);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Non esistono dati salvati", 48, ""}}));
    EXPECT_EQ(form->text3->text(), "BETA SPA");
    EXPECT_EQ(form->lists()[Quadro::FE].RowCount(), 0);

    // Yes is ready in case the list file already there makes "Salva" ask. The messages of this
    // save are not checked, just cleared before the next step.
    messages.answer(core::kResultYes);
    Click(form->command52);  // the general work file now exists
    // Changed after the save, so that a load carried out in spite of the No would show up as "BETA
    // SPA".
    TypeAndLeave(form->text3, "GAMMA SNC");
    messages.clear();
    Click(form->command51);  // answered No
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kReplaceScreen, 292, ""}}));
    EXPECT_EQ(form->text3->text(), "GAMMA SNC");
}

TEST_F(ElencoFilesTest, ApriOfDamagedDataChangesNothingAndSaysSo) {
    // The first values are readable and differ from the screen, and the data stops after "Mario".
    // A load that filled fields while still reading would leave the other option, "BETA SPA" or
    // "Mario" behind, which the checks below would catch.
    std::ofstream(WorkFile("SPG"), std::ios::binary)
        << "False\r\nTrue\r\nABC\r\n12345678901\r\nBETA SPA\r\n123456\r\n0612\r\na@b.it\r\nRossi\r\nMario\r\n";
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    TypeAndLeave(form->text3, "GAMMA SNC");
    // A row already in a list, to show that the lists are not cleared before the saved data has
    // proved good.
    form->lists()[Quadro::SE].AppendRow("Vecchia riga");
    messages.answer(core::kResultYes);
    Click(form->command51);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{kReplaceScreen, 292, ""},
                                    {"I dati salvati sono danneggiati: non è stato caricato nulla.", 48, ""}}));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->text500->isReadOnly());
    EXPECT_EQ(form->text3->text(), "GAMMA SNC");
    EXPECT_EQ(form->text501->text(), "");
    ASSERT_EQ(form->lists()[Quadro::SE].RowCount(), 1);
    EXPECT_EQ(form->lists()[Quadro::SE].Row(1).itemText, "Vecchia riga");
}

// A screen with neither person option and rows of any cells: "Salva" and "Apri" give it back whole, and
// "Generazione file" then judges the cells.
TEST_F(ElencoFilesTest, NeitherOptionAndRowsOfAnyCellsComeBackAndTheGenerationJudgesThem) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    TypeTaxpayer(form);
    // Clicking cannot clear both buttons of an exclusive group, so this state is reached by
    // writing the screen's data back with both options off.
    ScreenData neither = form->ReadScreenData();
    neither.Option1 = neither.Option2 = false;
    form->WriteScreenData(neither);
    auto &fe = form->lists()[Quadro::FE];
    // Three rows of the seven are odd: row 3 has a 20-digit amount, row 4 an X between spaces, row
    // 6 a small x. Saving must keep all of them as text, without trimming or converting.
    for (int i = 1; i <= 7; ++i)
        AddRow(fe, "Cliente " + std::to_string(i),
               {{"P.IVA", "0123456789" + std::to_string(i)},
                {"Imponibile", i == 3 ? "12345678901234567890" : "100"},
                {"IVA non esposta", i == 4 ? " X " : ""},
                {"Autofattura", i == 6 ? "x" : ""}});
    // Read while the old form still exists, to be compared as a whole with what the new form gives
    // after loading. The rows are checked separately below.
    const ScreenData saved = form->ReadScreenData();
    ASSERT_FALSE(saved.Option1 || saved.Option2);
    form = SaveAndOpenAgain(form);
    ASSERT_TRUE(form);
    messages.clear();
    messages.answer(core::kResultYes);
    Click(form->command51);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kReplaceScreen, 292, ""}}));
    EXPECT_FALSE(form->Option1->isChecked());
    EXPECT_FALSE(form->Option2->isChecked());
    EXPECT_EQ(form->ReadScreenData(), saved);
    const auto &loaded = form->lists()[Quadro::FE];
    ASSERT_EQ(loaded.RowCount(), 7);
    EXPECT_EQ(loaded.Row(3).Cell(loaded.CellOf("Imponibile")), "12345678901234567890");
    EXPECT_EQ(loaded.Row(4).Cell(loaded.CellOf("IVA non esposta")), " X ");
    EXPECT_EQ(loaded.Row(6).Cell(loaded.CellOf("Autofattura")), "x");

    messages.clear();
    ShowOn(form, 9);
    Click(form->Command50);
    // The refusal names list, row and column, with the row counted from 1 as in the loop above. It
    // is the one message expected, so the odd cells of rows 4 and 6 bring none of their own.
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  {"Valore troppo lungo nel quadro FE, riga 3, colonna Imponibile. Il file non viene generato.", 48,
                   "Errore"}}));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(FilePath())));
}

TEST_F(ElencoFilesTest, TheScreenWrittenBackReadsAsItsDataAndItsFieldsFollowTheOptions) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    const ScreenData opened = form->ReadScreenData();
    EXPECT_EQ(opened.text1, "01234567897");
    EXPECT_EQ(opened.text3, "ALFA SRL");
    // The data holds what the field shows, not a cleaned date: an empty date reads as its mask
    // once the field has one, and as an empty string before that. Writing back has to reproduce
    // both forms.
    EXPECT_EQ(opened.text502, "__/__/____");
    EXPECT_EQ(opened.text9, "");  // no mask before its first focus
    EXPECT_EQ(opened.Combo500, 0);
    EXPECT_EQ(opened.Combo601, vatcomm::kNoLine);
    EXPECT_EQ(opened.vatCodeEntries.size(), 25u);

    // Every field of tabs 1 and 2 filled, each option the other way.
    ScreenData all = opened;
    all.Option1 = false, all.Option2 = true, all.Option10 = false, all.Option11 = true, all.Check1 = true;
    // The numbered values run from T1 to T14 and the dates below all differ, so two fields swapped
    // in reading or writing cannot pass unnoticed.
    int n = 0;
    for (std::string *text :
         {&all.text1, &all.text3, &all.text1xx, &all.Text9b, &all.text500, &all.text501, &all.text503, &all.text504,
          &all.text7, &all.Text601, &all.Text604, &all.Text605, &all.Text606, &all.Text608})
        *text = "T" + std::to_string(++n);
    all.text2 = "12345678901", all.Text9a = "061234567", all.Text650 = "12345678901234567", all.Text651 = "123456";
    all.Text8 = "54321", all.Text609 = "RM";
    all.text502 = "01/01/1980", all.text9 = "10/02/2014", all.Text602 = "02/01/2013", all.Text603 = "03/01/2013";
    all.Text607 = "04/05/1960";
    all.Combo500 = 1, all.combo2 = 0, all.Combo601 = 12, all.Combo602 = 1;
    for (std::size_t i = 0; i < all.Combo1A.size(); ++i) all.Combo1A[i] = static_cast<int>(i) * 2;
    all.ComboX1 = 24, all.ComboX2 = 0, all.ComboY1 = 3, all.ComboY2 = 7;
    form->WriteScreenData(all);
    EXPECT_EQ(form->ReadScreenData(), all);
    // The cast is needed because the elements of a braced list in a range-for must share one type,
    // and Text650 is of a class derived from QLineEdit.
    for (QLineEdit *field : {form->text500, static_cast<QLineEdit *>(form->Text650), form->Text601, form->Text609})
        EXPECT_FALSE(field->isReadOnly()) << field->objectName().toStdString();
    EXPECT_TRUE(form->text3->isReadOnly());
    EXPECT_TRUE(form->Combo602->isEnabled());
    EXPECT_EQ(form->Combo601->currentText().left(3), "12 ");
    // Combo1A[12] was set to 12 * 2 = 24 and shows entry 22: line numbers of this box run two
    // ahead of the entries, so they are not interchangeable as indexes.
    EXPECT_EQ(form->Combo1A[12]->currentText(), QString::fromStdString(all.vatCodeEntries[22]));

    // Back as it opened: the reactions shut the fields again.
    form->WriteScreenData(opened);
    EXPECT_EQ(form->ReadScreenData(), opened);
    for (QLineEdit *field : {form->text500, static_cast<QLineEdit *>(form->Text650), form->Text601})
        EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
    EXPECT_FALSE(form->text3->isReadOnly());

    // Lines that the lists lack leave them as they were; neither option of a group leaves both clear.
    ScreenData odd = opened;
    odd.Combo500 = 2, odd.ComboX1 = 25, odd.Combo601 = -2;
    odd.Option1 = odd.Option2 = false;
    form->WriteScreenData(odd);
    EXPECT_EQ(form->Combo500->currentIndex(), 0);
    EXPECT_EQ(form->ComboX1->currentIndex(), -1);
    EXPECT_EQ(form->Combo601->currentIndex(), -1);
    EXPECT_FALSE(form->Option1->isChecked());
    EXPECT_FALSE(form->Option2->isChecked());
    // Covers all three writes: filling the screen from data tells the user nothing, even where a
    // value has no matching line.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ElencoFilesTest, SfogliaOpensWhereTheFilesAreWrittenAndAStoppedGenerationLeavesItsChoice) {
    // Set before the screen opens and different from the data folder, so that a path built from
    // the wrong one of the two would show.
    core::State().ProgramPath = dir.path() + "programma/";   // the data folder is another
    const QString written = QString::fromStdString(dir.path() + "programma/Spesometro");
    QString answer = "/x/scelto.spe";
    QStringList folders;
    // The lambda refers to answer and folders themselves, so changing answer later changes what
    // the next dialog returns. An empty string stands for a cancelled dialog.
    vatcomm::SetCommunicationFileDialogHook([&](QWidget *, const QString &start) {
        folders << start;
        return answer;
    });
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 9);
    Click(form->XPButton2028);
    EXPECT_EQ(folders, QStringList{written});
    EXPECT_TRUE(QDir(written).exists());   // made for the dialog
    EXPECT_EQ(form->Label999->text(), "/x/scelto.spe");
    answer.clear();  // cancelled
    Click(form->XPButton2028);
    EXPECT_EQ(form->Label999->text(), "/x/scelto.spe");

    ShowOn(form, 0);
    // Without a tax code the generation stops before it writes: the folder stays empty and the
    // path chosen earlier stays in the label.
    TypeAndLeave(form->text1, "");
    ShowOn(form, 9);
    Click(form->Command50);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Non è stato inserito il codice fiscale. Il file non viene generato.", 48, ""}}));
    EXPECT_EQ(form->Label999->text(), "/x/scelto.spe");
    EXPECT_TRUE(QDir(written).isEmpty());

    // "Generazione file" writes into the folder that "Sfoglia" opens.
    TypeTaxpayer(form);
    AddRow(form->lists()[Quadro::FE], "BETA SPA", {{"P.IVA", "01234567897"}, {"Imponibile", "1234"}, {"Imposta", "271"}});
    ShowOn(form, 9);
    Click(form->Command50);
    EXPECT_EQ(form->Label999->text(), written + "/rssmra80a01h501u-2013.spe");
    EXPECT_TRUE(QFileInfo::exists(form->Label999->text()));
    // The answer is still empty, so this dialog is cancelled too; what counts is the folder it was
    // asked to start in.
    Click(form->XPButton2028);
    EXPECT_EQ(folders.last(), written);
}

TEST_F(ElencoFilesTest, StampaPrintsTheGeneratedFileInThePreviewOrOnThePrinter) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    TypeTaxpayer(form);
    AddRow(form->lists()[Quadro::FE], "BETA SPA",
           {{"P.IVA", "01234567897"},
            {"Data reg.", "15/03/2013"},
            {"N. fattura", "42"},
            {"Imponibile", "1234"},
            {"Imposta", "271"}});
    ShowOn(form, 9);
    // Printing works from a generated file, so this has to come first; the path it leaves in
    // Label999 is checked before going on.
    Click(form->Command50);
    ASSERT_EQ(form->Label999->text().toStdString(), FilePath());
    messages.clear();

    const auto document = PrintPreviewed(form);
    ASSERT_TRUE(document);
    EXPECT_TRUE(messages.messages().empty());
    ASSERT_EQ(document->pageCount(), 4);  // the information page, the frontispiece, FE, the totals
    std::vector<std::string> feTexts;
    // Pages count from 0, so index 2 is the FE page, the third of four.
    for (const platform::PrintOp &op : document->pages[2].ops)
        if (op.kind == platform::PrintOp::Kind::Text) feTexts.push_back(op.text.toStdString());
    EXPECT_NE(std::find(feTexts.begin(), feTexts.end(), "RSSMRA80A01H501U"), feTexts.end());
    // The whole text is compared, padding included: the amount 1234 is printed with a dot for the
    // thousands and spaces in front. The tax code above was typed in lower case and appears here
    // in capitals.
    EXPECT_NE(std::find(feTexts.begin(), feTexts.end(), "             1.234"), feTexts.end());

    // Without the preview no window shows and the printer takes the pages.
    QTest::mouseClick(form->Check999, Qt::LeftButton);
    ASSERT_FALSE(form->Check999->isChecked());
    // The helper still clicks "Stampa", so the printing does happen here. Its empty result just
    // says that no preview appeared.
    EXPECT_FALSE(PrintPreviewed(form));
    const QString pdf = platform::LastPdfPrinterFile();
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(testsupport::PdfPageCount(pdf), 4);
    EXPECT_TRUE(messages.messages().empty());
}

// "Salva" clicked straight from a date refused as it is left: told once, nothing saved.
TEST_F(ElencoFilesTest, SalvaClickedFromARefusedDateTellsItOnceAndSavesNothing) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    form->text9->setFocus();
    // TypeDate is not used because its Tab would leave the field, and set off the refusal, before
    // the button is clicked. 31 February exists in no year, so the date is always refused.
    QTest::keyClick(form->text9, Qt::Key_Home);
    QTest::keyClicks(form->text9, "31022024");
    Click(form->command52);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La data inserita non è valida"});
    // The focus is back in the date field, so the click on "Salva" ended with the refusal and
    // never reached the saving.
    EXPECT_EQ(QApplication::focusWidget(), form->text9);
    EXPECT_FALSE(std::filesystem::exists(WorkFile("SPG")));
}

// Documents whose totals pass the range of amounts, loaded from the registers: their cells hold the mark,
// and "Generazione file" refuses them one by one, naming each document as the list shows it, while the
// file written before stays as it was.
TEST_F(ElencoFilesTest, ATotalPastTheRangeIsRefusedNamingItsDocumentAndTheEarlierFileStays) {
    Party("00100", "BIANCHI SPA", "01111111111");
    Party("00200", "FORNITORE SPA", "02222222222", "", "f");
    // Each document is entered twice and its lines add up in one row: 9e14 + 9e14 = 1.8e15 passes
    // the range, while the tax of sale 12 comes to 100 + 100 = 200 and stays a plain number.
    for (int i = 0; i < 2; ++i) {
        Sale("00012", "00100", "15/03/2013", 9e14, "22", 100);
        Sale("00013", "00100", "16/03/2013", -9e14, "22", -9e14);
        Purchase("00005", "F 9", "00200", "12/02/2013", 100, "22", 9e14);
    }
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    TypeTaxpayer(form);
    // This file is generated before the registers are loaded into the lists, so no amount past the
    // range is in the way yet. It is the earlier file that the refusals must leave alone.
    ShowOn(form, 9);
    Click(form->Command50);
    ASSERT_EQ(messages.messages(), (std::vector<Message>{{kGenerated, 64, ""}}));
    const std::string before = Bytes(FilePath());
    const QString label = form->Label999->text();

    Click(form->Command2);
    Click(form->command10);
    Click(form->XPButton204);
    auto &lists = form->lists();
    const std::string mark(15, '*');
    ASSERT_EQ(lists[Quadro::FE].RowCount(), 1);
    EXPECT_EQ(lists[Quadro::FE].Row(1).Cell(lists[Quadro::FE].CellOf("Imponibile")), mark);
    EXPECT_EQ(lists[Quadro::FE].Row(1).Cell(lists[Quadro::FE].CellOf("Imposta")), "200");
    ASSERT_EQ(lists[Quadro::NE].RowCount(), 1);
    EXPECT_EQ(lists[Quadro::NE].Row(1).Cell(lists[Quadro::NE].CellOf("Imposta")), mark);
    // The order of the table is the order in which the generation meets the lists: FE, FR, NE.
    // Numbers lose their leading zeros, "00012" becoming 12, and the purchase is named by its 5,
    // not by "F 9". In the NE document both amounts are too large, and the taxable one is
    // reported.
    const struct {
        Quadro emptied;   // the list emptied after the refusal
        const char *message;
    } refusals[] = {
        {Quadro::FE, "L'imponibile della fattura emessa n. 12 del 15/03/2013 (BIANCHI SPA) supera l'importo massimo. "
                     "Il file non viene generato."},
        {Quadro::FR, "L'imposta della fattura ricevuta prot. 5 del 12/02/2013 (FORNITORE SPA) supera l'importo "
                     "massimo. Il file non viene generato."},
        {Quadro::NE, "L'imponibile della nota di variazione emessa n. 13 del 16/03/2013 (BIANCHI SPA) supera "
                     "l'importo massimo. Il file non viene generato."},
    };
    for (const auto &refusal : refusals) {
        messages.clear();
        ShowOn(form, 9);
        Click(form->Command50);
        EXPECT_EQ(messages.messages(), (std::vector<Message>{{refusal.message, 48, ""}}));
        EXPECT_TRUE(vatcommtest::SameBytes(Bytes(FilePath()), before));
        // One entry in the folder means that the refused generation left no partial or temporary
        // file beside the earlier one.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path() + "Spesometro"), {}), 1);
        EXPECT_EQ(form->Label999->text(), label);
        // Emptying the list just refused lets the next round get as far as the following one.
        lists[refusal.emptied].Clear();
    }
    messages.clear();
    // With the three lists emptied the generation goes through again, so the refusals came from
    // those rows and left nothing behind that blocks it.
    Click(form->Command50);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{kGenerated, 64, ""}}));
}

}  // namespace
