// The movement windows driven by the user: a deposit, a transfer and the cancellation of the deposit
// in a new year, the balances overview afterwards, and the refusals.
#include "bank_forms_fixture.h"
#include "core/text.h"

#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>

namespace {

using banktest::Message;

class MovementForms : public banktest::BankForms {
protected:
    void SetUp() override {
        BankForms::SetUp();
        PutAccount("00008", "Banca A");
    }
    // ANNMOVCA with the movements from 01/01 listed, the date typed and left for the list.
    bank::ANNMOVCA *OpenCancellationFromJanuary() {
        auto *cancel = Open<bank::ANNMOVCA>("ANNMOVCA");
        if (!cancel) return nullptr;
        cancel->text1->setFocus();
        QApplication::processEvents();
        cancel->text1->setCursorPosition(0);
        QTest::keyClicks(cancel->text1, "0101");
        Leave(cancel->List1);
        return cancel;
    }
    // REGMOVCC with a deposit of 500,00 on "Banca A" on 05/01 typed in, not registered.
    bank::REGMOVCC *OpenWithADeposit() {
        auto *reg = Open<bank::REGMOVCC>("REGMOVCC");
        if (!reg) return nullptr;
        Choose(reg->Combo1, "Banca A");
        reg->text1->setFocus();
        QApplication::processEvents();
        reg->text1->setCursorPosition(0);
        QTest::keyClicks(reg->text1, "0501");
        Type(reg->text3, "500", reg->text2);
        return reg;
    }
};

TEST_F(MovementForms, ADepositATransferAndACancellationLeaveTheBalancesRight) {
    auto *reg = Open<bank::REGMOVCC>("REGMOVCC");
    ASSERT_NE(reg, nullptr);
    EXPECT_EQ(reg->text2->text(), "Versamento");
    EXPECT_FALSE(reg->text4->isEnabled());
    Choose(reg->Combo1, "banca a");
    reg->text1->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(reg->text1->dateText(), "__/__/2024");
    reg->text1->setCursorPosition(0);
    QTest::keyClicks(reg->text1, "0501");
    Type(reg->text3, "100", reg->text4);
    Click(reg->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MovementKeys(), std::vector<std::string>{"00000001"});
    EXPECT_EQ(Movement("00000001")->DateKey, "20240105");
    EXPECT_EQ(Balance("00008"), 100);
    EXPECT_EQ(reg->text3->value(), 0);
    EXPECT_EQ(reg->text1->dateText(), "05/01/2024");
    // At once again: no amount.
    Click(reg->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non è stato inserito nessun importo", 48, "Errore"}}));
    reg->closeForm();

    messages.clear();
    auto *transfer = Open<bank::REGMVCC2>("REGMVCC2");
    ASSERT_NE(transfer, nullptr);
    EXPECT_EQ(transfer->text1->dateText(), "__/__/2024");
    Choose(transfer->Combo1, "Cassa contante");
    Choose(transfer->combo2, "Banca A");
    Type(transfer->text2, "Prelievo");
    Type(transfer->text3, "30");
    transfer->text1->setFocus();
    QApplication::processEvents();
    Leave(transfer->text2);   // only the mask: today's date
    EXPECT_EQ(transfer->text1->dateText(), "12/12/2024");
    Click(transfer->command1);
    EXPECT_TRUE(Messages().empty());
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000001", "00000002", "00000003"}));
    EXPECT_EQ(Movement("00000002")->Account, "99999");
    EXPECT_EQ(Movement("00000002")->Dare, 30);
    EXPECT_EQ(Movement("00000003")->Account, "00008");
    EXPECT_EQ(Movement("00000003")->Avere, 30);
    EXPECT_TRUE(transfer->text2->text().isEmpty());
    EXPECT_EQ(transfer->text3->value(), 0);
    transfer->closeForm();

    auto *cancel = OpenCancellationFromJanuary();
    ASSERT_NE(cancel, nullptr);
    ASSERT_EQ(cancel->List1->count(), 3);
    const std::string first = cancel->List1->item(0)->text().toStdString();
    EXPECT_EQ(first, "05/01/2024 " + core::LeftField("Versamento", 41) + std::string(6, ' ') + "100,00" +
                         std::string(21, ' ') + "00000001");
    EXPECT_EQ(first.size(), 93u);

    cancel->List1->item(0)->setSelected(true);
    messages.answer(7);   // No: nothing changes, the list stays
    Click(cancel->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Cancellare il movimento selezionato?", 292, "Attenzione"}}));
    EXPECT_EQ(MovementKeys().size(), 3u);
    ASSERT_EQ(cancel->List1->count(), 3);
    EXPECT_TRUE(cancel->List1->item(0)->isSelected());

    messages.answer(6);
    Click(cancel->command1);
    EXPECT_EQ(MovementKeys(), (std::vector<std::string>{"00000002", "00000003"}));
    EXPECT_EQ(cancel->List1->count(), 2);
    EXPECT_EQ(Balance("00008"), -30);
    EXPECT_EQ(Balance("99999"), 30);
    cancel->closeForm();

    auto *overview = Open<bank::SITCC>("SITCC");
    ASSERT_NE(overview, nullptr);
    const std::string blanks(31, ' ');
    const std::string separator = blanks + std::string(14, '-');
    EXPECT_EQ(ListLines(overview->List1), (banktest::Lines{
                                              "Banca A" + std::string(24, ' ') + "        -30,00",
                                              separator,
                                              blanks + "        -30,00",
                                              "",
                                              "Cassa contante" + std::string(17, ' ') + "         30,00",
                                              separator,
                                              blanks + "          0,00",
                                              "",
                                          }));
    EXPECT_EQ(overview->Label1->text(), QString(40, ' ') + "Saldo");
}

// Thirty movements of the longest description at the largest figures, more than the list shows at once:
// the keys that move the list's frame choose the line they frame, Home on the first line too, and
// "&Elimina" cancels that line; with no line chosen it says so and asks nothing. Every line shows whole,
// its movement number inside the list beside the vertical scroll bar, and the buttons inside the window.
TEST_F(MovementForms, TheLineFramedIsTheLineCancelledAndEachLineShowsWhole) {
    const std::string description(40, 'D');
    for (int i = 1; i <= 30; ++i) {
        const std::string number = core::LeftField(std::to_string(10000000 + i), 8);
        PutMovement(number, "00008", "202401" + std::string(i < 10 ? "0" : "") + std::to_string(i),
                    i % 2 ? 999999.99 : 0, i % 2 ? 0 : 999999.99, 0, description);
    }
    auto *cancel = OpenCancellationFromJanuary();
    ASSERT_NE(cancel, nullptr);
    QListWidget *list = cancel->List1;
    ASSERT_EQ(list->count(), 30);

    int widest = 0;
    for (int row = 0; row < list->count(); ++row) {
        const QString line = list->item(row)->text();
        ASSERT_EQ(line.size(), bank::kCancellationLineWidth) << row;
        widest = std::max(widest, list->fontMetrics().horizontalAdvance(line));
    }
    EXPECT_LE(widest, list->viewport()->width() - 2);
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    for (QWidget *control : {static_cast<QWidget *>(list), static_cast<QWidget *>(cancel->command1),
                             static_cast<QWidget *>(cancel->Command2)})
        EXPECT_TRUE(cancel->rect().contains(control->geometry())) << control->objectName().toStdString();

    // The list took the focus with nothing framed and nothing chosen.
    EXPECT_EQ(list->currentRow(), -1);
    EXPECT_TRUE(list->selectedItems().isEmpty());
    const auto chosen = [list] {
        const QList<QListWidgetItem *> items = list->selectedItems();
        return items.size() == 1 && items.first() == list->currentItem() ? list->currentRow() : -1;
    };
    const struct {
        Qt::Key key;
        int row;
    } moves[] = {{Qt::Key_Down, 0}, {Qt::Key_End, 29}, {Qt::Key_Up, 28}, {Qt::Key_PageUp, -2}, {Qt::Key_Home, 0},
                 {Qt::Key_Down, 1}, {Qt::Key_PageDown, -2}, {Qt::Key_Home, 0}};
    for (const auto &[key, row] : moves) {
        SCOPED_TRACE(key);
        QTest::keyClick(list, key);
        if (row >= 0) {
            EXPECT_EQ(list->currentRow(), row);
        }
        EXPECT_EQ(chosen(), list->currentRow());
    }
    // Framed and not chosen (the choice taken away), Home chooses the first line where the frame stands.
    list->clearSelection();
    ASSERT_EQ(list->currentRow(), 0);
    QTest::keyClick(list, Qt::Key_Home);
    EXPECT_EQ(chosen(), 0);
    messages.answer(6);
    Click(cancel->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Cancellare il movimento selezionato?", 292, "Attenzione"}}));
    ASSERT_EQ(MovementKeys().size(), 29u);
    EXPECT_FALSE(Movement("10000001").has_value());
    ASSERT_EQ(list->count(), 29);

    // No line chosen: told, nothing asked, nothing cancelled.
    messages.clear();
    list->clearSelection();
    Click(cancel->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Non è stato selezionato nessun movimento", 48, "Errore"}}));
    EXPECT_EQ(MovementKeys().size(), 29u);
    EXPECT_EQ(list->count(), 29);
}

TEST_F(MovementForms, REGMOVCCRefusesInOrderAndWritesNothing) {
    auto *reg = Open<bank::REGMOVCC>("REGMOVCC");
    ASSERT_NE(reg, nullptr);
    Choose(reg->Combo1, "Banca Z");   // no entry's text
    Click(reg->command1);
    Choose(reg->Combo1, "Banca A");
    reg->text2->clear();
    Click(reg->command1);
    Type(reg->text2, "x");
    Click(reg->command1);
    Type(reg->text3, "5");
    Tick(reg->Option2);   // the dare amount stays and still counts
    EXPECT_EQ(reg->text2->text(), "Prelevamento");
    EXPECT_FALSE(reg->text3->isEnabled());
    Type(reg->text4, "7");
    Click(reg->command1);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Non è stato inserito nessun conto corrente",
                                                 "Non è stata inserita nessuna descrizione",
                                                 "Non è stato inserito nessun importo",
                                                 "E' stato inserito sia un importo in dare che in avere"}));
    EXPECT_TRUE(MovementKeys().empty());
    EXPECT_EQ(Balance("00008"), 0);
}

TEST_F(MovementForms, REGMOVCCGivesTheFocusBackToADateThatIsNotValid) {
    auto *reg = Open<bank::REGMOVCC>("REGMOVCC");
    ASSERT_NE(reg, nullptr);
    reg->text1->setFocus();
    QApplication::processEvents();
    reg->text1->setCursorPosition(0);
    QTest::keyClicks(reg->text1, "3102");
    Leave(reg->text2);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
    QApplication::processEvents();
    EXPECT_TRUE(reg->text1->hasFocus());
    EXPECT_EQ(reg->text1->dateText(), "__/__/2024");   // entering it again shows the year's mask
}

TEST_F(MovementForms, REGMVCC2RefusesOneAccountOnBothSides) {
    auto *transfer = Open<bank::REGMVCC2>("REGMVCC2");
    ASSERT_NE(transfer, nullptr);
    Choose(transfer->Combo1, "Banca A");
    Choose(transfer->combo2, "BANCA A");
    Type(transfer->text2, "Giro");
    Type(transfer->text3, "10");
    Click(transfer->command1);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Sono stati selezionati due conti uguali", 48, "Errore"}}));
    EXPECT_TRUE(MovementKeys().empty());
}

// "&Registra" clicked straight from a date refused as it is left: told once, nothing written.
TEST_F(MovementForms, RegistraClickedFromARefusedDateTellsItOnceAndWritesNothing) {
    const auto clickFromRefusedDate = [&](shell::DateBox *date, QPushButton *button) {
        messages.clear();
        date->setFocus();
        QApplication::processEvents();
        date->setCursorPosition(0);
        QTest::keyClicks(date, "3102");
        Click(button);
        QApplication::processEvents();
        EXPECT_EQ(Messages(), (std::vector<Message>{{"La data inserita non è valida", 48, "Errore"}}));
        EXPECT_TRUE(date->hasFocus());
        EXPECT_TRUE(MovementKeys().empty());
    };
    auto *reg = Open<bank::REGMOVCC>("REGMOVCC");
    ASSERT_NE(reg, nullptr);
    Choose(reg->Combo1, "Banca A");
    Type(reg->text3, "100");
    clickFromRefusedDate(reg->text1, reg->command1);
    reg->closeForm();

    auto *transfer = Open<bank::REGMVCC2>("REGMVCC2");
    ASSERT_NE(transfer, nullptr);
    Choose(transfer->Combo1, "Cassa contante");
    Choose(transfer->combo2, "Banca A");
    Type(transfer->text2, "Prelievo");
    Type(transfer->text3, "30");
    clickFromRefusedDate(transfer->text1, transfer->command1);
}

// "&Registra" pressed with an amount typed over 500,00 and not left: "5.000.5" (no number) and
// "100000000000" (a digit past the largest amount, kept as typed) stop it, by a click or by Alt+R (told
// once with the message that says why, nothing written, the focus in the box showing the text as typed);
// "1.234,5" is what a deposit then registers, by Alt+R without the box being left.
TEST_F(MovementForms, AnAmountRefusedStopsRegistraAndOneTypedIsRegistered) {
    auto *reg = OpenWithADeposit();
    ASSERT_NE(reg, nullptr);
    const auto typeOver = [&](const QString &text) {
        reg->text3->setFocus();
        QApplication::processEvents();
        reg->text3->selectAll();
        QTest::keyClicks(reg->text3, text);
    };
    const auto altR = [&] {
        QTest::keyClick(reg->text3, Qt::Key_R, Qt::AltModifier);
        QTest::qWait(300);   // the button's animated click
    };
    const struct {
        const char *typed, *refusal;
    } refused[] = {
        {"5.000.5", "Il numero inserito non è valido"},
        {"100000000000", "Il valore deve essere compreso tra -99.999.999.999,99 e 99.999.999.999,99"},
    };
    for (const auto &r : refused) {
        for (const bool byKey : {false, true}) {
            SCOPED_TRACE(std::string(r.typed) + (byKey ? " Alt+R" : " click"));
            messages.clear();
            typeOver(r.typed);
            EXPECT_EQ(reg->text3->text(), r.typed);
            if (byKey) altR();
            else Click(reg->command1);
            QApplication::processEvents();
            EXPECT_EQ(Messages(), (std::vector<Message>{{r.refusal, 48, "Errore"}}));
            EXPECT_TRUE(reg->text3->hasFocus());
            EXPECT_EQ(reg->text3->text(), r.typed);
            EXPECT_TRUE(MovementKeys().empty());
            EXPECT_EQ(Balance("00008"), 0);
        }
    }
    messages.clear();
    typeOver("1.234,5");
    altR();
    EXPECT_EQ(Messages(), std::vector<Message>{});
    EXPECT_EQ(MovementKeys().size(), 1u);
    EXPECT_EQ(Balance("00008"), 1234.5);
}

// An amount typed in "Dare" and left unjudged as the window is left for another is never taken by coming
// back: Alt+R, a click on "&Registra" and a Tab refuse "100000000000" with the range, nothing written and
// the text kept as typed, the box still holding 500,00; a readable amount so left is registered by Alt+R.
TEST_F(MovementForms, AnAmountLeftForAnotherWindowIsJudgedWhenUsed) {
    auto *reg = OpenWithADeposit();
    ASSERT_NE(reg, nullptr);
    const std::vector<Message> range{
        {"Il valore deve essere compreso tra -99.999.999.999,99 e 99.999.999.999,99", 48, "Errore"}};
    const auto typeAwayAndBack = [&](const QString &text) {
        messages.clear();
        Type(reg->text3, text);
        testsupport::AwayAndBack(reg);
        EXPECT_TRUE(reg->text3->hasFocus());
        EXPECT_TRUE(messages.messages().empty());   // nothing judged on the way out or back
    };
    for (const char *how : {"Alt+R", "click", "Tab"}) {
        SCOPED_TRACE(how);
        typeAwayAndBack("100000000000");
        EXPECT_EQ(reg->text3->text(), "100000000000");   // still as typed, unjudged
        if (how == std::string("Alt+R")) {
            QTest::keyClick(reg->text3, Qt::Key_R, Qt::AltModifier);
            QTest::qWait(300);   // the button's animated click
        } else if (how == std::string("click")) {
            Click(reg->command1);
        } else {
            QTest::keyClick(reg->text3, Qt::Key_Tab);
        }
        QApplication::processEvents();
        EXPECT_EQ(Messages(), range);
        EXPECT_EQ(reg->text3->text(), "100000000000");
        EXPECT_EQ(reg->text3->value(), 500);
        EXPECT_TRUE(MovementKeys().empty());
        EXPECT_EQ(Balance("00008"), 0);
    }
    typeAwayAndBack("1.234,5");
    QTest::keyClick(reg->text3, Qt::Key_R, Qt::AltModifier);
    QTest::qWait(300);
    EXPECT_EQ(Messages(), std::vector<Message>{});
    ASSERT_EQ(MovementKeys().size(), 1u);
    EXPECT_EQ(Movement(MovementKeys().front())->Dare, 1234.5);
    EXPECT_EQ(Balance("00008"), 1234.5);
}

// By keys alone: "1.200.50" typed over 500,00 in "Dare" and Return is refused and stays in the box as
// typed, for correction; the Returns that follow refuse it again (the figure typed over is never taken to
// go on to "&Registra" and register it); mended, Return goes on and Return on "&Registra" registers it.
TEST_F(MovementForms, AFigureRefusedByReturnStaysAsTypedAndTheOneTypedOverIsNeverRegistered) {
    auto *reg = OpenWithADeposit();
    ASSERT_NE(reg, nullptr);
    const Message invalid{"Il numero inserito non è valido", 48, "Errore"};
    reg->text3->setFocus();
    QApplication::processEvents();
    ASSERT_EQ(reg->text3->text(), "500,00");
    reg->text3->selectAll();
    QTest::keyClicks(QApplication::focusWidget(), "1.200.50");
    for (int press = 1; press <= 3; ++press) {
        SCOPED_TRACE(press);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QApplication::processEvents();
        EXPECT_EQ(QApplication::focusWidget(), reg->text3);
        EXPECT_EQ(reg->text3->text(), "1.200.50");
        EXPECT_EQ(Messages(), std::vector<Message>(static_cast<std::size_t>(press), invalid));
    }
    EXPECT_TRUE(MovementKeys().empty());
    EXPECT_EQ(Balance("00008"), 0);
    // Mended where it stands: the last point made a comma.
    messages.clear();
    reg->text3->end(false);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClicks(QApplication::focusWidget(), ",50");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(reg->text3->text(), "1.200,50");
    ASSERT_EQ(QApplication::focusWidget(), reg->command1);   // "Avere" is off for a deposit
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(Messages(), std::vector<Message>{});
    ASSERT_EQ(MovementKeys().size(), 1u);
    EXPECT_EQ(Movement(MovementKeys().front())->Dare, 1200.5);
    EXPECT_EQ(Balance("00008"), 1200.5);
}

}  // namespace

namespace {

// The balances overview with accounts at the edges of the amounts, read from its window: a year of the
// largest movements the boxes take adds up to the cent; an opening balance and a balance of 9e14 (hand
// made) give a sum past the range, shown as the mark on its line and on every total it enters, never
// wrapped or turned.
TEST_F(MovementForms, TheBalancesOverviewSumsToTheCentAndMarksASumPastTheRange) {
    const auto put = [](const std::string &key, const std::string &description, double opening, double balance) {
        core::BankAccountRecord a;
        a.Description = description;
        a.OpeningBalance = opening;
        a.Balance = balance;
        Put("cc", key, a);
    };
    const auto overview = [this] {
        auto *window = Open<bank::SITCC>("SITCC");
        const banktest::Lines lines = window ? ListLines(window->List1) : banktest::Lines{};
        if (window) window->closeForm();
        return lines;
    };
    const std::string blanks(31, ' '), separator = blanks + std::string(14, '-'), mark(14, '*');
    const auto line = [](const std::string &name, const std::string &figure) {
        return core::LeftField(name, 31) + core::RightField(figure, 14);
    };

    // 365 movements of 99.999.999.999,99 on each bank, and a year's opening balance of the same.
    const double year = 36499999999996.35, largest = 99999999999.99;
    put("00008", "Banca A", largest, year);
    put("00009", "Banca B", -largest, -year);
    put("00010", "Banca C", largest, year);
    put(bank::kCashAccount, "Cassa contante", largest, year);
    EXPECT_EQ(overview(), (banktest::Lines{
                              line("Banca A", "36.599.999.999.996,34"),
                              line("Banca B", "-36.599.999.999.996,34"),
                              line("Banca C", "36.599.999.999.996,34"),
                              separator,
                              line("", "36.599.999.999.996,34"),
                              "",
                              line("Cassa contante", "36.599.999.999.996,34"),
                              separator,
                              line("", "73.199.999.999.992,68"),
                              "",
                          }));

    put("00009", "Banca B", 9e14, 9e14);
    put(bank::kCashAccount, "Cassa contante", -9e14, -9e14);
    EXPECT_EQ(overview(), (banktest::Lines{
                              line("Banca A", "36.599.999.999.996,34"),
                              line("Banca B", mark),
                              line("Banca C", "36.599.999.999.996,34"),
                              separator,
                              line("", mark),
                              "",
                              line("Cassa contante", mark),
                              separator,
                              line("", mark),
                              "",
                          }));
    EXPECT_TRUE(Messages().empty());
}

}  // namespace
