// The label window driven as a user would: the sheet checks, the manual and the party prints sheet by
// sheet, the preview, the party list and the layout files.
#include "office/forms/labels.h"
#include "office/labels.h"

#include "../../parties/chart_fixture.h"
#include "office_fixture.h"
#include "platform/print.h"
#include "support.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <fstream>

namespace {

using testsupport::Message;

// Drives the label window through its widgets as a user would and reads the result back from what
// the print control drew. SetUp opens a new window over the party archive and puts a hook in place
// of the printer dialog. A test then types the sheet, picks a source of labels, clicks command4
// and counts the cells that labels() finds in the document. Layout files go through two more
// hooks, one naming the file and one able to make a write fail. The hooks hold references to the
// fixture or to a test's locals, so TearDown clears them before the base class takes the window's
// surroundings down.
class Labels : public OfficeWindowFixtureOn<partytest::ChartFixture> {
protected:
    void SetUp() override {
        OfficeWindowFixtureOn::SetUp();
        // The hook reads confirmPrinter when it is called, so a test can turn later prints into
        // cancelled ones by changing the field after SetUp.
        platform::SetPrinterDialogHook([this](QPrinter &, QWidget *) {
            ++printerDialogs;
            return confirmPrinter;
        });
        form = shell::ShowForm("ETIC");
        // A failed assertion here leaves SetUp and skips the test body, so the lookups below,
        // which go through form, do not run on null.
        ASSERT_NE(form, nullptr);
        vs = form->findChild<platform::PrintControl *>("VSPrinter1");
        tabs = form->findChild<QTabWidget *>("TabPro1");
        list = form->findChild<QListWidget *>("List1");
    }
    void TearDown() override {
        platform::SetPrinterDialogHook(nullptr);
        office::SetLabelFileDialogHook(nullptr);
        office::SetLabelLayoutWriteHook(nullptr);
        OfficeWindowFixtureOn::TearDown();
    }

    QLineEdit *field(const char *name) { return form->findChild<QLineEdit *>(name); }
    // Selecting all and deleting first makes the text replace what the box held; keyClicks alone
    // would add to it. Real key events pass through the box's key handling and validator, which
    // setText would go round.
    void type(const char *name, const QString &text) {
        QLineEdit *box = field(name);
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }
    void click(const char *name) { form->findChild<QAbstractButton *>(name)->click(); }
    // The count in text7 means the whole run for typed lines, but labels per party once a party
    // source is chosen; Label13 changes its caption to match.
    void sheet(int columns, int rows, int count) {
        type("text1", QString::number(columns));
        type("text2", QString::number(rows));
        type("text7", QString::number(count));
    }
    // The cells of each page that carry a label.
    std::vector<std::vector<const platform::PrintOp *>> labels() const {
        // The result holds pointers to the document's operations, not copies, so it is taken again
        // after a print rather than kept across one.
        std::vector<std::vector<const platform::PrintOp *>> pages;
        for (const auto &page : vs->Document().pages) {
            // The page's entry is made before its cells are looked at, so a page without labels
            // still counts, as 0. The print with no party selected relies on this.
            auto &cells = pages.emplace_back();
            // The test is isNull, not isEmpty: a cell drawn with an empty but non-null text would
            // still count as a label.
            for (const auto &op : page.ops)
                if (op.kind == platform::PrintOp::Kind::Cell && !op.text.isNull()) cells.push_back(&op);
        }
        return pages;
    }
    std::vector<std::size_t> labelsPerPage() const {
        std::vector<std::size_t> counts;
        for (const auto &page : labels()) counts.push_back(page.size());
        return counts;
    }
    // The fixed address lets the tests spell out whole labels. Kind "c" is listed under Option2
    // and "f" under Option12; an empty line2 must leave no blank line in the label.
    void addParty(const std::string &code, const std::string &name, const std::string &kind,
                  const std::string &line2 = "") {
        auto party = Party(name, kind);
        party.NameLine2 = line2;
        party.Address = "VIA ROMA 1";
        party.PostCode = "20100";
        party.City = "MILANO";
        party.Province = "MI";
        Put(code, party);
    }

