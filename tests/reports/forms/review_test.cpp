// The registration review windows ANN and VISREG driven as a user drives them, over the books of the
// registration tests: the list, its dates and registers, and "&Varia" handing each kind of registration
// to its revision window.
#include "purchase_fixture.h"
#include "registrations/revision.h"
#include "reports/forms/register.h"
#include "reports/forms/reviewforms.h"
#include "reports/reviewlist.h"
#include "shell/listcontrol.h"

#include <QLabel>
#include <QRadioButton>

namespace {

using reports::ANN;
using reports::VISREG;
using salestest::Message;

// Writes VAT lines into the purchase, sales and receipts registers, then works the review windows
// through real focus changes, keys and clicks. A test picks a register, leaves the date field to
// fill the list, clicks a line and presses command1. What follows is read from the shared
// core::State(), from the captured messages and beeps, and from the list itself, which is filled
// again afterwards. Lines are told apart by the registration number in their last eight
// characters.
class ReviewWindows : public salestest::PurchaseFixture {
protected:
    void SetUp() override {
        PurchaseFixture::SetUp();
        CreateArchives({"ic"});
        reports::RegisterReportForms();
    }

    // The held lines of a list.
    static std::vector<std::string> Held(const shell::ListControl *list) {
        std::vector<std::string> out;
        // lineText gives the line as the list holds it, where an ampersand is doubled;
        // item(i)->text() would give it as shown, with one.
        for (int i = 0; i < list->count(); ++i) out.push_back(list->lineText(i).toStdString());
        return out;
    }
    // The registration numbers of a list, line by line.
    static std::vector<std::string> Numbers(const shell::ListControl *list) {
        std::vector<std::string> out;
        // A held line must have at least eight characters: with fewer, the unsigned subtraction
        // wraps and substr throws.
        for (const std::string &line : Held(list)) out.push_back(line.substr(line.size() - 8));
        return out;
    }

    // The date typed into ANN's field over what it held, then the field left: the list is filled.
    static void FillFrom(ANN *form, const QString &digits) {
        // Focus events reach the field only in an active window, and the filling hangs on them:
        // entering the field empties the list, leaving it with Tab fills it. The register must be
        // chosen before this call, since changing it empties the list again.
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        Enter(form->text1);
        // From the first place, eight digits such as "01032023" replace the whole date, year
        // included.
        form->text1->setCursorPosition(0);
        QTest::keyClicks(form->text1, digits);
        Tab();
    }

    // Clicks the line of a list.
    static void ClickLine(shell::ListControl *list, int row) {
        // The assertion leaves this helper alone, not the test that called it, so callers check
        // the selection or the count for themselves.
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr);
        // A line outside the visible part has a rectangle outside the viewport, and the click
        // would miss it.
        list->scrollToItem(item);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
    }

    // A VAT line written straight into its register.
    void Purchase(const std::string &number, double taxable, double flag = 0, double outside = 0,
                  const std::string &supplier = "00124", const std::string &key = {}) {
        core::PurchaseVatLine l;
        // The protocol is the number without its first three digits: "00000011" gives "00011", and
        // the date key below becomes "2024031500011".
        l.ProtocolNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "10/03/2024";
        l.SupplierCode = supplier;
        l.TaxableAmount = taxable;
        l.VatCode = "22";
        l.VatAmount = taxable * 0.2251;  // its last digit not 0: a column read one place off would see it
        l.NoAccountFlag = flag;
        l.OutsideVatAmount = outside;
        l.DateProtocolKey = "20240315" + l.ProtocolNumber;
        l.RegistrationNumber = number;
        // The archive key is the registration number unless one is given. Two rows of one
        // registration need keys of their own, such as "D1" and "D2", while both carry the same
        // RegistrationNumber.
        PutRecord("ia", key.empty() ? number : key, l);
    }
    void Sale(const std::string &number, double taxable, double flag = 0, double outside = 0,
              const std::string &key = {}) {
        core::SalesVatLine l;
        l.DocumentNumber = number.substr(3);
        l.RegistrationDate = "15/03/2024";
        l.DocumentDate = "15/03/2024";
        l.CustomerCode = "00051";
        l.TaxableAmount = taxable;
        l.VatCode = "22";
        l.NoAccountFlag = flag;
        l.OutsideVatAmount = outside;
        l.DateDocumentKey = "20240315" + l.DocumentNumber;
        l.RegistrationNumber = number;
        // As for purchases, a separate key lets several rows share one registration number.
        PutRecord("iv", key.empty() ? number : key, l);
    }
};

