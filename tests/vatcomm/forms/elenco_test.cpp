// The communication screen: its opening, the year checks, the taxpayer tab, the VAT parameters and the
// views of the lists.
#include "elenco_fixture.h"

#include "shell/datebox.h"
#include "shell/numberbox.h"
#include "vatcomm/forms/helptext.h"
#include "vatcomm/forms/listview.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>

namespace {

using testsupport::Message;
using vatcomm::ELENCO;
using vatcomm::Quadro;

// Drives the communication screen with real clicks and keys, and reads the result from its
// widgets, from the recorded messages and beeps, and from the row store behind the lists. A test
// first puts the company, year, folder or code table into the state it needs, because the screen
// takes these in while it opens, and then gets the form from Open(). Tests that type or depend on
// focus call ShowOn() next, since focus changes need an active window. Closing is left to the
// fixture, except where a test needs a fresh form or owns the work area.
class ElencoTest : public testsupport::ElencoFixture {
protected:
    // Reads the look of a locked field from its background colour. The colour and the read-only
    // flag are separate properties, so the tests ask for both where a field must be locked.
    static bool Grey(QWidget *field) { return field->palette().color(QPalette::Base) == QColor(224, 224, 224); }

    // Ends with its own separator, because the expected label text joins "Spesometro/" straight
    // onto it.
    std::string Path() const { return core::State().ProgramPath; }
};

// All eleven tabs are in view at once, each with its whole caption, and a click on one shows its page.
TEST_F(ElencoTest, EveryTabIsInViewWhenTheScreenOpens) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    for (int i = 0; i < form->TabPro1->count(); ++i) {
        SCOPED_TRACE(i);
        // The tab buttons are separate widgets found by object name, and the number in the name is
        // the page's index, from 0 to 10. A missing button gives a null pointer, so the assertion
        // must come before its use.
        auto *tab = form->findChild<QToolButton *>(QString("TabPro1_tab_%1").arg(i));
        ASSERT_NE(tab, nullptr);
        EXPECT_TRUE(tab->isVisible());
        EXPECT_EQ(tab->text(), form->TabPro1->tabText(i));
        // A widget outside its window's area can still report itself visible, so the button's
        // rectangle is moved into the form's coordinates and must lie wholly inside.
        EXPECT_TRUE(form->rect().contains(QRect(tab->mapTo(form, QPoint(0, 0)), tab->size())));
        // A button narrower than its text would cut the caption, which the comparison of the texts
        // above cannot show.
        EXPECT_GE(tab->width(), tab->fontMetrics().horizontalAdvance(tab->text()));
        EXPECT_EQ(tab->isChecked(), i == 10);
    }
    // The link between buttons and pages is tried both ways: a click must change the page, and a
    // page changed by code must move the checked button.
    QTest::mouseClick(form->findChild<QToolButton *>("TabPro1_tab_2"), Qt::LeftButton);
    EXPECT_EQ(form->TabPro1->currentIndex(), 2);
    EXPECT_TRUE(form->findChild<QToolButton *>("TabPro1_tab_2")->isChecked());
    form->TabPro1->setCurrentIndex(5);
    EXPECT_TRUE(form->findChild<QToolButton *>("TabPro1_tab_5")->isChecked());
}