    shell::Form *form = nullptr;
    platform::PrintControl *vs = nullptr;
    QTabWidget *tabs = nullptr;
    QListWidget *list = nullptr;
    bool confirmPrinter = true;
    // Counts dialogs shown, not prints made: a cancelled one counts too.
    int printerDialogs = 0;
};

TEST_F(Labels, OpensOnTypedLinesWithTheDefaultSettings) {
    EXPECT_EQ(form->windowTitle(), "Etichette");
    EXPECT_EQ(form->findChild<QComboBox *>("Combo1")->currentText(), "centrato a sinistra");
    EXPECT_EQ(form->findChild<QLabel *>("Label2")->text(), "Courier New  10");
    EXPECT_EQ(form->findChild<QLabel *>("Label13")->text(), "Numero totale:");
    EXPECT_TRUE(form->findChild<QRadioButton *>("Option1")->isChecked());
    EXPECT_TRUE(form->findChild<QRadioButton *>("Option8")->isChecked());
    EXPECT_FALSE(form->findChild<QRadioButton *>("Option7")->isEnabled());
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_EQ(tabs->tabText(1), "Nominativi");
    // Compares the widgets' opening state with a default-built LabelLayout, so a default changed
    // in one of the two places alone fails here.
    EXPECT_EQ(static_cast<office::ETIC *>(form)->CurrentLayout(), office::LabelLayout());
}

TEST_F(Labels, TheTabsTakeTheColourOfTheBackgroundStyle) {
    for (int style : {0, 1, 2, 3}) {
        // The style is set before the window is shown again, and the tabs are looked up anew
        // because the fixture's tabs field still refers to the window SetUp opened.
        form->closeForm();
        core::State().ParamRec.FormBackground = static_cast<std::int16_t>(style);
        form = shell::ShowForm("ETIC");
        const QColor colour = form->findChild<QTabWidget *>("TabPro1")->palette().color(QPalette::Button);
        const QColor expected[] = {QApplication::palette().color(QPalette::Button), QColor(215, 240, 247),
                                   QColor(195, 229, 247), QColor(224, 224, 224)};
        EXPECT_EQ(colour, expected[style]) << style;
    }
}

TEST_F(Labels, ManualLabelsFillSheetsRowByRowWithoutAnEmptyLastPage) {
    struct Case { int columns, rows, count; std::vector<std::size_t> pages; };
    // A 3 by 8 sheet holds 24 labels, so 50 give 24, 24 and 2. The 48 fill two sheets exactly and
    // must not start a third; 122 on 11 by 11 leave one over after 121.
    for (const Case &c : {Case{3, 8, 50, {24, 24, 2}}, Case{3, 8, 48, {24, 24}}, Case{11, 11, 122, {121, 1}}}) {
        sheet(c.columns, c.rows, c.count);
        type("testo1", "RIGA UNO");
        type("testo3", "RIGA TRE");
        click("command4");
        EXPECT_EQ(labelsPerPage(), c.pages) << c.count;
        const auto pages = labels();
        // Typed labels keep their empty lines: five lines joined by four returns, with the second,
        // fourth and fifth empty here.
        for (const auto &page : pages)
            for (const auto *cell : page) ASSERT_EQ(cell->text, "RIGA UNO\r\rRIGA TRE\r\r");
    }
    EXPECT_EQ(printerDialogs, 3);
    EXPECT_FALSE(platform::LastPdfPrinterFile().isEmpty());
    sheet(3, 8, 50);
    type("text3", "70");
    click("command4");
    // The third page holds the two labels left of 50. Equal y and growing x show that a sheet
    // fills along the row before going down.
    const auto last = labels().at(2);
    ASSERT_EQ(last.size(), 2u);
    EXPECT_NEAR(last[0]->y, last[1]->y, 1e-9);
    EXPECT_LT(last[0]->x, last[1]->x);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Labels, LabelsStandOnTheGridOfTheMarginsAndTheLabelSize) {
    sheet(3, 8, 24);
    type("text3", "70");
    type("text4", "35");
    type("text5", "5");
    type("text6", "10");
    click("command4");
    const auto page = labels().at(0);
    // Index 5 is the sixth label, one row down and two columns across: x is 5 + 2 * 70 = 145 and y
    // is 10 + 1 * 35 = 45.
    const platform::PrintOp *cell = page.at(5);   // row 2, column 3
    // The window takes a millimetre as 56.7 twips, while the page has 1440 twips to the inch, so
    // the factor is about 1.000125 and not 1. At 145 mm the difference is far above the 1e-6
    // tolerance.
    const double mm = 56.7 * 25.4 / 1440;   // one label millimetre on the page
    EXPECT_NEAR(cell->x, 145 * mm, 1e-6);
    EXPECT_NEAR(cell->y, 45 * mm, 1e-6);
    EXPECT_NEAR(cell->width, 70 * mm, 1e-6);
    EXPECT_NEAR(cell->height, 35 * mm, 1e-6);
    EXPECT_EQ(cell->alignment, 6);
    EXPECT_FALSE(cell->border);
    // The cast matters: 16839.9 has no exact binary form, so its float and double values differ
    // and an uncast comparison would fail. The whole numbers below compare exactly.
    EXPECT_EQ(vs->PaperHeight(), static_cast<float>(16839.9));
    click("Option9");
    click("command4");
    EXPECT_EQ(vs->PaperHeight(), 15840);
    click("Option10");
    click("command4");
    EXPECT_EQ(vs->PaperHeight(), 17280);
    click("Option11");
    type("text25", "150");
    click("command4");
    // 150 typed millimetres at 56.7 twips each.
    EXPECT_EQ(vs->PaperHeight(), 8505);
    EXPECT_TRUE(vs->PaperSizeUserDefined());
}

TEST_F(Labels, TheChecksComeInOrderAndACancelledPrinterDialogPrintsNothing) {
    struct Case { int columns, rows, count; bool custom; std::vector<std::string> texts; };
    // The first case has a count of 0 and stays silent although height, columns and rows are
    // missing too. The second lacks both height and columns and names the height alone, so that
    // check comes first and one message ends the attempt.
    for (const Case &c : {Case{0, 0, 0, true, {}},
                          Case{0, 8, 5, true, {"Non è stato inserita l'altezza del foglio personalizzato"}},
                          Case{0, 8, 5, false, {"Non è stato inserito il numero di colonne"}},
                          Case{3, 0, 5, false, {"Non è stato inserito il numero di righe"}}}) {
        messages.clear();
        click(c.custom ? "Option11" : "Option8");
        sheet(c.columns, c.rows, c.count);
        click("command4");
        EXPECT_EQ(messages.texts(), c.texts);
        for (const Message &m : messages.messages()) EXPECT_EQ(m.style, 48);
    }
    // None of the four cases got as far as the printer dialog, so the checks come before it.
    EXPECT_EQ(printerDialogs, 0);
    EXPECT_EQ(vs->PageCount(), 0);
    confirmPrinter = false;
    // Taken before the cancelled print, since an earlier print may already have left a file name;
    // an unchanged name shows that no new file was made.
    const QString lastPrinted = platform::LastPdfPrinterFile();
    sheet(3, 8, 5);
    click("command4");
    EXPECT_EQ(printerDialogs, 1);
    EXPECT_EQ(vs->PageCount(), 0);
    EXPECT_EQ(platform::LastPdfPrinterFile(), lastPrinted);
}

TEST_F(Labels, PartyLabelsRunPartyByPartyInNameOrder) {
    // Added out of name order, and with DELTA carrying the highest code, so neither the order of
    // entry nor the code order would pass for the name order.
    addParty("00102", "BETA SNC", "c");
    addParty("00101", "ALFA SRL", "c");
    addParty("00103", "GAMMA SPA", "f");
    addParty("00104", "DELTA SAS", "c", "DI ROSSI MARIO");
    type("text7", "7");
    click("Option2");
    // Choosing a party source sets the count back to 1, so a total typed for manual labels is not
    // multiplied by the number of parties.
    EXPECT_EQ(field("text7")->text(), "1");
    EXPECT_TRUE(tabs->isTabEnabled(1));
    EXPECT_EQ(tabs->tabText(1), "Clienti");
    EXPECT_EQ(form->findChild<QLabel *>("Label13")->text(), "Numero per nominativo:");
    ASSERT_EQ(list->count(), 3);
    EXPECT_EQ(list->selectedItems().size(), 3);
    EXPECT_TRUE(list->item(0)->text().startsWith("ALFA SRL "));
    EXPECT_TRUE(list->item(2)->text().endsWith("00104"));

    // With DELTA deselected, two parties at three labels each make the six expected below, grouped
    // ALFA, ALFA, ALFA, BETA, BETA, BETA.
    list->item(2)->setSelected(false);
    sheet(3, 8, 3);
    click("command4");
    ASSERT_EQ(labelsPerPage(), std::vector<std::size_t>{6});
    const auto cells = labels()[0];
    for (int i = 0; i < 6; ++i) EXPECT_EQ(cells[i]->text.left(4), i < 3 ? "ALFA" : "BETA") << i;
    EXPECT_EQ(cells[0]->text, "ALFA SRL\rVIA ROMA 1\r20100 MILANO MI");

    list->item(2)->setSelected(true);
    type("text7", "1");
    click("command4");
    EXPECT_EQ(labels()[0].back()->text, "DELTA SAS\rDI ROSSI MARIO\rVIA ROMA 1\r20100 MILANO MI");

    // All three rows are selected at this point, so the button clears the selection and its
    // caption turns to the opposite action.
    click("command6");
    EXPECT_EQ(form->findChild<QPushButton *>("command6")->text(), "Seleziona tutto");
    click("command4");
    // Printing with nothing selected still gives one page, without labels.
    EXPECT_EQ(labelsPerPage(), std::vector<std::size_t>{0});

    // Changing the kind of party fills the list again with all rows selected, even though the
    // selection had just been cleared.
    click("Option12");
    ASSERT_EQ(list->count(), 1);
    EXPECT_EQ(list->selectedItems().size(), 1);
    EXPECT_EQ(tabs->tabText(1), "Fornitori");

    // The way back to typed lines leaves the count alone, unlike the way to a party source.
    type("text7", "4");
    click("Option1");
    EXPECT_EQ(field("text7")->text(), "4");
    EXPECT_FALSE(tabs->isTabEnabled(1));
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Labels, AnAmpersandIsListedAndPrintedAsStored) {
    // Qt reads an ampersand in button and label captions as a shortcut mark, so a name passed
    // through such handling would lose it or show it doubled.
    addParty("00101", "B&B", "c");
    click("Option2");
    ASSERT_EQ(list->count(), 1);
    EXPECT_TRUE(list->item(0)->text().startsWith("B&B "));
    sheet(1, 1, 1);
    click("command4");
    EXPECT_TRUE(labels().at(0).at(0)->text.startsWith("B&B\r"));
}

TEST_F(Labels, ThePreviewShowsOneFullSheetOfTypedLinesOutlined) {
    addParty("00101", "ALFA SRL", "c");
    // The count of 50 must not matter to the preview: 2 by 3 gives one sheet of 6. The party added
    // above must not matter either, as the typed lines are shown for both sources.
    sheet(2, 3, 50);
    type("testo2", "SECONDA");
    for (const char *source : {"Option1", "Option2"}) {
        click(source);
        // QTabWidget signals a change of tab only when the index really changes, so the test steps
        // back to the first tab; otherwise the second source would be judged on the first one's
        // preview.
        tabs->setCurrentIndex(0);
        tabs->setCurrentIndex(2);
        ASSERT_EQ(labelsPerPage(), std::vector<std::size_t>{6}) << source;
        const auto pages = labels();
        for (const auto *cell : pages[0]) {
            EXPECT_EQ(cell->text, "\rSECONDA\r\r\r");
            EXPECT_TRUE(cell->border);
        }
    }
    // The next print takes the borders away again.
    click("Option1");
    sheet(2, 3, 1);
    click("command4");
    EXPECT_FALSE(labels().at(0).at(0)->border);
}

TEST_F(Labels, LayoutFilesKeepTheSettingsTypedInTheForm) {
    const std::string path = dir.file("fogli.eti");
    QString chosen = QString::fromStdString(path);
    office::SetLabelFileDialogHook([&](bool) { return chosen; });
    type("text3", "63");
    // The period on the keypad is to be taken as a decimal comma, giving 63,5.
    QTest::keyClick(field("text3"), Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(field("text3"), "5");
    EXPECT_EQ(field("text3")->text(), "63,5");
    type("testo1", "Via Roma, 12");
    type("testo2", "   rientrato");
    click("Command2");
    const std::string bytes = testsupport::ReadFile(path);
    // The fifth line holds the width in tenths, 63,5 as 635. The spaces round the numbers are part
    // of the format and are compared too.
    EXPECT_EQ(bytes.substr(0, 20), "1\r\n 0\r\n0\r\n0\r\n 635 \r\n");
    EXPECT_NE(bytes.find("\r\nVia Roma, 12\r\n   rientrato\r\n"), std::string::npos);

    auto *etic = static_cast<office::ETIC *>(form);
    const office::LabelLayout saved = etic->CurrentLayout();
    // Changed after the save, so the load has to bring both values back for the comparison to
    // hold.
    type("text3", "1");
    type("testo1", "altro");
    click("Command3");
    EXPECT_EQ(etic->CurrentLayout(), saved);
    EXPECT_EQ(field("text3")->text(), "63,5");
    EXPECT_TRUE(messages.messages().empty());

    // A custom sheet: line 1 enables the height that line 2 fills.
    std::string custom = bytes;
    // The 7 bytes replaced are the first two lines, "1" and " 0" with their line ends. The later
    // replacement covers 9 bytes because " 150" is two characters longer.
    custom.replace(0, 7, "4\r\n 150\r\n");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << custom;
    click("Command3");
    EXPECT_TRUE(form->findChild<QRadioButton *>("Option11")->isChecked());
    EXPECT_TRUE(field("text25")->isEnabled());
    EXPECT_EQ(field("text25")->text(), "150");
    EXPECT_TRUE(messages.messages().empty());

    // A height past what the box takes stops the load there, and the box keeps its height.
    custom.replace(0, 9, "4\r\n 1500\r\n");
    std::ofstream(path, std::ios::binary | std::ios::trunc) << custom;
    type("testo1", "altro");
    click("Command3");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il file " + path +
                                                         " non è completo o non è valido: caricati i valori "
                                                         "fino alla riga 1"});
    EXPECT_EQ(field("text25")->text(), "150");
    EXPECT_EQ(field("testo1")->text(), "altro");
}