TEST_F(ReviewWindows, AnnFillsFromItsDateAndEmptiesOnAChangeOfRegister) {
    // Dated 15/03/2024, before the 20/03/2024 the window opens with, so this line must stay out of
    // the list until an earlier date is typed.
    Purchase("00000011", 100);
    auto late = [&] {
        core::PurchaseVatLine l;
        l.ProtocolNumber = "00012";
        l.RegistrationDate = "25/03/2024";
        l.TaxableAmount = 50;
        l.DateProtocolKey = "2024032500012";
        l.RegistrationNumber = "00000012";
        return l;
    }();
    // Dated 25/03/2024, after the opening date: the one line expected when the list runs from the
    // 20th.
    PutRecord("ia", "00000012", late);

    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->text1->dateText(), "20/03/2024");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_EQ(form->Label2->text().toStdString(), reports::kReviewFormHeading);
    // Opening the window lists nothing, though a matching line exists; the list waits for the date
    // field to be left.
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_EQ(form->List1->font().family(), "Courier New");
    EXPECT_EQ(form->List1->selectedIndex(), -1);

    // Left empty, the date becomes today's and the list runs from today.
    Enter(form->text1);
    Retype("");
    Tab();
    EXPECT_EQ(form->text1->dateText(), "20/03/2024");
    EXPECT_EQ(Numbers(form->List1), std::vector<std::string>{"00000012"});
    EXPECT_EQ(form->List1->selectedIndex(), -1);
    // The date field's focus empties the list; leaving it fills it again.
    Enter(form->text1);
    EXPECT_EQ(form->List1->count(), 0);
    Tab();
    EXPECT_EQ(Numbers(form->List1), std::vector<std::string>{"00000012"});

    // Another register empties the list and changes the heading.
    Click(form->Option2);
    // The list is emptied at the click and not filled from the new register: that takes another
    // visit to the date field.
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_EQ(form->Label2->text(),
              "Data reg.   N.fatt.Data fatt.   Descrizione                    Imponibile "
              "Cod.iva      Iva   altri importi");
    Click(form->Option1);
    EXPECT_EQ(form->Label2->text().size(), 107);
    // Going back to the first register does not bring its lines back either.
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(Messages().empty());

    // A date of another year: the message, the focus back on the date, and the list from that date.
    FillFrom(form, "01032023");
    // The year is questioned but not refused: the message comes once, and the list is still filled
    // from 01/03/2023, which takes in both lines of March 2024.
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    EXPECT_EQ(Focused(), form->text1);
    EXPECT_EQ(Numbers(form->List1), (std::vector<std::string>{"00000011", "00000012"}));
}

TEST_F(ReviewWindows, VisregShowsAWholeRegisterOnceChosenWithOneAmpersand) {
    // The account name holds an ampersand, to follow it from the archive to the held line and on
    // to the shown one.
    AddAccount("00125", "Rossi & C. srl", "f");
    Purchase("00000011", 100, 0, 0, "00125");
    Purchase("00000012", 50);
    auto *form = Open<VISREG>("VISREG");
    ASSERT_NE(form, nullptr);
    // No register is chosen at the start, unlike ANN, which opens on Option1; so nothing is listed
    // before a click.
    EXPECT_FALSE(form->Option1->isChecked() || form->Option2->isChecked() || form->Option3->isChecked());
    EXPECT_EQ(form->Label2->text().toStdString(), reports::kReviewFormHeading);
    EXPECT_EQ(form->List1->count(), 0);

    // The whole register, behind the hourglass.
    bool hourglass = false;
    // The cursor has to be looked at while rows go in, because it is restored by the time Click
    // returns. Each insertion overwrites the flag, so it ends with the state at the last one.
    QObject::connect(form->List1->model(), &QAbstractItemModel::rowsInserted, form, [&] {
        hourglass = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    });
    Click(form->Option1);
    EXPECT_TRUE(hourglass);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(form->Label2->text().size(), 106);
    // Both lines come without any date being typed.
    ASSERT_EQ(form->List1->count(), 2);
    const std::string held = form->List1->lineText(0).toStdString();
    // Held with two ampersands, shown with one; the 118 characters checked below are those of the
    // shown text.
    EXPECT_NE(held.find("Rossi && C. srl"), std::string::npos);
    EXPECT_TRUE(form->List1->item(0)->text().contains("Rossi & C. srl"));
    EXPECT_EQ(form->List1->item(0)->text().size(), 118);
    Click(form->Option3);
    // No receipts were written, so this register replaces the two purchase lines with an empty
    // list.
    EXPECT_EQ(form->List1->count(), 0);
}