TEST_F(ElencoTest, OpensOnTheGuideWithTheCompanyAndTheFilePathAndOnce) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Comunicazione Operazioni IVA Spesometro (del 2013)");
    ASSERT_EQ(form->TabPro1->count(), 11);
    EXPECT_EQ(form->TabPro1->tabText(0), "1) Dati contribuente");
    // Captions count from 1 and indexes from 0, so the guide, captioned 11, is page 10.
    EXPECT_EQ(form->TabPro1->tabText(10), "11) Guida");
    EXPECT_EQ(form->TabPro1->currentIndex(), 10);
    // Both codes hold the same value here, so this test cannot tell which one names the file. The
    // test that leaves text1 with another code settles that.
    EXPECT_EQ(form->text1->text(), "01234567897");
    EXPECT_EQ(form->text2->text(), "01234567897");
    EXPECT_EQ(form->text3->text(), "ALFA SRL");
    EXPECT_EQ(form->text10->text(), "2013");
    // isHidden() reads the label's own flag, whereas isVisible() would also be false when a parent
    // or its tab page is not on show.
    EXPECT_FALSE(form->Label5->isHidden());
    EXPECT_EQ(form->Label5->text().toStdString(),
              "Il file sarà salvato nella cartella: " + Path() + "Spesometro/01234567897-2013.spe");
    EXPECT_TRUE(messages.messages().empty());

    // The initial state of tab 1.
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(form->Option10->isChecked());
    EXPECT_FALSE(form->Check1->isChecked());
    // The casts bring the date and number boxes to the common base pointer, because the braced
    // list needs elements of one type.
    for (QLineEdit *field : {form->text500, static_cast<QLineEdit *>(form->text502), form->Text601,
                             static_cast<QLineEdit *>(form->Text650), form->text10}) {
        EXPECT_TRUE(field->isReadOnly()) << field->objectName().toStdString();
        EXPECT_TRUE(Grey(field)) << field->objectName().toStdString();
    }
    EXPECT_FALSE(form->text3->isReadOnly());
    EXPECT_EQ(form->Combo500->currentText(), "M");
    EXPECT_EQ(form->Combo602->currentText(), "M");
    EXPECT_EQ(form->combo2->count(), 2);
    // A Qt combo box selects its first entry by itself when it is filled, so -1 shows that the
    // form takes that selection back and leaves the choice to the user.
    EXPECT_EQ(form->combo2->currentIndex(), -1);
    EXPECT_EQ(form->Combo800x->count(), 6);
    EXPECT_EQ(form->Combo800->itemText(4), "D - Unità da diporto");
    EXPECT_EQ(form->Combo800->currentText(), "");
    EXPECT_TRUE(form->Check999->isChecked());
    EXPECT_EQ(form->Command2->text(), "Carica dati");
    EXPECT_EQ(form->XPButton204->text(), "Carica dati ");  // the note tabs' caption ends with a blank
    EXPECT_EQ(form->XPButton202->text(), "Carica dati ");

    // The roles of the declarant, with their typographic apostrophes and entry 08 as it stands.
    ASSERT_EQ(form->Combo601->count(), 13);
    EXPECT_EQ(form->Combo601->itemText(0), " ");
    // Nothing is chosen, which differs from choosing the blank entry 0: the text is empty here,
    // but a single blank after the declarant is switched off.
    EXPECT_EQ(form->Combo601->currentIndex(), -1);
    EXPECT_EQ(form->Combo601->itemText(8), "08 Liquidatore (liquidazione volontaria");
    EXPECT_TRUE(form->Combo601->itemText(2).contains(QChar(0x2019)));
    EXPECT_TRUE(form->Combo601->itemText(11).startsWith(QString::fromUtf8("11 Soggetto esercente l\u2019attività")));

    // The help text, blanks at the ends of lines kept.
    const QString help = vatcomm::HelpText();
    // Length and line breaks are counted on the source text, since the text box gives its lines
    // back with a plain newline. One blank lost at the end of a line changes the length.
    EXPECT_EQ(help.size(), 7153);
    EXPECT_EQ(help.count("\r\n"), 100);
    EXPECT_TRUE(
        help.startsWith("La procedura genera il file per la trasmissione telematica secondo le specifiche "
                        "tecniche \r\nrilasciate"));
    EXPECT_TRUE(form->Text1ww->isReadOnly());
    EXPECT_TRUE(form->Text1ww->toPlainText().contains("Gli importi inseriti sono troncati all'unità."));

    // A second "e12" brings the same screen forward with what was typed.
    ShowOn(form, 0);
    TypeAndLeave(form->text3, "BETA SPA");
    EXPECT_EQ(Open(), form);
    EXPECT_EQ(form->text3->text(), "BETA SPA");
    // Page 0 and not the guide's page 10: the second call does not repeat the opening steps.
    EXPECT_EQ(form->TabPro1->currentIndex(), 0);
}

