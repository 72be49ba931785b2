// A wait for another workstation left with "Annulla" in the waiting window: the operation is not done,
// nothing of it is written, and the user is told so in words true for what was asked (never that
// something was cancelled, never as an archive error). The other workstation is a child process that
// holds the posting's turn, a counter's lock, a read of an archive or an archive's write lock as its
// start holds it while it settles the folder.
#include "annulla_on_wait.h"
#include "app/program.h"
#include "bank/bank.h"
#include "bank/forms/movementforms.h"
#include "child_process.h"
#include "company/company.h"
#include "program_books.h"
#include "../schedule/listed_due.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/revisionmark.h"
#include "core/session.h"
#include "core/status.h"
#include "isam/vmx.h"
#include "registrations/revision.h"
#include "revision_elsewhere.h"
#include "damage.h"
#include "held_elsewhere.h"
#include "open_elsewhere.h"
#include "open_window.h"
#include "reports/forms/reviewforms.h"
#include "schedule/schedulelist.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/listcontrol.h"
#include "shell/mainwindow.h"
#include "shell/register.h"
#include "shell/startup.h"
#include "shell/waitwindow.h"
#include "withholding/forms/annra.h"
#include "withholding/withholding.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QThreadPool>
#include <QTimer>

#include <cctype>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>

#include <sqlite3.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using testsupport::Message;

using testsupport::AnnullaOnEveryWait;

// Another workstation that holds a read of an archive until let go: a commit of that archive waits for it.
class ReadHeldElsewhere : public testsupport::HeldElsewhere {
public:
    explicit ReadHeldElsewhere(const std::string &archive)
        : HeldElsewhere(core::ArchivePath(archive), Hold::Read) {}
};

const Message kNothingChanged{core::kWaitLeftText, core::kStyleExclamation, "Attenzione"};

// The books of the sales, the bank and the withholdings, with every window of the program registered.
class WaitsLeft : public salestest::BooksFixture {
protected:
    void SetUp() override {
        BooksFixture::SetUp();
        auto &s = core::State();
        s.CompanyRec.Name = "Alfa Srl";
        ASSERT_NO_FATAL_FAILURE(AddPurchaseBooks());
        CreateArchives({"ic", "nx"});
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        SetCounter("mcc", 0);
        SetCounter("mra", 0);
        SetCounter("prot1", 41, "testo");
        SetCounter("regia1", 0, "3");
        SetCounter("regiv1", 0, "");
        core::BankAccountRecord account;
        account.Description = "Banca A";
        PutRecord("cc", "00008", account);
        ASSERT_NO_FATAL_FAILURE(apptest::LandBooksAndRegisterWindows());
        messages.clear();
    }
    void TearDown() override {
        apptest::CloseProgramWindows();
        BooksFixture::TearDown();
    }