// "&Varia" as a table of cases: each registration in its register, and the window it opens (none: "").
TEST_F(ReviewWindows, VariaOpensTheRevisionWindowOfEachKind) {
    AddAccount("00125", "Rossi & C. srl", "f");
    struct Case {
        const char *what;
        // Also picks the radio button, as options[option - 1].
        int option;  // 1 purchases, 2 sales, 3 receipts
        std::string number;
        std::string form;
        // Empty means that AccountKey must be left as the test set it, not that it must become
        // empty.
        std::string accountKey;
    };
    // The taxable amount of the whole registration decides: above zero an invoice window, below
    // zero a credit note, zero no window. With the no-account flag only a positive amount opens
    // one. Receipts open theirs with either sign. An amount outside VAT, here beside a zero
    // taxable amount, leads to mcyy2 in all three registers, with AccountKey naming the register.
    const std::vector<Case> cases = {
        {"purchase invoice", 1, "00000001", "MCFA2", ""},
        {"supplier credit note", 1, "00000002", "MCCA2", ""},
        {"purchase of no taxable amount", 1, "00000003", "", ""},
        {"purchase without account", 1, "00000004", "MCFAW2", ""},
        {"negative purchase without account", 1, "00000005", "", ""},
        {"zero purchase without account", 1, "00000006", "", ""},
        {"purchase with a discount row", 1, "00000007", "MCFA2", ""},
        {"purchase of a party with &", 1, "00000008", "MCCA2", ""},
        {"sales invoice", 2, "00000021", "mcfv2", ""},
        {"customer credit note", 2, "00000022", "mccv2", ""},
        {"sale of no taxable amount", 2, "00000023", "", ""},
        {"sales invoice without account", 2, "00000024", "mcfv2w", ""},
        {"negative sale without account", 2, "00000025", "", ""},
        {"zero sale without account", 2, "00000026", "", ""},
        {"sales invoice with a discount row", 2, "00000027", "mcfv2", ""},
        {"receipts", 3, "00000031", "mcco2", ""},
        {"negative receipts", 3, "00000032", "mcco2", ""},
        {"outside VAT, purchases", 1, "00000041", "mcyy2", "1"},
        {"outside VAT, sales", 2, "00000042", "mcyy2", "2"},
        {"outside VAT, receipts", 3, "00000043", "mcyy2", "3"},
    };
    Purchase("00000001", 100);
    Purchase("00000002", -100);
    Purchase("00000003", 0);
    Purchase("00000004", 100, 1);
    Purchase("00000005", -100, 1);
    Purchase("00000006", 0, 1);
    Purchase("00000007", 100, 0, 0, "00124", "D1");
    // Rows of 100 and -10 sum to 90, so both lines of this registration must open the invoice
    // window; judged alone, the second would pass for a credit note.
    Purchase("00000007", -10, 0, 0, "00124", "D2");
    Purchase("00000008", -10, 0, 0, "00125");
    Sale("00000021", 100);
    Sale("00000022", -100);
    Sale("00000023", 0);
    Sale("00000024", 100, 1);
    Sale("00000025", -100, 1);
    Sale("00000026", 0, 1);
    Sale("00000027", 100, 0, 0, "D1");
    // The same pair on the sales side: 100 - 10 = 90, an invoice from either line.
    Sale("00000027", -10, 0, 0, "D2");
    Receipt("00000031", 100);
    Receipt("00000032", -100);
    // Taxable zero, as in 00000003, which opens nothing; the 7.5 outside VAT is what makes the
    // difference.
    Purchase("00000041", 0, 0, 7.5);
    Sale("00000042", 0, 0, 1234567.5);
    // A negative amount outside VAT must open the window as a positive one does.
    Receipt("00000043", 0, -2);

    struct Opened {
        std::string form, number, accountKey;
    };
    std::vector<Opened> opened;
    // The opener stands in for the real windows: it notes the name asked for and copies
    // LookupText1 and AccountKey at that moment, so the values seen are those a revision window
    // would start from.
    registrations::SetRevisionWindowOpener([&](const QString &name) {
        const auto &s = core::State();
        opened.push_back({name.toStdString(), s.LookupText1, s.AccountKey});
    });

    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    QRadioButton *options[] = {form->Option1, form->Option2, form->Option3};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The click empties the list and FillFrom fills it from 01/01/2024, before the dates of
        // the lines written here, so each case starts from the full register.
        Click(options[c.option - 1]);
        FillFrom(form, "01012024");
        const std::vector<std::string> numbers = Numbers(form->List1);
        // Every line of the registration, each on its own.
        std::vector<int> rows;
        // A registration with a discount row gives two row indexes, the others one.
        for (int i = 0; i < static_cast<int>(numbers.size()); ++i)
            if (numbers[static_cast<std::size_t>(i)] == c.number) rows.push_back(i);
        ASSERT_FALSE(rows.empty());
        // The indexes were taken before the first click on command1. They stay good for the next
        // row only because the list comes back with the same numbers in the same order, which is
        // checked at the end of each pass.
        for (int row : rows) {
            opened.clear();
            // A marker: if it is still "x" when the window opens, the key was not touched. It is
            // set again for each row, since a case outside VAT writes "1", "2" or "3" over it.
            core::State().AccountKey = "x";
            ClickLine(form->List1, row);
            ASSERT_EQ(form->List1->selectedIndex(), row);
            Click(form->command1);
            // The number is handed over even in the cases where no window opens.
            EXPECT_EQ(core::State().LookupText1, c.number);
            if (c.form.empty()) {
                EXPECT_TRUE(opened.empty());
            } else {
                // Fatal, because the next lines read opened[0].
                ASSERT_EQ(opened.size(), 1u);
                EXPECT_EQ(opened[0].form, c.form);
                EXPECT_EQ(opened[0].number, c.number);
                EXPECT_EQ(opened[0].accountKey, c.accountKey.empty() ? "x" : c.accountKey);
            }
            // The list is filled again, nothing selected.
            EXPECT_EQ(Numbers(form->List1), numbers);
            EXPECT_EQ(form->List1->selectedIndex(), -1);
        }
    }
    EXPECT_TRUE(Messages().empty());
    // Kinds without a revision window are passed over in silence, with neither message nor beep.
    // The zero here also makes the count of 1 below belong to the click without a selection.
    EXPECT_EQ(beeps.count(), 0);

    // Nothing selected: a beep, nothing opened.
    opened.clear();
    // The last pass left the list filled but with nothing selected, which is the state wanted
    // here.
    Click(form->command1);
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(ReviewWindows, ARegistrationGoneSinceTheFillOpensNothingAndLeavesTheList) {
    Sale("00000021", 100);
    Sale("00000022", 50);
    std::vector<std::string> opened;
    registrations::SetRevisionWindowOpener([&](const QString &name) { opened.push_back(name.toStdString()); });
    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    Click(form->Option2);
    FillFrom(form, "01012024");
    ASSERT_EQ(form->List1->count(), 2);

    std::int32_t iv = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), iv), 0);
    // Deleted straight in the archive, behind the window's back: the list still shows two lines,
    // and the first now points at a registration that no longer exists.
    ASSERT_EQ(core::ArchiveDelete(iv, "00000021"), 0);
    core::ArchiveClose(iv);
    ClickLine(form->List1, 0);
    Click(form->command1);
    EXPECT_TRUE(opened.empty());
    // The list is read from the archive again after the click, so the stale line goes and the
    // other stays.
    EXPECT_EQ(Numbers(form->List1), std::vector<std::string>{"00000022"});
}