TEST_F(Labels, ALayoutLoadedAndSavedAgainIsTheSameFileByteForByte) {
    // Every value in the form the window writes, the five bytes that Windows-1252 leaves undefined in the
    // font name and a typed line.
    const std::string loaded = dir.file("letta.eti"), saved = dir.file("salvata.eti");
    std::string bytes;
    for (const char *line : {"4", " 150", "3", "8", " 635 ", " 350 ", " 45 ", " 0 ", "Arial\x81", " 10,5 ", "True",
                             "False", "False", "True", " 8 ", "Via \x81\x8D\x8F\x90\x9D, 12", "   rientrato",
                             "", "Citt\xE0", ""})
        bytes += std::string(line) + "\r\n";
    std::ofstream(loaded, std::ios::binary) << bytes;
    // The hook captures chosen by reference, so one hook names the file to load and later the file
    // to save.
    std::string chosen = loaded;
    office::SetLabelFileDialogHook([&](bool) { return QString::fromStdString(chosen); });
    click("Command3");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(field("testo4")->text(), QString::fromUtf8("Città"));
    chosen = saved;
    click("Command2");
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(testsupport::ReadFile(saved), bytes);

    // A font size out of range stops the load, and the font keeps its size.
    std::string huge = bytes;
    huge.replace(huge.find(" 10,5 "), 6, " 1e300 ");
    std::ofstream(loaded, std::ios::binary | std::ios::trunc) << huge;
    chosen = loaded;
    click("Command3");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il file " + loaded +
                                                         " non è completo o non è valido: caricati i valori "
                                                         "fino alla riga 9"});
    // Byte 0x81 has become the control character U+0081, written in UTF-8 as C2 81. Keeping the
    // byte's number is what lets it be saved back unchanged. The label shows the size with a
    // point, the file with a comma.
    EXPECT_EQ(form->findChild<QLabel *>("Label2")->text(), QString::fromUtf8("Arial\xC2\x81  10.5"));
}