    static void Click(QWidget *widget) { QTest::mouseClick(widget, Qt::LeftButton); }
    // Types into a box and leaves it with Tab, as the user does.
    static void TypeAndLeave(QLineEdit *box, const QString &digits) {
        box->setFocus(Qt::TabFocusReason);
        box->setCursorPosition(0);
        QTest::keyClicks(box, digits);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    static double Balance(const std::string &account) {
        const auto stored = testsupport::StoredRecord<core::BankAccountRecord>("cc", account);
        return stored ? stored->Balance : -1;
    }
    static std::string ErrorLog() { return testsupport::ReadFile(core::ErrorLogPath()); }
    static bank::Result RegisterMovement() {
        return bank::RegisterBankMovement(std::string("00008"), "05/01/2024", "Versamento", 100, 0);
    }
    // A movement registered while another workstation holds it off, its wait left with "Annulla": the
    // registration is refused whole in its own words, never told or logged as an archive error. `awaited`:
    // what the waiting window named.
    void MovementLeftIsRefusedWhole(std::vector<std::string> *awaited = nullptr) {
        {
            AnnullaOnEveryWait annulla;
            EXPECT_NE(RegisterMovement().outcome, bank::Outcome::Done);
            EXPECT_EQ(annulla.pressed, 1);
            if (awaited) *awaited = annulla.awaited;
        }
        EXPECT_EQ(messages.messages(),
                  (std::vector<Message>{{core::kRegistrationRefusedText, core::kStyleExclamation, "Attenzione"}}));
        EXPECT_EQ(ErrorLog(), "");
        EXPECT_TRUE(testsupport::StoredKeys<core::CashMovementRecord>("cx").empty());
        EXPECT_EQ(Balance("00008"), 0);
    }

    // A movement registered while another workstation holds it off, which `letGo` lets go at the first
    // turn of the wait: the registration lands, in silence.
    void MovementLandsOnceLetGo(const std::function<void()> &letGo) {
        messages.clear();
        int waits = 0;
        isam::VmxSetWaitCallback([&] {
            if (waits++ == 0) letGo();
            return true;
        });
        const auto r = RegisterMovement();
        isam::VmxSetWaitCallback(nullptr);
        EXPECT_EQ(r.outcome, bank::Outcome::Done);
        EXPECT_GE(waits, 1);
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(ErrorLog(), "");
        EXPECT_EQ(testsupport::StoredKeys<core::CashMovementRecord>("cx").size(), 1u);
        EXPECT_EQ(Balance("00008"), 100);
    }

    // Does `act` while another workstation holds the posting's turn, and presses "Annulla" on the wait;
    // `answer` answers the question asked first, if any. What the user was told.
    std::vector<Message> WhileTheTurnIsHeld(const std::function<void()> &act, int answer = 0) {
        salestest::CounterLockHolder turn(core::kPostingLock);
        EXPECT_TRUE(turn.holding());
        messages.clear();
        {
            AnnullaOnEveryWait annulla;
            if (answer != 0) messages.answer(answer);
            act();
            EXPECT_EQ(annulla.pressed, 1);
        }
        EXPECT_EQ(turn.release(), 0);
        return messages.messages();
    }
};

// "Annullamento registrazioni" of the withholdings: the posting's turn held elsewhere and its wait left,
// the withholding stays in the books and in the list, and the words say that nothing was cancelled.
TEST_F(WaitsLeft, AWithholdingsCancellationLeftIsToldNotDoneAndTheRecordStays) {
    withholding::WithholdingEntry e;
    e.date = "15/03/2024";
    e.supplier = "ROSSETTI FORNITURE";
    e.taxable = 100;
    e.rate = 20;
    e.withholding = 20;
    e.reason = "Consulenza";
    const auto saved = withholding::SaveWithholding(e);
    ASSERT_TRUE(saved.stored);

    auto *form = testsupport::OpenAsTheMenuDoes<withholding::ANNRA>("ANNRA");
    ASSERT_NE(form, nullptr);
    TypeAndLeave(form->text1, "01012024");
    ASSERT_EQ(form->List1->count(), 1);
    form->List1->setCurrentRow(0);
    EXPECT_EQ(WhileTheTurnIsHeld([&] { Click(form->command1); }, core::kResultYes),
              (std::vector<Message>{{"Cancellare la registrazione selezionata?", 292, "Attenzione"},
                                    {core::kCancellationRefusedText, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_EQ(core::kCancellationRefusedText, std::string("Annullamento non eseguito: non è stato modificato nulla"));
    EXPECT_TRUE(testsupport::StoredRecord<core::WithholdingRecord>("ra", saved.key).has_value());
    EXPECT_EQ(form->List1->count(), 1);
    EXPECT_EQ(ErrorLog(), "");
}

// "Annullamento movimenti": the movement stays, and so does the balance it moved.
TEST_F(WaitsLeft, AMovementsCancellationLeftIsToldNotDoneAndTheMovementStays) {
    const auto made = bank::RegisterBankMovement(std::string("00008"), "05/01/2024", "Versamento", 100, 0);
    ASSERT_EQ(made.outcome, bank::Outcome::Done);
    ASSERT_EQ(made.numbers.size(), 1u);
    const double balance = Balance("00008");

    auto *form = testsupport::OpenAsTheMenuDoes<bank::ANNMOVCA>("ANNMOVCA");
    ASSERT_NE(form, nullptr);
    TypeAndLeave(form->text1, "0101");
    ASSERT_EQ(form->List1->count(), 1);
    form->List1->item(0)->setSelected(true);
    EXPECT_EQ(WhileTheTurnIsHeld([&] { Click(form->command1); }, core::kResultYes),
              (std::vector<Message>{{"Cancellare il movimento selezionato?", 292, "Attenzione"},
                                    {core::kCancellationRefusedText, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_TRUE(testsupport::StoredRecord<core::CashMovementRecord>("cx", made.numbers[0]).has_value());
    EXPECT_EQ(Balance("00008"), balance);
    EXPECT_EQ(form->List1->count(), 1);
    EXPECT_EQ(ErrorLog(), "");
}

// "Revisione/annullamento registrazioni": the revision window's load reads the registration under the
// year's posting turn; its wait left, the registration stays whole, the window closes and the list keeps it.
TEST_F(WaitsLeft, ARevisionLeftIsToldNotDoneAndTheRegistrationStaysWhole) {
    auto doc = Invoice("ROSSINI SRL");
    registrations::PostingOptions options;
    options.counterLock = true;
    const auto posted = registrations::PostSalesDocument(doc, options);
    ASSERT_EQ(posted.outcome, registrations::PostingOutcome::Posted);
    const std::vector<std::string> lines = testsupport::StoredKeys<core::SalesVatLine>("iv");
    const std::vector<std::string> dues = testsupport::StoredKeys<core::CustomerDueDate>("sd");
    ASSERT_FALSE(lines.empty());
    ASSERT_FALSE(dues.empty());

    auto *form = testsupport::OpenAsTheMenuDoes<reports::ANN>("ANN");
    ASSERT_NE(form, nullptr);
    Click(form->Option2);
    TypeAndLeave(form->text1, "01012024");
    ASSERT_GT(form->List1->count(), 0);
    QListWidgetItem *line = form->List1->item(0);
    QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {}, form->List1->visualItemRect(line).center());
    ASSERT_EQ(form->List1->selectedIndex(), 0);
    const int listed = form->List1->count();
    EXPECT_EQ(WhileTheTurnIsHeld([&] { Click(form->command1); }),
              (std::vector<Message>{{core::kRevisionRefusedText, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_EQ(core::kRevisionRefusedText, std::string("Revisione non eseguita: non è stato modificato nulla"));
    EXPECT_EQ(testsupport::StoredKeys<core::SalesVatLine>("iv"), lines);
    EXPECT_EQ(testsupport::StoredKeys<core::CustomerDueDate>("sd"), dues);
    EXPECT_EQ(shell::OpenForm("mcfv2"), nullptr);
    EXPECT_EQ(form->List1->count(), listed);
    EXPECT_EQ(ErrorLog(), "");
}

// Every revision window's opening under another workstation's posting turn, its wait left: told that
// nothing was changed, the window does not open, and the registration stands as it was, line by line
// (receipts and an amount outside VAT as an invoice).
TEST_F(WaitsLeft, ARevisionsOpeningLeftTakesNothingOutAndSaysSo) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    Receipt("00000201", 100);
    Receipt("00000202", 0, 50);
    const auto lines = Lines();
    const auto dues = Dues();
    const auto receipts = ReceiptsLines();
    const struct {
        const char *form;
        const char *number;
        const char *accountKey;
    } windows[] = {{"mcfv2", "00000101", ""}, {"mcco2", "00000201", ""}, {"mcyy2", "00000202", "3"}};
    for (const auto &w : windows) {
        SCOPED_TRACE(w.form);
        // Each opening a wait of its own, as the user's next action is.
        QTest::qWait(shell::ATTESA::kOverAfterMs * 2);
        EXPECT_EQ(WhileTheTurnIsHeld([&] { registrations::OpenRevision(w.form, w.number, w.accountKey); }),
                  (std::vector<Message>{{core::kRevisionRefusedText, core::kStyleExclamation, "Attenzione"}}));
        QApplication::processEvents();
        EXPECT_EQ(shell::OpenForm(w.form), nullptr);
        salestest::ExpectRecords(Lines(), lines, "iv");
        salestest::ExpectRecords(Dues(), dues, "sd");
        salestest::ExpectRecords(ReceiptsLines(), receipts, "ic");
        EXPECT_EQ(core::RegistrationInRevision(w.number), core::MarkedAt::Nowhere);
    }
    EXPECT_EQ(ErrorLog(), "");
}

// The system asks the program to end (a logout, a shutdown) while a revision window is open, its
// "&Registra" never pressed, with another workstation holding the year's posting turn all the while and
// with nothing held: the end closes the window without cancelling anything (only its user cancels) and the
// program exits with 0 at once, writing nothing; the registration stands as it was (lines, rows and dues, field by field), and
// the other workstation's revision opens on it once the program is gone.
TEST_F(WaitsLeft, AnEndAskedWhileARevisionIsOpenLeavesTheRegistrationAndEndsWhateverIsHeld) {
    ASSERT_NO_FATAL_FAILURE(PostRossiniInvoice());
    const auto lines = Lines();
    const auto rows = Rows();
    const auto dues = Dues();
    QThreadPool::globalInstance()->waitForDone();   // a forked child has none of Qt's worker threads
    for (const bool held : {true, false}) {
        SCOPED_TRACE(held ? "the turn held elsewhere" : "nothing held");
        testsupport::ChildProcess child([](const testsupport::Channel &channel) {
            isam::VmxCloseAll();
            if (!salestest::OpenYear()) ::_exit(3);
            app::EndProgramOnSignals([] { return false; });
            salestest::ReviseAndThen("mcfv2", "00000101", [&](QWidget *) { channel.Send('o'); });
            QApplication::exec();   // the program's own loop, where the end comes
            ::_exit(4);
        });
        ASSERT_EQ(child.Receive(), 'o') << "the revision window did not open";
        salestest::ExpectRecords(Lines(), lines, "iv");   // in the books while the window is open
        std::optional<salestest::CounterLockHolder> turn;
        if (held) {
            turn.emplace(core::kPostingLock);
            ASSERT_TRUE(turn->holding());
        }
        child.Signal(SIGTERM);
        EXPECT_EQ(child.WaitExit(5000), 0) << "the end waited for the other workstation";
        if (turn) {
            EXPECT_EQ(turn->release(), 0);
        }
        salestest::ExpectRecords(Lines(), lines, "iv");
        salestest::ExpectRecords(Rows(), rows, "rows");
        salestest::ExpectRecords(Dues(), dues, "sd");
        registrations::SalesRevisionData data;
        EXPECT_EQ(registrations::LoadSalesDocument("00000101", "mcfv2", data), registrations::SalesLoadOutcome::Loaded);
    }
}

// A due's deletion from the schedule's list: the refusal alone is told, not a failure besides it.
TEST_F(WaitsLeft, ADuesDeletionLeftIsToldOnceAndTheDueStays) {
    core::CustomerDueDate due;
    due.DocumentNumber = "00012";
    due.DocumentDate = "20240315";
    due.PartyCode = "00052";
    due.Amount = 177;
    due.DueDate = "20240415";
    due.PartyDueDateKey = "0005220240415";
    due.PaymentType = "rd";
    PutRecord("sd", "00000001", due);
    bool deleted = true;
    const schedule::ChangeLineFields listed = testsupport::ListedDue(true, "00000001");
    EXPECT_EQ(WhileTheTurnIsHeld([&] { deleted = schedule::DeleteScheduleEntry(true, listed); }),
              std::vector<Message>{kNothingChanged});
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(testsupport::StoredRecord<core::CustomerDueDate>("sd", "00000001").has_value());
    EXPECT_EQ(beeps.count(), 0);
}

// The library's own wait at a posting's commit (another workstation's read holds it off): "Annulla"
// refuses the posting whole with the registration's words; no 107 is told or logged. Once the read is
// over the same registration lands.
TEST_F(WaitsLeft, AWaitLeftAtAPostingsCommitIsTheRefusalNotAnArchiveError) {
    ReadHeldElsewhere read("cx");
    ASSERT_TRUE(read.holding());
    ASSERT_NO_FATAL_FAILURE(MovementLeftIsRefusedWhole());

    read.letGo();
    messages.clear();
    const auto again = RegisterMovement();
    EXPECT_EQ(again.outcome, bank::Outcome::Done);
    EXPECT_EQ(testsupport::StoredKeys<core::CashMovementRecord>("cx").size(), 1u);
    EXPECT_TRUE(messages.messages().empty());
}

// Another workstation's start settles the folder under the write locks of the archives it settles: a
// registration that meets one (the counters' archive, the movements', the accounts') waits for it as for
// any workstation. Its wait left refuses it whole in the registration's words, never as an archive error
// (nothing beeped or logged, nothing written, the counter as it was); its wait kept, it lands whole once
// the settling is over.
class SettlingElsewhere : public WaitsLeft, public ::testing::WithParamInterface<const char *> {};

TEST_P(SettlingElsewhere, ARegistrationThatMeetsItWaitsForIt) {
    using Hold = testsupport::HeldElsewhere::Hold;
    const auto counter = [] { return testsupport::StoredRecord<core::CounterRecord>("pr", "mcc")->Value; };
    {
        testsupport::HeldElsewhere settling(core::ArchivePath(GetParam()), Hold::Settle);
        ASSERT_TRUE(settling.holding());
        ASSERT_NO_FATAL_FAILURE(MovementLeftIsRefusedWhole());
    }
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(counter(), 0);

    testsupport::HeldElsewhere settling(core::ArchivePath(GetParam()), Hold::Settle);
    ASSERT_TRUE(settling.holding());
    MovementLandsOnceLetGo([&] { settling.letGo(); });
    EXPECT_EQ(counter(), 1);
}

INSTANTIATE_TEST_SUITE_P(ArchivesOfAMovement, SettlingElsewhere, ::testing::Values("pr", "cx", "cc"));

// Another workstation holds the whole set of the cash journal (a restore, a rebuild of the archives): the
// registration's open of it waits in the waiting window, which names what it awaits, and "Annulla"
// refuses the registration whole, never an archive error; let go during the wait, the registration lands.
TEST_F(WaitsLeft, ARegistrationWaitsInTheWindowForAnArchiveAnotherWorkstationHoldsWhole) {
    const auto holdCashJournal = [] {
        std::int32_t hold = 0;
        return isam::VmxHoldExclusive({core::ArchivePath("cx")}, hold) == 0;
    };
    {
        testsupport::OpenElsewhere restore(holdCashJournal);
        std::vector<std::string> awaited;
        ASSERT_NO_FATAL_FAILURE(MovementLeftIsRefusedWhole(&awaited));
        EXPECT_EQ(awaited, std::vector<std::string>{"In attesa che un'altra postazione liberi l'archivio…"});
    }
    EXPECT_EQ(beeps.count(), 0);

    testsupport::OpenElsewhere restore(holdCashJournal);
    MovementLandsOnceLetGo([&] { restore.Release(); });
}

// Outside a posting the library's wait left answers 115, where a wait that ran out of time answers 107;
// the write it waited to land is taken back, and a check of it tells the neutral words alone: no beep,
// nothing in the error log.
TEST_F(WaitsLeft, AWaitLeftOutsideAPostingIsToldAsNothingChangedAndTakesTheWriteBack) {
    ReadHeldElsewhere read("cc");
    ASSERT_TRUE(read.holding());
    core::BankAccountRecord account;
    account.Description = "Banca B";
    std::int32_t handle = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cc"), handle), 0);
    isam::VmxSetBusyTimeout(50);
    EXPECT_EQ(core::ArchivePutAtOnce(handle, "00009", account, isam::kPutWrite), isam::kBusy);
    isam::VmxSetBusyTimeout(30000);
    {
        AnnullaOnEveryWait annulla;
        EXPECT_EQ(core::ArchivePutAtOnce(handle, "00009", account, isam::kPutWrite), isam::kTurnGivenUp);
        EXPECT_EQ(annulla.pressed, 1);
    }
    core::CheckArchiveStatus(core::kOpWrite, "cc", 1);
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingChanged});
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(ErrorLog(), "");

    read.letGo();
    EXPECT_EQ(core::ArchiveFlush(handle), 0);
    core::ArchiveClose(handle);
    EXPECT_FALSE(testsupport::StoredRecord<core::BankAccountRecord>("cc", "00009").has_value());
}

// The protocol counter's correction (PROGRES) with the counter's lock held elsewhere and its wait left:
// the counter stays as it was, and the window says that nothing was changed.
TEST_F(WaitsLeft, TheProtocolCountersCorrectionLeftSaysNothingChanged) {
    QWidget *form = shell::ShowForm("PROGRES");
    ASSERT_NE(form, nullptr);
    Click(form->findChild<QPushButton *>("command1"));
    auto *nprot = form->findChild<QLineEdit *>("nprot");
    nprot->setFocus();
    nprot->selectAll();
    QTest::keyClicks(nprot, "77");
    salestest::CounterLockHolder lock("prot1");
    ASSERT_TRUE(lock.holding());
    {
        AnnullaOnEveryWait annulla;
        Click(form->findChild<QPushButton *>("Command2"));
        EXPECT_EQ(annulla.pressed, 1);
    }
    EXPECT_EQ(messages.messages(), std::vector<Message>{kNothingChanged});
    EXPECT_EQ(lock.release(), 0);
    const auto stored = testsupport::StoredRecord<core::CounterRecord>("pr", "prot1");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Value, 41);
    EXPECT_EQ(ErrorLog(), "");
}

// A new record of the chart saved while another workstation holds what its save needs, its wait left
// with "Annulla": its code is drawn within its save, so the save is refused whole and told in the
// record's own words; nothing is stored, in this year or the following one, and the counter of the codes
// stays where it was. The window keeps what was typed, and "Registra" once the other workstation let go
// stores the record under the code the refused save would have taken, copied into the following year.
struct NewRecordLeft {
    const char *form;                 // the registration window
    enum { CodesCounter, Chart, NextYearsChart } held;
    const char *words;                // what the refusal says
    const char *kind;                 // the record stored afterwards
};

void PrintTo(const NewRecordLeft &c, std::ostream *os) { *os << c.form << ", " << c.words; }

std::string NewRecordLeftName(const ::testing::TestParamInfo<NewRecordLeft> &info) {
    static const char *const held[] = {"CodesCounter", "Chart", "NextYearsChart"};
    return std::string(info.param.form) + "_" + held[info.param.held];
}

class NewRecordsSaveLeft : public WaitsLeft, public ::testing::WithParamInterface<NewRecordLeft> {
protected:
    // An archive of the following year, 2025, which is open.
    static std::string NextYear(const char *name) { return core::CompanyYearPath("2025", core::State().CompanyCode, name); }
    template <class R>
    static std::optional<R> StoredNextYear(const char *archive, const std::string &key) {
        std::int32_t handle = 0;
        if (core::ArchiveOpen(NextYear(archive), handle) != 0) return std::nullopt;
        R record;
        const int status = core::ArchiveGet(handle, 0, isam::kReadKey, key, record);
        core::ArchiveClose(handle);
        if (status != 0) return std::nullopt;
        return record;
    }
    static std::int32_t CodesCounter() { return testsupport::StoredRecord<core::CounterRecord>("pr", "conto")->Value; }
};

TEST_P(NewRecordsSaveLeft, IsToldInTheRecordsWordsAndStoresNothingUntilSavedAgain) {
    const NewRecordLeft &c = GetParam();
    const bool party = std::string(c.kind) != "m";
    SetCounter("conto", 900);
    ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
    for (const char *name : {"pc", "pr"})
        ASSERT_EQ(core::ArchiveCreate(NextYear(name), *core::FindArchive(name)), 0);
    auto *form = testsupport::OpenAsTheMenuDoes<QWidget>(c.form);
    ASSERT_NE(form, nullptr);
    if (!party) Click(form->findChild<QRadioButton *>("Option1"));
    auto *name = form->findChild<QLineEdit *>("text1");
    name->setFocus();
    QTest::keyClicks(name, "SPESE GENERALI");
    auto *save = form->findChild<QPushButton *>("command1");
    {
        std::optional<salestest::CounterLockHolder> counter;
        std::optional<testsupport::HeldElsewhere> archive;
        if (c.held == NewRecordLeft::CodesCounter) {
            counter.emplace("conto");
            ASSERT_TRUE(counter->holding());
        } else {
            archive.emplace(c.held == NewRecordLeft::Chart ? core::ArchivePath("pc") : NextYear("pc"),
                            testsupport::HeldElsewhere::Hold::Settle);
            ASSERT_TRUE(archive->holding());
        }
        {
            AnnullaOnEveryWait annulla;
            Click(save);
            EXPECT_EQ(annulla.pressed, 1);
        }
        if (counter) {
            EXPECT_EQ(counter->release(), 0);
        }
    }
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{c.words, core::kStyleExclamation, "Attenzione"}}));
    EXPECT_FALSE(testsupport::StoredRecord<core::AccountRecord>("pc", "00901").has_value());
    EXPECT_FALSE(StoredNextYear<core::AccountRecord>("pc", "00901").has_value());
    EXPECT_EQ(CodesCounter(), 900);
    EXPECT_EQ(name->text(), "SPESE GENERALI");
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(ErrorLog(), "");

    messages.clear();
    Click(save);
    EXPECT_TRUE(messages.messages().empty());
    const auto stored = testsupport::StoredRecord<core::AccountRecord>("pc", "00901");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Description, "SPESE GENERALI");
    EXPECT_EQ(stored->Kind, c.kind);
    EXPECT_EQ(CodesCounter(), 901);
    // A party is copied into the following year under its code, whose counter follows; a master is not.
    const auto copied = StoredNextYear<core::AccountRecord>("pc", "00901");
    EXPECT_EQ(copied.has_value(), party);
    if (copied) {
        EXPECT_EQ(copied->Description, "SPESE GENERALI");
    }
    const auto nextCounter = StoredNextYear<core::CounterRecord>("pr", "conto");
    EXPECT_EQ(nextCounter ? nextCounter->Value : 0, party ? 901 : 0);
    EXPECT_EQ(name->text(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Saves, NewRecordsSaveLeft,
    ::testing::Values(NewRecordLeft{"RCLIENTE", NewRecordLeft::CodesCounter, "Il cliente non è stato registrato", "c"},
                      NewRecordLeft{"RCLIENTE", NewRecordLeft::NextYearsChart, "Il cliente non è stato registrato", "c"},
                      NewRecordLeft{"regforn", NewRecordLeft::Chart, "Il fornitore non è stato registrato", "f"},
                      NewRecordLeft{"RPC", NewRecordLeft::CodesCounter, "Il mastro non è stato registrato", "m"},
                      NewRecordLeft{"RPC", NewRecordLeft::Chart, "Il mastro non è stato registrato", "m"}),
    NewRecordLeftName);

// A save made in a modal window stands for the window that opened it: a wait left there afterwards, in
// the same click, names it, never says that nothing was changed. The budget of "Registrazione dati
// bilancio previsionale", opened modally and stored with its keys, and then a read of the counters that
// another workstation holds.
TEST_F(WaitsLeft, ASaveInAModalWindowIsNamedByAWaitLeftInTheWindowThatOpenedIt) {
    QPushButton opener("Apri");
    opener.setObjectName("opener");
    opener.show();
    std::optional<testsupport::HeldElsewhere> counters;
    int read = -1;
    QObject::connect(&opener, &QPushButton::clicked, [&] {
        QTimer::singleShot(0, [&] {
            auto *budget = qobject_cast<QWidget *>(QApplication::activeModalWidget());
            ASSERT_NE(budget, nullptr);
            ASSERT_EQ(budget->objectName(), "REGBP_dialog");
            budget->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(budget));
            auto *account = budget->findChild<QLineEdit *>("text5");
            account->setFocus();
            QTest::keyClicks(account, "RICAVI VENDITE");
            QTest::keyClick(account, Qt::Key_Tab);
            auto *january = budget->findChild<QLineEdit *>("text1_1");
            january->setFocus();
            january->selectAll();
            QTest::keyClicks(january, "1500");
            QTest::keyClick(january, Qt::Key_Tab);
            Click(budget->findChild<QPushButton *>("command1"));
            counters.emplace(core::ArchivePath("pr"), testsupport::HeldElsewhere::Hold::Write);
            ASSERT_TRUE(counters->holding());
            Click(budget->findChild<QPushButton *>("Command2"));
        });
        shell::ShowFormModal("REGBP");
        core::CounterRecord counter;
        read = core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "mcc", counter);
    });
    {
        AnnullaOnEveryWait annulla;
        Click(&opener);
    }
    if (counters) counters->letGo();
    EXPECT_EQ(read, isam::kTurnGivenUp);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Il bilancio previsionale del conto n. 00053 è stato registrato, ma la lettura "
                                     "degli archivi che seguiva è stata interrotta",
                                     core::kStyleExclamation, "Attenzione"}}));
    const auto stored = testsupport::StoredRecord<core::BudgetRecord>("bp", "00053");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->Amounts[1], 1500);
}