// The revision windows themselves, opened from the list as the program opens them (modally).
class ReviewRevisions : public ReviewWindows {
protected:
    // Clicks "&Varia" on the line `row` and runs `act` on the revision window `name` once it is shown;
    // a window left open is closed with its close box. False when that window did not show.
    template <class Form>
    bool Vary(ANN *form, int row, const QString &name, const std::function<void(Form *)> &act) {
        ClickLine(form->List1, row);
        bool shown = false;
        // Queued before the click because the revision window is modal: Click does not return
        // until it closes, and the timer fires inside the window's own event loop.
        QTimer::singleShot(0, [&] {
            // `act` may close and destroy the dialog, for instance by registering; the QPointer
            // then turns null and the check before close() holds.
            QPointer<QWidget> dialog = QApplication::activeModalWidget();
            if (!dialog) return;
            // Found by type and object name, so a different revision window leaves `shown` false.
            auto *revision = dialog->findChild<Form *>(name);
            if (revision) {
                shown = true;
                dialog->activateWindow();
                EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
                act(revision);
            }
            // Runs also when the wrong window came up; a modal window left open would keep Click
            // from ever returning.
            if (dialog && dialog->isVisible()) dialog->close();
        });
        Click(form->command1);
        return shown;
    }
};

TEST_F(ReviewRevisions, AnInvoiceClosedUnregisteredLeavesTheListAndARegisteredOneComesBackUnderItsNumber) {
    PostRossiniInvoice();  // 00000101
    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    Click(form->Option2);
    FillFrom(form, "01012024");
    // Two rows under one number, so the same registration can be opened from either line.
    ASSERT_EQ(Numbers(form->List1), (std::vector<std::string>{"00000101", "00000101"}));

    // The empty action leaves the window open, and Vary closes it unregistered: the invoice is
    // gone from the list and from the VAT lines, both rows at once though only the second was
    // clicked.
    ASSERT_TRUE(Vary<registrations::SalesDocumentForm>(form, 1, "mcfv2", [](registrations::SalesDocumentForm *) {}));
    EXPECT_EQ(form->List1->count(), 0);
    EXPECT_TRUE(Lines().empty());

    // The first invoice was cancelled just above, so a fresh one is posted for the second half.
    const std::string number = PostEntry(Invoice("ROSSINI SRL"));
    FillFrom(form, "01012024");
    ASSERT_TRUE(Vary<registrations::SalesDocumentForm>(form, 0, "mcfv2", [](registrations::SalesDocumentForm *r) {
        EXPECT_EQ(r->text5->text(), "ROSSINI SRL");
        Click(r->command1);
    }));
    EXPECT_TRUE(Messages().empty());
    const auto numbers = Numbers(form->List1);
    ASSERT_EQ(numbers.size(), 2u);
    // Registering posts the invoice anew: both rows come back under one number that differs from
    // the one it had, and the VAT lines agree with the list.
    EXPECT_NE(numbers[0], number);
    EXPECT_EQ(numbers[0], numbers[1]);
    EXPECT_EQ(Lines().begin()->second.RegistrationNumber, numbers[0]);
}