TEST_F(ElencoTest, OpensAtTheTopOfTheWorkAreaWithTheTabsInTheBackgroundsColour) {
    // Set before Open(), because the tab colour checked below has to follow this setting as the
    // screen opens.
    core::State().ParamRec.FormBackground = 2;
    QMdiArea area;
    area.resize(1200, 800);
    area.show();
    shell::SetWorkArea(&area);
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    // Inside a work area the form is wrapped in a subwindow, and the position belongs to that
    // wrapper.
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_TRUE(sub);
    EXPECT_EQ(sub->y(), 0);
    // The width left over is halved in whole pixels: a viewport of 1200 and a window of 901 leave
    // 299, which gives x = 149.
    EXPECT_EQ(sub->x(), (area.viewport()->width() - sub->width()) / 2);
    EXPECT_EQ(form->TabPro1->palette().color(QPalette::Button), QColor(0xBD, 0xD3, 0xFF));
    // The area is a local object and dies before the fixture's TearDown runs. The form must be
    // closed and the shell's pointer cleared first, or both would refer to a destroyed area.
    shell::CloseAllForms();
    QApplication::processEvents();
    shell::SetWorkArea(nullptr);
}

TEST_F(ElencoTest, LeavingTheTaxCodeShowsOrHidesThePathOfTheFile) {
    core::State().ProgramPath = dir.path() + "programma/";  // the program folder, not the data folder
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    TypeAndLeave(form->text1, " ABC ");
    // The next field has the focus, so Tab was accepted. The same is tried from text9, whose empty
    // date must not hold the user back.
    EXPECT_EQ(QApplication::focusWidget(), form->text2);
    form->text9->setFocus();
    QTest::keyClick(form->text9, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), form->Option10);
    // The typed " ABC " appears without its blanks, and the year follows the hyphen, which gives
    // ABC-2013.spe.
    EXPECT_EQ(form->Label5->text().toStdString(),
              "Il file sarà salvato nella cartella: " + dir.path() + "programma/Spesometro/ABC-2013.spe");
    TypeAndLeave(form->text1, "");
    EXPECT_TRUE(form->Label5->isHidden());
    // The label is hidden at this point, so typing a new code shows that the path is worked out
    // again each time the field is left.
    form->text1->setFocus();
    QTest::keyClicks(form->text1, "XYZ");
    QTest::keyClick(form->text1, Qt::Key_Tab);
    EXPECT_FALSE(form->Label5->isHidden());
}

TEST_F(ElencoTest, ACompanyWithoutVatNumberOpensWithoutThePath) {
    // The tax code field is filled from this value at opening. An empty code hides the path just
    // as emptying the field by hand does.
    core::State().CompanyRec.VatNumber = "";
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->text1->text(), "");
    EXPECT_TRUE(form->Label5->isHidden());
}

TEST_F(ElencoTest, TheYearChecks) {
    const char *const later =
        "L'anno contabile non è il 2013. Questa funzione è solo per la comunicazione relativa all'anno 2013. Per "
        "anni successivi attendere nuove disposizioni.";
    const char *const past =
        "L'anno contabile è il 2012. Il termine per l'invio è scaduto. Se si richiama una comunicazione potrebbe "
        "essere stata effettuata con una versione precedente del programma. Verificare bene tutti i dati.";
    struct Case {
        const char *year;
        const char *message;
        bool usable;
    };
    // 2014 locks the screen and 2012 only warns, while 2011 passes in silence: the warning belongs
    // to that one year and not to all earlier ones.
    for (const Case c : {Case{"2014", later, false}, Case{"2012", past, true}, Case{"2011", nullptr, true},
                         Case{"2013", nullptr, true}}) {
        SCOPED_TRACE(c.year);
        messages.clear();
        // The year is examined while the screen opens, so each pass sets it first and needs a form
        // of its own.
        core::State().AccountingYear = c.year;
        ELENCO *form = Open();
        ASSERT_TRUE(form);
        if (c.message) EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.message, 48, "Attenzione"}}));
        else EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(form->TabPro1->isEnabled(), c.usable);
        EXPECT_EQ(form->Command2->isEnabled(), c.usable);
        EXPECT_EQ(form->TabPro1->currentIndex(), 10);
        if (!c.usable) {
            // No tab can be chosen; the buttons under the tabs still work.
            form->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(form));
            QTest::mouseClick(form->findChild<QToolButton *>("TabPro1_tab_0"), Qt::LeftButton);
            EXPECT_EQ(form->TabPro1->currentIndex(), 10);
            EXPECT_TRUE(form->command51->isEnabled());
            EXPECT_TRUE(form->command52->isEnabled());
        }
        // The form must be gone before the next pass, because Open() would otherwise bring back
        // the old one with the previous year's state.
        QTest::mouseClick(form->command1, Qt::LeftButton);
        QApplication::processEvents();
        EXPECT_EQ(shell::OpenForm("ELENCO"), nullptr);
    }
}