// The company choice while another workstation restores the year 2025 of "Azienda di prova" (AB), the
// company the choice preselects (the file www names it): a child process holds every archive of that year
// whole. The program runs on a new installation whose two companies have 2026, and AB 2025 besides; every
// end of the program is counted instead of ending the tests.
class ChoiceWhileHeld : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        app::RegisterProgramForms();
        shell::RegisterShellForms();
        company::SetProgramEndHook([this] { ++programEnds; });
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        company::CreateInitialCompanyArchives(dir.path());
        bool whole = false;
        company::CreateCompanyYearArchives("AB", "2025", &whole);
        ASSERT_TRUE(whole);
        core::WriteOneLine(dir.file("www"), "Azienda di prova");
        core::WriteOneLine(dir.file("sugg5y.dat"), "nn");
        isam::VmxCloseAll();
        messages.clear();
    }
    void TearDown() override {
        modal_.stop();
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        company::SetProgramEndHook(nullptr);
        ProgramFixture::TearDown();
    }

    // The other workstation's hold, whole, on the archives of the data folder named.
    static bool HoldWhole(const std::vector<std::string> &names) {
        std::vector<std::string> sets;
        for (const std::string &name : names) sets.push_back(core::State().DataPath + name);
        std::int32_t hold = 0;
        return isam::VmxHoldExclusive(sets, hold) == 0;
    }
    // Every archive of AB's 2025, as a restore of that year holds them.
    static bool HoldAbs2025() {
        std::vector<std::string> year;
        for (const std::string &base : company::FirstYearArchives("AB", "2025"))
            if (base.rfind("2025", 0) == 0) year.push_back(base);
        return HoldWhole(year);
    }

    // Runs `act` on the form `name` once its modal window is the active one.
    void OnModal(const QString &name, std::function<void(QWidget *form)> act) {
        QObject::disconnect(&modal_, nullptr, nullptr, nullptr);
        QObject::connect(&modal_, &QTimer::timeout, [this, name, act] {
            QWidget *dialog = QApplication::activeModalWidget();
            if (!dialog || dialog->objectName() != name + "_dialog") return;
            modal_.stop();
            dialog->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
            act(dialog->findChild<QWidget *>(name));
        });
        modal_.start(10);
    }

    static QStringList Items(const QComboBox *combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }
    static QComboBox *Combo(QWidget *form, const char *name) { return form->findChild<QComboBox *>(name); }
    static void ClickOk(QWidget *form) { Click(form->findChild<QPushButton *>("command1")); }
    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The archives of company years open in this process, by their file names' stems ("2026abpr").
    static std::set<std::string> CompanyYearArchivesOpen() {
        std::set<std::string> open;
        for (const std::string &file : isam::VmxOpenFiles()) {
            std::string stem = std::filesystem::path(file).stem().string();
            for (char &c : stem) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem[0]))) open.insert(stem);
        }
        return open;
    }
    static std::set<std::string> YearArchives(const std::string &yearAndCode) {
        return {yearAndCode + "ct", yearAndCode + "pc", yearAndCode + "pr"};
    }

    // The company year in use, as the program-wide state and the main window's labels say it, and whether
    // its shared archives read: "AC 2026 Azienda AAAAAAAAA | 2026 Azienda AAAAAAAAA | read".
    static std::string InUse(shell::MDIForm1 &window) {
        const auto &s = core::State();
        auto *panel = window.findChild<QWidget *>("XPPanel3");
        const QString labels = panel->findChild<QLabel *>("Label2")->text() + " " +
                               panel->findChild<QLabel *>("Label4")->text();
        core::CounterRecord conto;
        core::CompanyYearRecord control;
        core::AccountRecord account;
        const int chart = core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadNext, "", account);
        const bool read = core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", conto) == 0 &&
                          core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", control) == 0 &&
                          (chart == 0 || chart == isam::kNotFound);
        return s.CompanyCode + " " + s.AccountingYear + " " + s.CompanyRec.Name + " | " + labels.toStdString() + " | " +
               (read ? "read" : "not read");
    }

    QTimer modal_;
    int programEnds = 0;
};

