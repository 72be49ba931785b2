// The reading roads of the VAT books, the reports, the withholdings and the assets with the archive
// they read held by another workstation and its wait left with "Annulla": one wait, then the words of
// what was not done, once; no preview, print, figure, list line or record made from what was not read,
// and the window keeps what it showed and what the user typed. With nothing held each road works.
#include "annulla_on_wait.h"
#include "app/program.h"
#include "assets/forms/visbene.h"
#include "program_books.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/status.h"
#include "elenco_fixture.h"
#include "held_elsewhere.h"
#include "masterdata/vatcodes.h"
#include "open_window.h"
#include "platform/print.h"
#include "reports/forms/reviewforms.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/listcontrol.h"
#include "shell/numberbox.h"
#include "shell/register.h"
#include "shell/waitwindow.h"
#include "vat/forms/liqiva.h"
#include "vat/forms/registerwindow.h"
#include "vat/forms/riepcorr.h"
#include "vat/forms/viva.h"
#include "vat/registermarker.h"
#include "withholding/forms/regra.h"
#include "withholding/forms/stara.h"
#include "withholding/forms/visra.h"
#include "vatcomm/forms/elenco.h"
#include "vatcomm/operationlist.h"
#include "withholding/withholding.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QTreeWidget>

#include <functional>
#include <string>
#include <vector>

namespace {

using testsupport::Message;

// The print preview, each time it shows: the lines of its pages are kept, then it is closed.
class PreviewWatch {
public:
    // Polls on a timer because a timer still fires while a modal dialog runs its own event loop: a
    // click that blocks inside the preview comes back once a tick has rejected the dialog. The
    // connection captures `this`, and it ends with `watch_`, which is a member.
    PreviewWatch() {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            // With no modal dialog, or with one of another name, the tick does nothing, so an
            // unexpected dialog is not dismissed as if it were a preview.
            if (!dialog || dialog->objectName() != "ANTEP_dialog") return;
            std::string text;
            for (const auto &page : shell::PrintPreviewControl().Text().pages)
                for (const auto &line : page) text += line + "\n";
            // One entry for each preview, its pages joined and each line ended by a newline, so
            // the roads can count previews by size() and look for figures with find().
            shown.push_back(text);
            dialog->reject();
        });
        watch_.start(20);
    }
    std::vector<std::string> shown;   // the text of each preview shown

private:
    QTimer watch_;
};

// What the user does in a window, and what the window and the books show after it: `unchanged` once its
// reads were left, `worked` once it ran with nothing held.
struct Steps {
    // The three closures outlive the function that made them: they keep the window by pointer and
    // the fixture by reference, so both must still exist when the test calls them.
    std::function<void()> act;
    std::function<void()> unchanged;
    // Null where the road has no check of its own with nothing held; the second test then skips
    // that road.
    std::function<void()> worked;
};

// Declared ahead because the two types need each other: Road::open takes the fixture, and the
// fixture is parametrised by Road.
class ReadsLeft;

struct Road {
    const char *name;
    const char *held;    // the archive the other workstation holds
    const char *words;   // what the end of the operation tells
    // Called before the archive is held, so what the window reads while it opens and is filled in
    // succeeds; only what Steps::act reads meets the wait.
    std::function<Steps(ReadsLeft &)> open;   // opens and prepares the window
};