TEST_F(ElencoTest, TheOptionsAndTheDeclarantSwitchTheirFields) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    // Option1 and Option2 decide which group of fields can be edited. The group that gets locked
    // keeps its text, so a wrong click loses nothing.
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    EXPECT_FALSE(form->text500->isReadOnly());
    EXPECT_FALSE(Grey(form->text500));
    EXPECT_TRUE(form->Combo500->isEnabled());
    EXPECT_TRUE(form->text3->isReadOnly());
    EXPECT_TRUE(Grey(form->text3));
    EXPECT_EQ(form->text3->text(), "ALFA SRL");
    QTest::keyClicks(form->text500, "ROSSI");
    QTest::mouseClick(form->Option1, Qt::LeftButton);
    EXPECT_TRUE(form->text500->isReadOnly());
    EXPECT_EQ(form->text500->text(), "ROSSI");

    QTest::mouseClick(form->Option11, Qt::LeftButton);
    EXPECT_FALSE(form->Text650->isReadOnly());
    QTest::keyClicks(form->Text650, "12345678901234567");
    QTest::keyClicks(form->Text651, "123456");
    // Unlike the pair above, going back to Option10 empties the two fields it locks, and choosing
    // Option11 again does not bring the numbers back.
    QTest::mouseClick(form->Option10, Qt::LeftButton);
    EXPECT_EQ(form->Text650->text(), "");
    EXPECT_EQ(form->Text651->text(), "");
    EXPECT_TRUE(Grey(form->Text651));
    QTest::mouseClick(form->Option11, Qt::LeftButton);
    EXPECT_EQ(form->Text650->text(), "");

    QTest::mouseClick(form->Check1, Qt::LeftButton);
    ASSERT_TRUE(form->Check1->isChecked());
    EXPECT_FALSE(form->Text601->isReadOnly());
    EXPECT_TRUE(form->Combo601->isEnabled());
    QTest::keyClicks(form->Text601, "RSSMRA80A01H501U");
    QTest::keyClicks(form->Text609, "RM");
    form->Text607->setDateText("01/01/1980");
    form->Combo601->setCurrentIndex(3);
    form->Combo602->setCurrentIndex(1);
    // A chosen role can be read whole in the list's tooltip.
    form->Combo601->setFocus();
    // Down moves the choice from entry 3 to entry 4, and the tooltip must follow it.
    QTest::keyClick(form->Combo601, Qt::Key_Down);
    EXPECT_EQ(form->Combo601->toolTip(), form->Combo601->itemText(4));
    QTest::mouseClick(form->Check1, Qt::LeftButton);
    EXPECT_EQ(form->Text601->text(), "");
    EXPECT_EQ(form->Text609->text(), "");
    EXPECT_TRUE(form->Text607->isBlank());
    // Unticking the box selects the blank entry 0. With no entry selected the text would be empty
    // and not a single blank.
    EXPECT_EQ(form->Combo601->currentText(), " ");
    // This list is only locked: it keeps the "F" chosen above, while the text fields beside it are
    // emptied.
    EXPECT_EQ(form->Combo602->currentText(), "F");
    EXPECT_FALSE(form->Combo602->isEnabled());
    EXPECT_TRUE(Grey(form->Text605));
}