const Message kYearsNotShown{core::kShowLeftText, core::kStyleExclamation, "Attenzione"};

// At the start no company is in use yet: a wait left while the choice lists the years of the company it
// preselects is told once, and the choice opens on that company without its years; chosen again from its
// list once the other workstation let go, the company lists its years and opens. The wait never ends the
// program.
TEST_F(ChoiceWhileHeld, AtTheStartTheChoiceOpensWithoutTheYearsNotRead) {
    shell::MDIForm1 window;
    testsupport::OpenElsewhere restore(HoldAbs2025);
    QStringList yearsShown, yearsChosenAgain;
    std::vector<Message> toldBeforeTheChoice;
    OnModal("SCELTA", [&](QWidget *form) {
        toldBeforeTheChoice = messages.messages();
        EXPECT_EQ(Combo(form, "Combo1")->currentText(), "Azienda di prova");
        yearsShown = Items(Combo(form, "combo2"));
        restore.Release();
        QComboBox *company = Combo(form, "Combo1");
        company->setFocus();
        company->showPopup();
        QTest::keyClick(company->view(), Qt::Key_Return);
        yearsChosenAgain = Items(Combo(form, "combo2"));
        ClickOk(form);
    });
    shell::StartupResult started = shell::StartupResult::Fatal;
    {
        testsupport::AnnullaOnEveryWait annulla;
        started = shell::RunStartup(window, QString::fromStdString(dir.path()));
        EXPECT_EQ(annulla.pressed, 1);
    }
    EXPECT_EQ(started, shell::StartupResult::Working);
    EXPECT_EQ(toldBeforeTheChoice, std::vector<Message>{kYearsNotShown});
    EXPECT_TRUE(yearsShown.isEmpty());
    EXPECT_EQ(yearsChosenAgain, (QStringList{"2025", "2026"}));
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(InUse(window), "AB 2026 Azienda di prova | 2026 Azienda di prova | read");
    EXPECT_EQ(CompanyYearArchivesOpen(), YearArchives("2026ab"));
}