TEST_F(Labels, ALoadThatStopsOrASaveThatFailsSaysSo) {
    const std::string path = dir.file("corto.eti");
    office::SetLabelFileDialogHook([&](bool) { return QString::fromStdString(path); });
    std::string bytes;
    // The file ends after 14 lines, so what comes later in the format must keep its value in the
    // window.
    for (const char *line : {"2", " 0", "4", "9", " 500 ", " 250 ", " 0 ", " 0 ", "Courier New", " 12 ", "False",
                             "False", "False", "False"})
        bytes += std::string(line) + "\r\n";
    std::ofstream(path, std::ios::binary) << bytes;
    form->findChild<QComboBox *>("Combo1")->setCurrentIndex(2);
    type("testo1", "resta");
    click("Command3");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il file " + path +
                                                         " non è completo o non è valido: caricati i valori "
                                                         "fino alla riga 14"});
    EXPECT_EQ(messages.messages().at(0).style, 48);
    EXPECT_EQ(messages.messages().at(0).title, "");
    EXPECT_EQ(field("text1")->text(), "4");
    EXPECT_EQ(form->findChild<QLabel *>("Label2")->text(), "Courier New  12");
    EXPECT_EQ(form->findChild<QComboBox *>("Combo1")->currentIndex(), 2);
    EXPECT_EQ(field("testo1")->text(), "resta");

    messages.clear();
    office::SetLabelLayoutWriteHook([](int line) { return line < 10; });
    click("Command2");
    EXPECT_EQ(testsupport::ReadFile(path), bytes);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Impossibile salvare il file " + path});

    // Any bytes at all load without harm.
    std::string noise;
    // As 7919 is odd, 256 steps in a row give all 256 byte values once, so the noise holds each of
    // them 16 times and is the same on every run.
    for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 256);
    for (const std::string &content : {noise, std::string(), std::string("1\r\n 99999\r\n9999\r\n")}) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
        messages.clear();
        click("Command3");
        EXPECT_EQ(messages.messages().size(), 1u);
        // Goes to the preview and back, so a sheet is also drawn from whatever values the broken
        // file left in the window.
        tabs->setCurrentIndex(2);
        tabs->setCurrentIndex(0);
    }

    messages.clear();
    // A null name stands for a cancelled file dialog: neither saving nor loading may then report a
    // failure.
    office::SetLabelFileDialogHook([](bool) { return QString(); });
    click("Command2");
    click("Command3");
    EXPECT_TRUE(messages.messages().empty());
}

}  // namespace