TEST_F(ElencoTest, AWrongDateIsRefusedAndAnEmptyOnePasses) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    QTest::mouseClick(form->Option2, Qt::LeftButton);
    form->text502->setFocus();
    // Home puts the cursor at the start of the mask, so the eight digits fill the places around
    // the separators: 31022013 becomes 31/02/2013, complete in form but no real day.
    QTest::keyClick(form->text502, Qt::Key_Home);
    QTest::keyClicks(form->text502, "31022013");
    QTest::keyClick(form->text502, Qt::Key_Tab);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    // The refused date keeps both the focus and its text, so the user can correct it on the spot.
    EXPECT_EQ(QApplication::focusWidget(), form->text502);
    EXPECT_EQ(form->text502->dateText(), "31/02/2013");

    messages.clear();
    // A mask with no digit typed counts as an empty date, which is allowed: no message, and the
    // focus moves on.
    form->text502->setDateText("__/__/____");
    QTest::keyClick(form->text502, Qt::Key_Tab);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_NE(QApplication::focusWidget(), form->text502);

    // The date of the commitment takes its mask with its first focus.
    EXPECT_EQ(form->text9->text(), "");
    form->text9->setFocus();
    EXPECT_TRUE(form->text9->isMasked());
    EXPECT_EQ(form->text9->dateText(), "__/__/____");
}

TEST_F(ElencoTest, DigitsOnlyFieldsDropEveryOtherKeyWithABeep) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 0);
    form->text2->setFocus();
    form->text2->selectAll();
    QTest::keyClicks(form->text2, "12-a3");
    QTest::keyClick(form->text2, Qt::Key_Return);
    EXPECT_EQ(form->text2->text(), "123");
    // The hyphen, the letter and Return are the three refused keys, so Return counts as a wrong
    // key too.
    EXPECT_EQ(beeps.count(), 3);
    // Backspace is no digit either but must still edit the field.
    QTest::keyClick(form->text2, Qt::Key_Backspace);
    EXPECT_EQ(form->text2->text(), "12");
}