// A revision refused at "&Registra" and then closed: the list shows the registration again, under its
// own number.
TEST_F(ReviewRevisions, ARefusedRevisionClosedIsListedAgainUnderItsNumber) {
    PostRossiniInvoice();  // 00000101
    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    Click(form->Option2);
    FillFrom(form, "01012024");
    // Whole lines are kept, not just numbers, so that any change in date, name or amounts would
    // show in the comparison at the end.
    const std::vector<std::string> held = Held(form->List1);
    ASSERT_EQ(held.size(), 2u);

    ASSERT_TRUE(Vary<registrations::SalesDocumentForm>(form, 0, "mcfv2", [](registrations::SalesDocumentForm *r) {
        // The focus goes to the button before the customer is cleared, so the click moves no focus
        // away from text5 and it is the button that meets the empty field.
        r->command1->setFocus(Qt::TabFocusReason);
        r->text5->clear();
        Click(r->command1);
        // The refusal keeps the window open; Vary then closes it, which brings the second message.
        EXPECT_TRUE(r->isVisible());
    }));
    // In this order: the refusal at the click, then at closing the notice that the registration
    // stayed in the archives as it was. Closing after a refusal therefore does not cancel, unlike
    // closing a window in which nothing was tried.
    EXPECT_EQ(Messages(), (std::vector<Message>{
                              {"NON E' STATO INSERITO IL CLIENTE", 48, "Errore"},
                              {"La registrazione n. 00000101 è rimasta negli archivi com'era", 64, ""}}));
    EXPECT_EQ(Held(form->List1), held);
}