// The books of March 2024: purchases VAT 88,22 and sales VAT 132,22 (a VAT debit of 44,00), the VAT
// balance of March at 99,00, the supplier ROSSETTI FORNITURE, with every window of the program registered.
class ReadsLeft : public salestest::BooksFixture, public ::testing::WithParamInterface<Road> {
public:
    PreviewWatch preview;
    using BooksFixture::PutRecord;
    using BooksFixture::Receipt;

    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Types as the user does, replacing what the box held, then leaves it with Tab so that the
    // window's work on leaving a field runs. The Tab goes to whichever widget has the focus after
    // the typing, which need not be `box`.
    static void TypeAndLeave(QLineEdit *box, const QString &text) {
        box->setFocus(Qt::TabFocusReason);
        box->selectAll();
        QTest::keyClicks(box, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    // A withholding of ROSSETTI FORNITURE of 15/03/2024 stored as its window stores it.
    void PutWithholding(double amount) {
        withholding::WithholdingEntry e;
        e.date = "15/03/2024";
        e.supplier = "ROSSETTI FORNITURE";
        // The taxable amount follows from the rate of 20: an amount of 20 gives 100, and 20% of
        // 100 is 20 again, so the stored record agrees with itself.
        e.taxable = amount * 5;
        e.rate = 20;
        e.withholding = amount;
        ASSERT_TRUE(withholding::SaveWithholding(e).stored);
    }
    // Read from the stored record, not from a window. A missing record gives -1, which matches
    // neither the 99 that SetUp stores nor the 0 left by a definitive settlement.
    static double MarchBalance() {
        const auto balances = testsupport::StoredRecord<core::VatBalanceRecord>("si", "1");
        return balances ? balances->Element(3) : -1;
    }

protected:
    void SetUp() override {
        // The base fixture comes first, since the records below go into its books. Windows are
        // registered only after the last record is written, and the messages are cleared at the
        // end so that a test counts none from the preparation.
        BooksFixture::SetUp();
        auto &s = core::State();
        s.CompanyRec.Name = "Alfa Srl";
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        s.ParamRec.AutoComplete = 0;
        CreateArchives({"ic", "nx", "si"});
        core::CreateAssetAndWithholdingArchivesIfMissing();
        SetCounter("mra", 0);
        SetCounter("regia1", 0, "");
        SetCounter("regiv1", 0, "");
        // The rest of the VAT code table, empty, as an installation's.
        for (int row = 4; row < masterdata::kVatCodeRows; ++row)
            ASSERT_EQ(core::ArchivePut(s.hVatCodes, masterdata::VatCodeRowKey(row), core::VatCodeRecord{},
                                       isam::kPutWrite),
                      0);
        // 22% of 601 is 132,22; the purchase below has 22% of 401, which is 88,22. The difference
        // is the debit of 44,00 that the VAT position road expects.
        core::SalesVatLine sale = InvoiceLine(601, "22", "22", 132.22, "00052", "00000007");
        PutRecord("iv", "00000001", sale);
        core::PurchaseVatLine purchase;
        purchase.Month = "03";
        purchase.VatCode = "22";
        purchase.TaxableAmount = 401;
        purchase.VatAmount = 88.22;
        purchase.RegistrationDate = "10/03/2024";
        PutRecord("ia", "00000001", purchase);
        core::VatBalanceRecord balances;
        // Element() counts March as 3, while the windows' `mese` buttons count from 0, so the
        // roads tick mese[2] for the same month.
        balances.Element(3) = 99;
        PutRecord("si", "1", balances);
        ASSERT_NO_FATAL_FAILURE(apptest::LandBooksAndRegisterWindows());
        messages.clear();
    }
    void TearDown() override {
        // The preview and the windows go before the base fixture is torn down, so no window is
        // left over books that are gone, nor open for the next test.
        shell::UnloadPrintPreview();
        apptest::CloseProgramWindows();
        BooksFixture::TearDown();
    }
};

template <class Window>
Window *Open(const char *name) {
    return testsupport::OpenAsTheMenuDoes<Window>(name);
}

// The whole list as one string, so that a single comparison finds a row added, lost, moved or
// reworded.
std::string Lines(const shell::ListControl *list) {
    std::string text;
    for (int i = 0; i < list->count(); ++i) text += list->lineText(i).toStdString() + "\n";
    return text;
}

// Each road gives its name, the archive to hold, the words expected and a function that opens and
// prepares its window. The expected figures come from the records of SetUp, plus those a road adds
// for itself before its action.
const Road kRoads[] = {
    {"SettlementPreview", "iv", core::kPrintLeftText,
     [](ReadsLeft &f) -> Steps {
         auto *form = Open<vat::LIQIVA>("LIQIVA");
         form->mese[2]->setChecked(true);
         form->Check3->setChecked(true);
         return {[form] { ReadsLeft::Click(form->command1); },
                 [&f] { EXPECT_TRUE(f.preview.shown.empty()); },
                 [&f] {
                     ASSERT_EQ(f.preview.shown.size(), 1u);
                     // The purchases figure and the sales figure must both be there: a preview
                     // made from only one of the two registers would fail here.
                     EXPECT_NE(f.preview.shown[0].find("88,22"), std::string::npos) << f.preview.shown[0];
                     EXPECT_NE(f.preview.shown[0].find("132,22"), std::string::npos) << f.preview.shown[0];
                 }};
     }},
    {"DefinitiveSettlement", "ia", core::kPrintLeftText,
     [](ReadsLeft &f) -> Steps {
         auto *form = Open<vat::LIQIVA>("LIQIVA");
         form->mese[2]->setChecked(true);
         // The difference from the road above: with Check1 ticked the run also changes the stored
         // balance, so this road checks the record as well as the preview. It holds "ia" where the
         // other holds "iv", so a wait is met on either register.
         form->Check1->setChecked(true);
         form->Check3->setChecked(true);
         return {[form] { ReadsLeft::Click(form->command1); },
                 [&f] {
                     EXPECT_TRUE(f.preview.shown.empty());
                     // Still the amount stored by SetUp: a settlement whose reads were left must
                     // not touch the balance.
                     EXPECT_EQ(ReadsLeft::MarchBalance(), 99);
                 },
                 [&f] {
                     EXPECT_EQ(f.preview.shown.size(), 1u);
                     EXPECT_EQ(ReadsLeft::MarchBalance(), 0);   // the debit is paid now
                 }};
     }},
    {"VatPosition", "iv", core::kShowLeftText,
     [](ReadsLeft &) -> Steps {
         auto *form = Open<vat::VIVA>("VIVA");
         form->mese[2]->setChecked(true);
         return {[form] { ReadsLeft::Click(form->command1); },
                 [form] {
                     for (QLabel *figure : {form->Label6, form->Label7, form->Label8, form->Label9, form->Label10})
                         EXPECT_EQ(figure->text(), "") << figure->objectName().toStdString();
                     // The caption as it stands before any figure is shown. The books of March
                     // give a debit, so a completed run turns it to "Iva a debito:"; finding
                     // "credito" here shows that the caption was not touched either.
                     EXPECT_EQ(form->Label5->text(), "Iva a credito:");
                 },
                 [form] {
                     EXPECT_EQ(form->Label7->text(), "88,22");
                     EXPECT_EQ(form->Label8->text(), "132,22");
                     EXPECT_EQ(form->Label10->text(), "44,00");
                     EXPECT_EQ(form->Label5->text(), "Iva a debito:");
                 }};
     }},
    {"SalesRegister", "iv", core::kPrintLeftText,
     [](ReadsLeft &f) -> Steps {
         auto *form = Open<vat::RegisterWindow>("STRIV");
         form->mese[2]->setChecked(true);
         form->Check1->setChecked(true);   // "Stampa definitiva"
         form->Check2->setChecked(true);   // "Anteprima di stampa"
         return {[form] { ReadsLeft::Click(form->command1); },
                 [&f] {
                     EXPECT_TRUE(f.preview.shown.empty());
                     // An empty month means that no definitive print has been recorded. Were "03"
                     // stored after a wait left, March would count as printed though no page was
                     // made.
                     EXPECT_EQ(vat::ReadRegisterMarker(vat::kSalesRegisterMarker, 0).month, "");
                 },
                 [&f] {
                     ASSERT_EQ(f.preview.shown.size(), 1u);
                     EXPECT_NE(f.preview.shown[0].find("132,22"), std::string::npos) << f.preview.shown[0];
                     EXPECT_EQ(vat::ReadRegisterMarker(vat::kSalesRegisterMarker, 0).month, "03");
                 }};
     }},
    {"ReceiptsSummary", "ic", core::kShowLeftText,
     [](ReadsLeft &f) -> Steps {
         // Stored before the window opens and before "ic" is held; its 100 is the whole total
         // expected for March.
         f.Receipt("00000003", 100);
         auto *form = Open<vat::RIEPCORR>("RIEPCORR");
         form->text1->setDateText("01/03/2024");
         form->text2->setDateText("31/03/2024");
         return {[form] { ReadsLeft::Click(form->command1); },
                 [form] {
                     EXPECT_EQ(form->Label3->text(), "");
                     EXPECT_EQ(form->rows[0].Aliquota->text(), "");
                 },
                 [form] { EXPECT_EQ(form->Label3->text(), "100,00"); }};
     }},
    {"RegistrationsRevision", "iv", core::kLoadLeftText,
     [](ReadsLeft &) -> Steps {
         auto *form = Open<reports::ANN>("ANN");
         ReadsLeft::Click(form->Option2);
         ReadsLeft::TypeAndLeave(form->text1, "01012024");
         // The list is filled here, while nothing is held. The row is then selected and the text
         // of the list copied, so that both the rows and the selection can be compared after the
         // wait is left.
         EXPECT_EQ(form->List1->count(), 1);
         form->List1->setCurrentRow(0);
         const std::string listed = Lines(form->List1);
         return {[form] { ReadsLeft::Click(form->command1); },
                 [form, listed] {
                     EXPECT_EQ(Lines(form->List1), listed);
                     EXPECT_EQ(form->List1->selectedIndex(), 0);
                     // The window for revising a registration must not open on one that could not
                     // be read.
                     EXPECT_EQ(shell::OpenForm("mcfv2"), nullptr);
                 },
                 nullptr};
     }},
    {"RegisterReview", "iv", core::kShowLeftText,
     [](ReadsLeft &) -> Steps {
         auto *form = Open<reports::VISREG>("VISREG");
         // Choosing the option is itself the action that loads the list; there is no button to
         // press after it.
         return {[form] { ReadsLeft::Click(form->Option2); },
                 [form] { EXPECT_EQ(form->List1->count(), 0); },
                 [form] {
                     ASSERT_EQ(form->List1->count(), 1);
                     EXPECT_NE(form->List1->lineText(0).indexOf("132,22"), -1);
                 }};
     }},
    {"WithholdingEntry", "pc", core::kRegistrationRefusedText,
     [](ReadsLeft &) -> Steps {
         auto *form = Open<withholding::REGRA>("REGRA");
         form->text50->setText("ROSSETTI FORNITURE");
         ReadsLeft::TypeAndLeave(form->text2, "100");
         form->text6->setText("Consulenza");
         return {[form] { ReadsLeft::Click(form->command1); },
                 [form] {
                     EXPECT_EQ(form->text50->text(), "ROSSETTI FORNITURE");
                     // The test never types into text7: its 80,00 was worked out by the window
                     // from the 100 typed in text2, and it must survive the refusal together with
                     // the typed fields.
                     EXPECT_EQ(form->text7->text(), "80,00");
                     EXPECT_EQ(form->text6->text(), "Consulenza");
                     EXPECT_TRUE(testsupport::StoredKeys<core::WithholdingRecord>("ra").empty());
                 },
                 [form] {
                     // A stored entry empties the window for the next one, so an empty supplier
                     // tells success apart from the refusal, where the supplier stays.
                     EXPECT_EQ(form->text50->text(), "");
                     EXPECT_EQ(testsupport::StoredKeys<core::WithholdingRecord>("ra").size(), 1u);
                 }};
     }},
    {"WithholdingsList", "ra", core::kShowLeftText,
     [](ReadsLeft &f) -> Steps {
         f.PutWithholding(20);
         auto *form = Open<withholding::VISRA>("VISRA");
         form->text1->setDateText("01/01/2024");
         ReadsLeft::TypeAndLeave(form->text2, "31122024");
         EXPECT_EQ(form->XPLV1->topLevelItemCount(), 1);
         // Stored after the list has shown its one row, so old and new reads differ: a reload that
         // works gives 2 rows and 20 + 30 = 50,00, while one that is left must keep 1 row and
         // 20,00.
         f.PutWithholding(30);
         // Leaving the date box again with the same date is enough to make the window read the
         // list anew.
         const auto leave = [form] { ReadsLeft::TypeAndLeave(form->text2, "31122024"); };
         return {leave,
                 [form] {
                     EXPECT_EQ(form->XPLV1->topLevelItemCount(), 1);
                     EXPECT_EQ(form->Label3->text(), "20,00");
                 },
                 [form] {
                     EXPECT_EQ(form->XPLV1->topLevelItemCount(), 2);
                     EXPECT_EQ(form->Label3->text(), "50,00");
                 }};
     }},
    {"WithholdingsSummary", "ra", core::kPrintLeftText,
     [](ReadsLeft &f) -> Steps {
         f.PutWithholding(20);
         auto *form = Open<withholding::STARA>("STARA");
         // The combo is already filled on opening, before "ra" is held, so the wait comes from the
         // print and not from this list.
         EXPECT_EQ(form->Combo1->count(), 1);
         form->Check1->setChecked(true);
         return {[form] { ReadsLeft::Click(form->command1); },
                 [&f] {
                     EXPECT_TRUE(f.preview.shown.empty());
                     // The window stays open when the print is left, so the user can try again;
                     // after a completed print it closes itself.
                     EXPECT_NE(shell::OpenForm("STARA"), nullptr);
                 },
                 [&f] {
                     ASSERT_EQ(f.preview.shown.size(), 1u);
                     EXPECT_NE(f.preview.shown[0].find("ROSSETTI FORNITURE"), std::string::npos) << f.preview.shown[0];
                     EXPECT_EQ(shell::OpenForm("STARA"), nullptr);
                 }};
     }},
    {"AssetCard", "ba", core::kShowLeftText,
     [](ReadsLeft &f) -> Steps {
         core::FixedAssetRecord asset;
         asset.Description = "Tornio CNC";
         asset.Amount = 12000;
         f.PutRecord("ba", "00000007", asset);
         auto *form = Open<assets::VISBENE>("VISBENE");
         return {[form] { ReadsLeft::TypeAndLeave(form->text17, "Tornio CNC"); },
                 [form] {
                     // The name typed stays in the box when the card could not be read. A card
                     // that is shown empties the box and puts the name in Label101 instead.
                     EXPECT_EQ(form->text17->text(), "Tornio CNC");
                     EXPECT_EQ(form->Label101->text(), "");
                     EXPECT_EQ(form->Label106->text(), "");
                 },
                 [form] {
                     EXPECT_EQ(form->text17->text(), "");
                     EXPECT_EQ(form->Label101->text(), "Tornio CNC");
                     EXPECT_EQ(form->Label106->text(), "12.000,00");
                 }};
     }},
};

TEST_P(ReadsLeft, TheWaitLeftShowsPrintsAndStoresNothingAndSaysSoOnce) {
    const Road &road = GetParam();
    const Steps steps = road.open(*this);
    // The expectations inside `open`, and the assertions in the helpers it calls, end at most
    // their own function; without this check the test would go on with a window that was not
    // prepared.
    ASSERT_FALSE(HasFailure());
    messages.clear();
    const int beepsBefore = beeps.count();
    // A wait left by the test before is over: this one is a wait of its own.
    QTest::qWait(shell::ATTESA::kOverAfterMs + 50);
    {
        // The hold lasts only for this block, so that the checks after it, which read the stored
        // records again, do not meet the wait themselves.
        testsupport::HeldElsewhere other(core::ArchivePath(road.held), testsupport::HeldElsewhere::Hold::Write);
        ASSERT_TRUE(other.holding());
        testsupport::AnnullaOnEveryWait annulla;
        steps.act();
        // Exactly one press: a road that went on to another read after the first was left would
        // raise a second wait and count 2.
        EXPECT_EQ(annulla.pressed, 1);
    }
    // The whole list is compared, so a second notice, or another message beside the expected one,
    // fails the test.
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{road.words, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_EQ(beeps.count(), beepsBefore);
    steps.unchanged();
    // A wait left by the user is a choice, not a fault, so nothing may be written to the error
    // log.
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");
}

// The counterpart of the test above: it proves that the same action on the same prepared window
// does produce the preview, figures or record. Without it, the "unchanged" checks would also pass
// on a window that does nothing.
TEST_P(ReadsLeft, WithNothingHeldTheRoadWorks) {
    const Steps steps = GetParam().open(*this);
    ASSERT_FALSE(HasFailure());
    if (!steps.worked) GTEST_SKIP() << "the revision window with nothing held: tests/reports/forms/review_test.cpp";
    messages.clear();
    steps.act();
    EXPECT_TRUE(messages.messages().empty());
    steps.worked();
}

// "Carica dati" of the issued invoices: the year's sales register held elsewhere, the list keeps the rows
// it showed (none made from what was not read), and no warning of the load is told.
class LoadDataLeft : public testsupport::ElencoFixture {};

TEST_F(LoadDataLeft, TheListKeepsItsRowsAndTheLoadIsToldNotDone) {
    const std::string replace = "I dati caricati sostituiranno quelli già presenti. Confermare l'operazione ?";
    Party("00100", "BIANCHI & FIGLI SRL", "01111111111", "", "c");
    Sale("00007", "00100", "15/03/2013", 1000, "22", 220);
    auto &s = core::State();
    // Lands the party and the sale written through handles that stay open, so the window's own
    // load finds them.
    for (const std::int32_t handle : {sales_, s.hChartOfAccounts, s.hVatCodes})
        ASSERT_EQ(core::ArchiveFlush(handle), 0);
    vatcomm::ELENCO *form = Open();
    ASSERT_TRUE(form);
    ShowOn(form, 2);
    // A reference into the window's own lists, so RowCount() below follows each load without being
    // fetched again.
    const vatcomm::OperationList &list = form->lists()[vatcomm::Quadro::FE];
    auto *view = form->findChild<QTreeView *>(QString::fromUtf8(list.traits().control));
    ASSERT_NE(view, nullptr);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    ASSERT_EQ(list.RowCount(), 1);
    // Written after the first load, so the outcomes can be told apart: 1 row means the old list
    // was kept, 2 rows mean the register was read again.
    Sale("00008", "00100", "16/03/2013", 500, "22", 110);
    ASSERT_EQ(core::ArchiveFlush(sales_), 0);
    messages.clear();
    {
        testsupport::HeldElsewhere other(core::ArchivePath("iv"), testsupport::HeldElsewhere::Hold::Write);
        ASSERT_TRUE(other.holding());
        QTest::qWait(shell::ATTESA::kOverAfterMs + 50);
        testsupport::AnnullaOnEveryWait annulla;
        // The answer is queued before the click because the question comes up during it. Yes lets
        // the load go on to the held register; otherwise there would be no wait to leave.
        messages.answer(core::kResultYes);
        QTest::mouseClick(form->Command2, Qt::LeftButton);
        EXPECT_EQ(annulla.pressed, 1);
    }
    // The order counts too: first the question about replacing the rows, then the notice that the
    // load was not done.
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{replace, core::kStyleYesNoDefaultNo, ""},
                                    {core::kLoadDataLeftText, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_EQ(list.RowCount(), 1);
    // The view is checked beside the list, since what the user sees must stay in step with the
    // rows kept behind it.
    EXPECT_EQ(view->model()->rowCount(), 1);
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");

    // With nothing held the load replaces the rows.
    messages.clear();
    messages.answer(core::kResultYes);
    QTest::mouseClick(form->Command2, Qt::LeftButton);
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{replace, core::kStyleYesNoDefaultNo, ""}}));
    EXPECT_EQ(list.RowCount(), 2);
    EXPECT_EQ(view->model()->rowCount(), 2);
}

// The road's name ends the name of each test, as in
// Roads/ReadsLeft.WithNothingHeldTheRoadWorks/AssetCard, so names in kRoads must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Roads, ReadsLeft, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road> &info) { return std::string(info.param.name); });

}  // namespace