TEST_F(ElencoTest, TheVatParameterListsHoldTheCodesInRowOrderAndDeleteClearsAChoice) {
    // Rows 5 and 17 are left without a code, so the lists have gaps to skip.
    PutCode(5, "");
    PutCode(17, "");
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    // The fixed entry "22" comes first, then the codes of the rows that have one: 1 + 24 - 2 = 23
    // entries, the count checked again at the end.
    QStringList expected = {"22"};
    for (int row = 1; row <= 24; ++row)
        if (row != 5 && row != 17) expected << QString::fromStdString(Code(row));
    // Element 0 of the array is passed over, so that an index matches the number in the object
    // name. The remaining 12 lists and the four single ones make 16.
    std::vector<QComboBox *> combos(form->Combo1A.begin() + 1, form->Combo1A.end());
    combos.insert(combos.end(), {form->ComboX1, form->ComboX2, form->ComboY1, form->ComboY2});
    ASSERT_EQ(combos.size(), 16u);
    for (QComboBox *combo : combos) {
        SCOPED_TRACE(combo->objectName().toStdString());
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
        EXPECT_EQ(entries, expected);
        EXPECT_EQ(combo->currentIndex(), -1);
        EXPECT_EQ(combo->currentText(), "");
    }
    EXPECT_EQ(form->Combo1A[3]->objectName(), "Combo1A_3");

    ShowOn(form, 1);
    form->ComboY2->setCurrentIndex(4);
    form->ComboY2->setFocus();
    QTest::keyClick(form->ComboY2, Qt::Key_Delete);
    EXPECT_EQ(form->ComboY2->currentIndex(), -1);
    EXPECT_EQ(form->ComboY2->currentText(), "");
    // Delete takes back the choice and not the entry, so all 23 codes can still be chosen.
    EXPECT_EQ(form->ComboY2->count(), 23);
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(ElencoTest, AFailedReadOfTheVatCodesIsReportedAndAddsNothing) {
    // The table loses its row "07": its read fails, is reported at 1264, and the screen opens.
    ASSERT_EQ(core::ArchiveDelete(core::State().hVatCodes, "07"), 0);
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    // "22" and the 23 codes that could be read. The failed row is left out, and the reading goes
    // on with the rows after it.
    EXPECT_EQ(form->ComboX1->count(), 24);
    EXPECT_EQ(form->ComboX1->findText("C07"), -1);
    // One message although many lists are filled from these codes: the failure is not reported
    // again for each list.
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_TRUE(messages.messages()[0].text.find("1264") != std::string::npos) << messages.messages()[0].text;
}

TEST_F(ElencoTest, TheListViewsShowTheirColumnsAndRowsAsTheStoreHoldsThem) {
    ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 2);
    vatcomm::OperationListView *fe = form->XPLV1;
    EXPECT_EQ(fe->objectName(), "XPLV1");
    QHeaderView *header = fe->header();
    // Some columns are hidden, so the captions of the visible ones are gathered in model order.
    QStringList shown;
    for (int i = 0; i < fe->model()->columnCount(); ++i)
        if (!fe->isColumnHidden(i)) shown << fe->model()->headerData(i, Qt::Horizontal).toString();
    EXPECT_EQ(shown, (QStringList{"Nominativo", "P.IVA", "C.F.", "Data reg.", "N. fattura", "Imponibile", "Imposta",
                                  "IVA non esposta", "Autofattura", "Noleggio", ""}));
    EXPECT_EQ(header->sectionSize(0), 220);
    EXPECT_EQ(header->sectionSize(5), 80);
    // The entry dialog writes "1" into this column of an issued invoice it adds. The column is in
    // the store but not on the screen.
    EXPECT_TRUE(fe->isColumnHidden(10));
    // A width of 5 is asked for and 30 is kept, so a column cannot be dragged until it disappears.
    header->resizeSection(1, 5);
    EXPECT_EQ(header->sectionSize(1), 30);
    // Several invoices can be selected at once here, which the setting of the rental type relies
    // on, while XPLV6 allows one row only.
    EXPECT_EQ(fe->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(form->XPLV6->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(fe->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(fe->isSortingEnabled());
    EXPECT_EQ(fe->font().family(), "Courier New");
    EXPECT_EQ(fe->palette().color(QPalette::Highlight), QColor(0xC0, 0xC0, 0xC0));

    vatcomm::OperationList &list = form->lists()[Quadro::FE];
    // While redrawing is suspended, rows go into the store but the view's model still reports
    // none. They appear together when it is resumed.
    list.SuspendRedraw();
    list.AppendRow("A&&B").SetCell(5, "1234", vatcomm::kAlignRight);
    list.AppendRow("C");
    EXPECT_EQ(fe->model()->rowCount(), 0);  // nothing shown while suspended
    list.ResumeRedraw();
    ASSERT_EQ(fe->model()->rowCount(), 2);
    // A doubled ampersand is shown as a single one, while the store keeps both, as the check of
    // itemText below confirms.
    EXPECT_EQ(fe->model()->index(0, 0).data().toString(), "A&B");
    EXPECT_EQ(fe->model()->index(0, 5).data().toString(), "1234");
    EXPECT_EQ(fe->model()->index(0, 5).data(Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignRight);
    // The store counts its rows from 1 and the view's model from 0, so Row(1) is model row 0.
    EXPECT_EQ(list.Row(1).itemText, "A&&B");

    // A click with Ctrl keeps the other rows selected in FE; Delete removes nothing.
    const QRect first = fe->visualRect(fe->model()->index(0, 0));
    const QRect second = fe->visualRect(fe->model()->index(1, 0));
    // visualRect() gives viewport coordinates, so the clicks must go to the viewport and not to
    // the list itself.
    QTest::mouseClick(fe->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(fe->viewport(), Qt::LeftButton, Qt::ControlModifier, second.center());
    // The selection made in the view is written through to the store, where code working on the
    // selected rows finds it.
    EXPECT_TRUE(list.Row(1).selected);
    EXPECT_TRUE(list.Row(2).selected);
    QTest::keyClick(fe, Qt::Key_Delete);
    EXPECT_EQ(list.RowCount(), 2);
}

}  // namespace