TEST_F(ReviewRevisions, APurchaseInvoiceWithADiscountRowGoesToItsInvoiceWindowFromEitherLine) {
    auto doc = PurchaseInvoice();
    // The row brings the taxable amount down to 80,00. At 22 % the VAT is 17,60, hence the total
    // of 97,60 set below.
    doc.rows[3] = {"SPESE TELEFONICHE", "-20,00", -20, "22", "-4,40", -4.4};
    doc.rows[7] = {};
    doc.total = 97.6;
    const auto result = registrations::PostPurchaseInvoice(doc);
    ASSERT_EQ(result.outcome, registrations::PostingOutcome::Posted);
    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    FillFrom(form, "01012024");
    ASSERT_EQ(form->List1->count(), 2);
    // The discount row's line: the registration's taxable amounts sum to 80,00.
    ASSERT_EQ(form->List1->lineText(1).mid(63, 11), "     -20,00");
    // Opened from the line of -20,00, which alone would look like a credit note; the positive sum
    // of 80,00 must still lead to MCFA2.
    ASSERT_TRUE(Vary<registrations::PurchaseDocumentForm>(form, 1, "MCFA2", [](registrations::PurchaseDocumentForm *r) {
        // The discount sat at index 3 of the posted document and comes back at index 1: the window
        // fills its rows without the gaps.
        EXPECT_EQ(r->imponibile[1]->text(), "-20,00");
        Click(r->command1);
    }));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(form->List1->count(), 2);
    // Both rows are there again after registering, under a new number.
    EXPECT_NE(Numbers(form->List1)[0], result.registrationNumber);
}

// The largest invoice the boxes take, beside a small one: its taxable amount pushes its line, and
// "&Varia" still opens its own invoice window, with its figures; closing it cancels that invoice alone.
TEST_F(ReviewRevisions, TheLargestInvoiceOpensItsInvoiceWindowAndItsCancellationTakesItAlone) {
    // An invoice of one row at 22 %.
    const auto post = [this](const char *customer, const char *number, registrations::DocumentRow row,
                             const char *totalText, double total) {
        auto doc = Invoice(customer);
        doc.number = number;
        doc.rows[0] = std::move(row);
        doc.rows[1] = {};
        doc.totalText = totalText;
        doc.total = total;
        return PostEntry(doc);
    };
    // 819.672.131,14 at 22 % gives 180.327.868,85 of VAT, and the two add up to 999.999.999,99,
    // nine whole digits all at nine.
    const std::string number = post("ROSSINI SRL", "1",
                                    {"RICAVI VENDITE", "819.672.131,14", 819672131.14, "22", "180.327.868,85",
                                     180327868.85},
                                    "999.999.999,99", 999999999.99);
    const std::string other = post("ROSSI MARIO", "2", {"RICAVI VENDITE", "1,00", 1, "22", "0,22", 0.22}, "1,22", 1.22);
    // Taken while both invoices stand, to work out below how many dues must survive the
    // cancellation.
    const auto dues = Dues();

    auto *form = Open<ANN>("ANN");
    ASSERT_NE(form, nullptr);
    Click(form->Option2);
    FillFrom(form, "01012024");
    // The wide amount moves what follows it along the line, yet the last eight characters are
    // still the number.
    ASSERT_EQ(Numbers(form->List1), (std::vector<std::string>{number, other}));
    // The action only reads the window, so Vary closes it unregistered and this invoice is
    // cancelled.
    ASSERT_TRUE(Vary<registrations::SalesDocumentForm>(form, 0, "mcfv2", [](registrations::SalesDocumentForm *r) {
        EXPECT_EQ(r->window()->windowTitle(), "Revisione fattura vendita");
        EXPECT_EQ(r->imponibile[0]->text(), "819.672.131,14");
        EXPECT_EQ(r->text6->text(), "999.999.999,99");
    }));
    EXPECT_TRUE(Messages().empty());
    ASSERT_EQ(Lines().size(), 1u);
    EXPECT_EQ(Lines().begin()->second.RegistrationNumber, other);
    std::size_t otherDues = 0;
    // The comparison adds 1 for each due of party 00051, the customer of the small invoice; after
    // the cancellation exactly that many must remain.
    for (const auto &[key, due] : dues) otherDues += due.PartyCode == "00051";
    EXPECT_EQ(Dues().size(), otherDues);
    EXPECT_EQ(Numbers(form->List1), std::vector<std::string>{other});
}

}  // namespace