// "Scelta azienda" from the menu while the company year in use is AC 2026 and the other workstation
// holds AB's 2025: its wait left by a click on "Annulla", by Esc or by Return on it, the choice does not
// open, the words say so once, and the program goes on in AC 2026, its archives open and its labels shown:
// a registration lands there. Once the other workstation let go, the choice opens; a wait left at its
// "OK" keeps it open and AC 2026 in use, and "OK" once nothing is held takes AB 2025, the archives of
// AC 2026 closed.
TEST_F(ChoiceWhileHeld, FromTheMenuAWaitLeftKeepsTheCompanyYearInUse) {
    shell::MDIForm1 window;
    OnModal("SCELTA", [](QWidget *form) {
        QComboBox *company = Combo(form, "Combo1");
        company->setFocus();
        QTest::keyClick(company, Qt::Key_Up);   // "Azienda AAAAAAAAA"
        ClickOk(form);
    });
    ASSERT_EQ(shell::RunStartup(window, QString::fromStdString(dir.path())), shell::StartupResult::Working);
    const std::string inUse = "AC 2026 Azienda AAAAAAAAA | 2026 Azienda AAAAAAAAA | read";
    ASSERT_EQ(InUse(window), inUse);
    ASSERT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    QAction *choice = window.menuBar()->findChild<QAction *>("menu_a1");
    ASSERT_NE(choice, nullptr);
    const auto chooseFromTheMenu = [choice] {
        QMetaObject::invokeMethod(choice, &QAction::trigger, Qt::QueuedConnection);
        QApplication::processEvents();
    };

    {
        testsupport::OpenElsewhere restore(HoldAbs2025);
        const std::pair<const char *, Qt::Key> ways[] = {
            {"Annulla clicked", Qt::Key_unknown}, {"Esc", Qt::Key_Escape}, {"Return", Qt::Key_Return}};
        for (const auto &[way, key] : ways) {
            SCOPED_TRACE(way);
            messages.clear();
            // A person reads the words of one try before the next: a turn of the waiting window that came
            // sooner after the last one would belong to the same wait.
            QTest::qWait(shell::ATTESA::kOverAfterMs * 2);
            {
                testsupport::AnnullaOnEveryWait annulla(key);
                chooseFromTheMenu();
                EXPECT_EQ(annulla.pressed, 1);
            }
            EXPECT_EQ(messages.messages(), std::vector<Message>{kYearsNotShown});
            EXPECT_EQ(programEnds, 0);
            EXPECT_EQ(shell::OpenForm("SCELTA"), nullptr);
            EXPECT_EQ(InUse(window), inUse);
            EXPECT_EQ(CompanyYearArchivesOpen(), YearArchives("2026ac"));
            messages.clear();
            EXPECT_EQ(bank::RegisterBankMovement(std::string("99999"), "05/01/2026", "Versamento", 100, 0).outcome,
                      bank::Outcome::Done);
            EXPECT_TRUE(messages.messages().empty());
        }
    }
    EXPECT_EQ(testsupport::StoredKeys<core::CashMovementRecord>("cx").size(), 3u);

    // Chosen again once the other workstation let go, the choice opens. At "OK" for AB 2025 another
    // workstation holds that year's chart (a rebuild of its indexes), and the wait is left: the window
    // stays for another choice, and AC 2026 stays in use; "OK" once it let go takes AB 2025.
    std::optional<testsupport::OpenElsewhere> rebuild;
    QStringList years;
    int pressedAtOk = -1;
    std::vector<Message> toldAtOk;
    std::string inUseAtOk;
    std::set<std::string> openAtOk;
    bool stayedOpen = false;
    OnModal("SCELTA", [&](QWidget *form) {
        EXPECT_EQ(Combo(form, "Combo1")->currentText(), "Azienda di prova");
        QComboBox *year = Combo(form, "combo2");
        years = Items(year);
        year->setFocus();
        QTest::keyClick(year, Qt::Key_Up);   // 2025
        rebuild.emplace([] { return HoldWhole({"2025ABpc"}); });
        {
            testsupport::AnnullaOnEveryWait annulla;
            ClickOk(form);
            pressedAtOk = annulla.pressed;
        }
        // The user's next action, once this one has ended.
        QTimer::singleShot(shell::ATTESA::kOverAfterMs * 2, &modal_, [&, form] {
            toldAtOk = messages.messages();
            inUseAtOk = InUse(window);
            openAtOk = CompanyYearArchivesOpen();
            stayedOpen = shell::OpenForm("SCELTA") == form && form->isVisible();
            rebuild->Release();
            messages.clear();
            ClickOk(form);
        });
    });
    QTest::qWait(shell::ATTESA::kOverAfterMs * 2);
    chooseFromTheMenu();
    EXPECT_EQ(years, (QStringList{"2025", "2026"}));
    EXPECT_EQ(pressedAtOk, 1);
    EXPECT_EQ(toldAtOk, (std::vector<Message>{kNothingChanged}));
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(inUseAtOk, inUse);
    EXPECT_EQ(openAtOk, YearArchives("2026ac"));
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(shell::OpenForm("SCELTA"), nullptr);
    EXPECT_EQ(InUse(window), "AB 2025 Azienda di prova | 2025 Azienda di prova | read");
    EXPECT_EQ(CompanyYearArchivesOpen(), YearArchives("2025ab"));
}

}  // namespace
