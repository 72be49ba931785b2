// The dues carried from 2024 into 2025 stay what 2024 leaves open, whatever 2024 registers, cancels,
// changes or deletes after the carry-over, in the posting that does it: customers and suppliers, every
// due of both years read field by field after each step, with 2025's schedule list and, for customers,
// its reminder letter. Where 2025 has touched a carried due itself, the work of 2024 is refused in words
// that say what to do in which year, and nothing is written; at two workstations, one in each year, both
// orders. A year carried by the release before, whose carried dues name nothing, is left as it stands.
#include "schedule_window_fixture.h"
#include "saves_meeting.h"

#include "bank/bank.h"
#include "core/archives.h"
#include "core/counters.h"
#include "core/dates.h"
#include "core/revisionmark.h"
#include "core/text.h"
#include "core/state.h"
#include "core/carried.h"
#include "isam/datafile.h"
#include "isam/faults.h"
#include "maintenance/backup.h"
#include "maintenance/deletion.h"
#include "maintenance/forms/backupforms.h"
#include "maintenance/forms/register.h"
#include "maintenance/operations.h"
#include "schedule/carryover.h"
#include "schedule/dueentry.h"
#include "schedule/payment.h"
#include "schedule/forms/reminderwindow.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/menu.h"
#include "other_workstation.h"
#include "print_settings.h"
#include "bank/forms/register.h"
#include "shell/forms.h"
#include "schedule/schedulelist.h"
#include "../listed_due.h"
#include "annulla_on_wait.h"
#include "child_process.h"
#include "open_elsewhere.h"

#include <fstream>
#include <map>
#include <optional>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <sqlite3.h>

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string_view>

namespace {

using Books = std::map<std::string, std::string>;

// The side of the schedule a case works on, with its party and the invoice 7 of 10/12/2024.
struct SideCase {
    const char *name;
    bool customers;
    const char *party;
    const char *partyCode;
    const char *number;   // as stored
    const char *shown;    // as the messages name it
};

void PrintTo(const SideCase &c, std::ostream *out) { *out << c.name; }

const SideCase kCustomers{"Customers", true, "Rossi Mario", "00074", "00007", "7"};
const SideCase kSuppliers{"Suppliers", false, "Bianchi Srl", "00080", "A/7", "A/7"};

class CarriedDues : public testsupport::ScheduleWindowFixture, public testing::WithParamInterface<SideCase> {
public:
    static void SetUpTestSuite() { isam::faults::Install(); }

protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(MakeYear("2025", true));
        ASSERT_NO_FATAL_FAILURE(MakeYear("2024", false));
        // The invoice 7 of 10/12/2024, 1.220,00 due on 20/12/2024.
        if (side().customers)
            PutCustomerDue("00000001", CustomerDueOf(side().number, "20241210", side().partyCode, 1220, "20241220", "", "rb"));
        else
            PutSupplierDue("00000001", SupplierDueOf(side().number, "20241210", side().partyCode, 1220, "20241220", "", "rb"));
        SetCounter(counter(), 1);
        bank::RegisterBankForms();
        testsupport::UseTestPrintSettings();
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("param"), *core::FindArchive("param")), 0);
        core::ParamRecord param;
        param.PrinterFont = "Courier New";
        testsupport::PutStoredRecord("param", "1", param);
        messages.clear();
    }
    void TearDown() override {
        shell::CloseAllForms();
        testsupport::EndTestPrintSettings();
        isam::faults::FailAt(0, 0);
        core::SetLockWaitHook(nullptr);
        isam::VmxSetWaitCallback(nullptr);
        ScheduleWindowFixture::TearDown();
    }

    static const SideCase &side() { return GetParam(); }
    static const char *counter() { return side().customers ? "scaclird" : "scafornrd"; }
    static const char *schedule() { return side().customers ? "sd" : "sf"; }

    // The company year `year` chosen, as the company choice opens it: its counters, chart and control.
    static bool UseYear(const std::string &year) {
        auto &s = core::State();
        for (std::int32_t *handle : {&s.hCt, &s.hProgressivi, &s.hChartOfAccounts}) {
            if (*handle) core::ArchiveClose(*handle);
            *handle = 0;
        }
        s.AccountingYear = year;
        s.YearStartDate = "01/01/" + year;
        s.YearDateMask = "__/__/" + year;
        return core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi) == 0 &&
               core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts) == 0 &&
               core::ArchiveOpen(core::ArchivePath("ct"), s.hCt) == 0;
    }
    // The year's archives (those of 2024 but cx and ct stand already), its chart and cash; then chosen.
    void MakeYear(const std::string &year, bool fresh) {
        core::State().AccountingYear = year;
        if (fresh) CreateArchives({"pr", "pc", "sd", "sf", "cc"});
        CreateArchives({"cx", "ct"});
        testsupport::PutStoredRecord("ct", "1", core::CompanyYearRecord{});
        ASSERT_TRUE(UseYear(year));
        for (const char *key : {"scaclird", "scafornrd", "mcc"}) SetCounter(key, 0);
        if (fresh) {
            AddAccount(kRossiCode, kRossi, "c");
            AddAccount(kBianchiCode, kBianchi, "f");
        }
        PutBankAccount("99999", "Cassa contante");
    }

    // Every due of the side in `year`, by key, field by field.
    Books Dues(const std::string &year) {
        Books books;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::CompanyYearPath(year, "AB", schedule()), handle) != 0) return books;
        core::ArchiveBOF(handle, 0);
        for (;;) {
            std::string fields;
            if (side().customers) {
                core::CustomerDueDate due;
                if (core::ArchiveGet(handle, 0, isam::kReadNext, "", due) != 0) break;
                fields = Fields(due);
            } else {
                core::SupplierDueDate due;
                if (core::ArchiveGet(handle, 0, isam::kReadNext, "", due) != 0) break;
                fields = Fields(due);
            }
            books[core::State().PrimaryKeyOut] = fields;
        }
        core::ArchiveClose(handle);
        return books;
    }
    // A due as Dues shows it: the invoice 7 of the side, open, with its link.
    static std::string Due(double amount, const char *dueDate, const char *link) {
        char figure[32];
        std::snprintf(figure, sizeof figure, "%g", amount);
        const std::string code = side().partyCode;
        return std::string(side().number) + "|20241210|" + code + "|" + figure + "|" + dueDate + "||" + code + dueDate +
               "|rb||" + link + (side().customers ? "||0|0" : "");
    }
    // The same due paid on `date` by the movement `movement`.
    static std::string PaidDue(double amount, const char *dueDate, const char *date, const char *movement,
                               const char *link = "") {
        std::string due = Due(amount, dueDate, link);
        const std::string open = std::string(dueDate) + "||";
        due.replace(due.find(open), open.size(), std::string(dueDate) + "|" + date + "|");
        const std::string rb = "|rb||";
        due.replace(due.find(rb), rb.size(), "|rb|" + std::string(movement) + "|");
        return due;
    }

    // 2025's printed list of the side's open dues with its total; for customers then the reminder letters
    // to every customer up to 31/12/2025 printed through SOLL in 2025, their recorded lines that are not
    // blank, or what SOLL says when there is none to print.
    std::vector<std::string> List2025() {
        const std::string year = core::State().AccountingYear;
        EXPECT_TRUE(UseYear("2025"));
        std::vector<std::string> lines;
        const core::Money total = schedule::ListScheduleDues(
            side().customers, schedule::PaymentFilter::Unpaid, "20240101", "20261231",
            [&](const std::string &line) { lines.push_back(line); }, [] {});
        lines.push_back(schedule::ScheduleListTotal(total));
        if (side().customers) {
            shell::DispatchMenuKey("g5");
            auto *form = Activated<schedule::ReminderWindow>(shell::OpenForm("SOLL"));
            EXPECT_TRUE(form);
            if (form) {
                Click(form->Option2);
                form->Testo[0]->setText("Vi preghiamo di saldare:");
                form->text3->setDateText("__/__/____");
                form->text2->setDateText("31/12/2025");
                messages.clear();
                shell::UnloadPrintPreview();   // what an earlier letter recorded goes with it
                QTest::mouseClick(form->command1, Qt::LeftButton);
                for (const auto &page : shell::PrintPreviewControl().Text().pages)
                    for (const std::string &line : page)
                        if (!core::TrimBlanks(line).empty()) lines.push_back(line);
                for (const std::string &text : messages.texts()) lines.push_back(text);
                messages.clear();
                form->closeForm();
            }
        }
        EXPECT_TRUE(UseYear(year));
        return lines;
    }

    // A payment of the listed due `key` of the year in use, as the window holds it when "&Registra" is
    // pressed: `amount` on `date`.
    static schedule::Payment Listed(const std::string &key, double amount, const char *date) {
        schedule::Payment payment;
        payment.customers = side().customers;
        for (const schedule::OpenDueLine &line : schedule::LoadOpenDues(side().customers, side().partyCode).lines)
            if (line.key == key) payment.ticked.push_back(line);
        EXPECT_EQ(payment.ticked.size(), 1u) << key;
        payment.date = date;
        payment.amount = amount;
        payment.description = "Pagamento";
        return payment;
    }
    static std::string Register(const schedule::Payment &payment) {
        std::string number;
        return schedule::RegisterPayment(payment, &number) == schedule::PaymentOutcome::Stored ? number : "";
    }

    // Pays the open due `key` of the side with `amount` on `date` in the year in use, the difference
    // registered as REGSCA2 takes it for one due (due on `residualDate`) when one is given. The movement's
    // number, or "" when the payment was not stored.
    static std::string Pay(const std::string &key, double amount, const char *date, const char *residualDate = nullptr) {
        schedule::Payment payment = Listed(key, amount, date);
        if (residualDate && !payment.ticked.empty()) {
            core::OpenDue residual;
            residual.DocumentNumber = side().number;
            residual.DocumentDate = "20241210";
            residual.PartyCode = side().partyCode;
            residual.Amount = (payment.ticked.front().amount - core::Money::FromDouble(amount)).toDouble();
            residual.DueDate = residualDate;
            residual.PaymentType = "rb";
            payment.residual = residual;
        }
        return Register(payment);
    }
    // A due of the invoice 7 of the side registered in the year in use with "Registrazione scadenze": its key.
    static std::string RegisterDue(double amount, const char *dueDate) {
        schedule::ScheduleEntry entry;
        entry.customers = side().customers;
        entry.bankReceipts = true;
        entry.partyName = side().party;
        entry.customerInvoiceNumber = 7;
        entry.supplierInvoiceNumber = side().number;
        entry.invoiceDate = "10/12/2024";
        entry.amount = amount;
        entry.dueDate = dueDate;
        return schedule::RegisterScheduleEntry(entry).key;
    }
    // VARSCA's change of the due `key` of the year in use to `amount` due on `date` ("dd/mm/yyyy").
    static bool Change(const std::string &key, double amount, const char *date) {
        return !schedule::UpdateScheduleEntry(side().customers, testsupport::ListedDue(side().customers, key), amount,
                                              date)
                    .refused &&
               testsupport::ListedDue(side().customers, key).listed.dueDate == core::DateToKey(date) &&
               testsupport::ListedDue(side().customers, key).listed.amount == amount;
    }

    // What 2024 owes at the start: the December payment of 1.000,00 on the invoice of 1.220,00 (movement
    // 00000001), its difference of 220,00 due 15/01/2025 (00000002) carried into 2025.
    void DecemberPaymentCarried() {
        ASSERT_EQ(Pay("00000001", 1000, "20/12/2024", "20250115"), "00000001");
        ASSERT_TRUE(UseYear("2025"));
        ASSERT_TRUE(schedule::CarryOverOpenDues());
        ASSERT_TRUE(UseYear("2024"));
        ASSERT_EQ(Dues("2025"), (Books{{"00000001", Due(220, "20250115", "2024/00000002")}}));
        messages.clear();
    }

    // Both years' marks cleared, as the release before carried them (DuesLinked "n", no marks); the year
    // in use stays.
    void ClearMarks() {
        const std::string inUse = core::State().AccountingYear;
        for (const char *year : {"2024", "2025"}) {
            ASSERT_TRUE(UseYear(year));
            core::CompanyYearRecord control;
            ASSERT_EQ(core::ArchiveGet(core::State().hCt, 0, isam::kReadKey, "1", control), 0);
            control.CarriedOnMark.clear();
            control.CarriedInMark.clear();
            ASSERT_EQ(core::ArchivePutAtOnce(core::State().hCt, "1", control, isam::kPutRewrite), 0);
        }
        ASSERT_TRUE(UseYear(inUse));
    }

    // What List2025 shows when the party owes 2025 `amount` ("1.220,00") due on `date` there; with no
    // amount, the total of nothing and no letter.
    static std::vector<std::string> Owed(const std::string &amount = "", const std::string &date = "") {
        if (amount.empty())
            return side().customers ? std::vector<std::string>{"Totale importo: 0,00", "Non ci sono scadenze."}
                                    : std::vector<std::string>{"Totale importo: 0,00"};
        const std::string pad(34 - amount.size(), ' ');
        if (!side().customers)
            return {"A/7              10/12/2024  Bianchi Srl" + pad + amount + "  " + date + "             rb",
                    "Totale importo: " + amount};
        std::string rule(13, ' ');
        for (int i = 0; i < 50; ++i) rule += "\u00AF";
        const std::string indent(50, ' ');
        return {"7      10/12/2024  Rossi Mario" + pad + amount + "  " + date + "              rb",
                "Totale importo: " + amount,
                indent + "Spett.",
                indent + "Rossi Mario",
                "          Vi preghiamo di saldare:",
                rule,
                "               N.Fatt.  Data             Importo   Scadenza",
                "                   7   10/12/2024" + std::string(15 - amount.size(), ' ') + amount + "   " + date,
                rule};
    }

    // ANNMOVCA of the year in use listing from 01/12/2024: the movement `number` chosen, "&Elimina"
    // clicked and its question answered Yes.
    void CancelInWindow(const std::string &number) {
        auto *form = Activated<shell::Form>(shell::ShowForm("ANNMOVCA"));
        ASSERT_TRUE(form);
        auto *list = form->findChild<QListWidget *>("List1");
        ASSERT_TRUE(list);
        form->findChild<shell::DateBox *>("text1")->setFocus(Qt::TabFocusReason);
        form->findChild<shell::DateBox *>("text1")->setCursorPosition(0);
        Type("0112");
        Tab();
        const auto found = list->findItems(QString::fromStdString(number), Qt::MatchEndsWith);
        ASSERT_EQ(found.size(), 1);
        list->setCurrentItem(found.front());
        found.front()->setSelected(true);
        messages.answer(6);
        QTest::mouseClick(form->findChild<QPushButton *>("command1"), Qt::LeftButton);
        form->closeForm();
    }

    // Every due and movement of both years.
    Books Everything() {
        Books books;
        for (const char *year : {"2024", "2025"}) {
            for (const auto &[key, due] : Dues(year)) books[std::string(year) + " " + key] = due;
            std::int32_t handle = 0;
            if (core::ArchiveOpen(core::CompanyYearPath(year, "AB", "cx"), handle) != 0) continue;
            core::CashMovementRecord movement;
            core::ArchiveBOF(handle, 0);
            while (core::ArchiveGet(handle, 0, isam::kReadNext, "", movement) == 0)
                books[std::string(year) + " cx " + core::State().PrimaryKeyOut] = movement.Description;
            core::ArchiveClose(handle);
        }
        return books;
    }
};


class CarriedDuesRestored : public CarriedDues {
protected:
    void TearDown() override {
        auto &s = core::State();
        if (s.hCompanies) core::ArchiveClose(s.hCompanies);
        s.hCompanies = 0;
        CarriedDues::TearDown();
    }
    // The December payment carried into 2025 (DecemberPaymentCarried) of the company listed, and 2025
    // then backed up into `zip`.
    void CarriedAndBackedUp(const std::string &zip) {
        ASSERT_NO_FATAL_FAILURE(ListCompany());
        ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
        ASSERT_NO_FATAL_FAILURE(BackUp("2025", zip));
    }
    // In a child process, another workstation: nothing of this one open, the company list opened afresh.
    static bool AsAnotherWorkstation() {
        isam::VmxCloseAll();
        auto &s = core::State();
        s.hCt = s.hProgressivi = s.hChartOfAccounts = 0;
        return core::ArchiveOpen(s.DataPath + "dataz", s.hCompanies) == 0;
    }
    // Nothing of this process stays open on the folder, as at a start, which settles it under exclusive holds.
    static void LetTheFolderGo() {
        auto &s = core::State();
        for (std::int32_t *handle : {&s.hCt, &s.hProgressivi, &s.hChartOfAccounts, &s.hCompanies}) *handle = 0;
        isam::VmxCloseAll();
    }
    // "Cancellazione" of the company year `year`, with another company in use as it asks.
    static maintenance::DeletionOutcome DeleteYear(const std::string &year) {
        auto &s = core::State();
        const std::string code = s.CompanyCode;
        s.CompanyCode = "ZZ";
        const maintenance::DeletionOutcome outcome = maintenance::DeleteCompanyYear("Edilizia Srl", year);
        s.CompanyCode = code;
        return outcome;
    }
    // In the child of another workstation: 2025's control archive held whole, as a deletion holds it before
    // it takes the files away ('h' sent), until told; then 2025 deleted. Whether it was.
    static bool HeldThenDeleted(const testsupport::Channel &ch) {
        std::int32_t hold = 0;
        if (isam::VmxHoldExclusive({core::CompanyYearPath("2025", "AB", "ct")}, hold) != 0) ::_exit(3);
        ch.Send('h');
        ch.Receive();
        isam::VmxReleaseExclusive(hold);
        return DeleteYear("2025") == maintenance::DeletionOutcome::YearDeleted;
    }
    // Runs `work`, whose first wait for another workstation lets `other` do its work ('g', answered 'y') and
    // goes on once it is done: how many waits it met.
    template <class Work>
    static int FirstWaitLetting(testsupport::ChildProcess &other, Work work) {
        int waits = 0;
        const auto wait = [&] {
            if (++waits == 1) {
                other.Send('g');
                EXPECT_EQ(other.Receive(), 'y');
            }
            return true;
        };
        isam::VmxSetWaitCallback(wait);
        core::SetLockWaitHook([&](std::string_view) { return wait(); });
        work();
        isam::VmxSetWaitCallback(nullptr);
        core::SetLockWaitHook(nullptr);
        return waits;
    }
    // The company-year backup of `year` into `zip`.
    static void BackUp(const std::string &year, const std::string &zip) {
        const std::string data = core::State().DataPath;
        ASSERT_TRUE(maintenance::WriteBackup(zip, data, maintenance::CompanyYearBackupFiles(data, year, "AB"), true, {}));
    }
    // "Ripristino archivi" of `zip` from the year in use, as the window asks: its question, then the restore.
    std::string Restore(const std::string &zip) {
        const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
        const maintenance::RestoreTouches touched = maintenance::RestoreTouched(survey);
        const std::string question = maintenance::RestoreQuestion(touched);
        messages.clear();
        EXPECT_TRUE(maintenance::RunCheckedRestore(zip, survey, touched, false, {}));
        return question;
    }
    // "Ripristino archivi" of `zip` in its window from the year in use, as the user runs it: the path
    // typed, OK, its question answered Yes; what it says in `messages`.
    void RestoreInWindow(const std::string &zip) {
        maintenance::RegisterMaintenanceForms();
        messages.clear();
        messages.setFallback(core::kResultYes);
        auto *form = Activated<shell::Form>(shell::ShowForm("BACK2"));
        ASSERT_TRUE(form);
        auto *path = form->findChild<QLineEdit *>("text1");
        path->setFocus();
        QTest::keyClicks(path, QString::fromStdString(zip));
        QTest::mouseClick(form->findChild<QPushButton *>("Command2"), Qt::LeftButton);
        messages.setFallback(core::kResultNo);
        shell::CloseAllForms();
    }
    // The years carried with January's work, then `year`'s control archive damaged and `year` restored in
    // the window from its backup taken after the carry-over; the other year's control record as it stood.
    std::string RestoreOverADamagedControl(const std::string &year) {
        testsupport::TempDir outside;
        std::string other;
        [&] {
            ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
            other = Control(year == "2024" ? "2025" : "2024");
            LetTheFolderGo();
            auto &s = core::State();
            ASSERT_EQ(core::ArchiveOpen(s.DataPath + "dataz", s.hCompanies), 0);
            std::ofstream(s.DataPath + year + "abct.ISD", std::ios::binary | std::ios::trunc) << std::string(5000, 'x');
            ASSERT_EQ(Control(year), "not open");
            ASSERT_NO_FATAL_FAILURE(RestoreInWindow(outside.path() + "after" + year + ".zip"));
        }();
        return other;
    }
    // Words of the invoice 7's due of `amount` due on `date`, with its party, as the differences name it.
    static std::string Words(const char *amount, const char *date) {
        return std::string("la scadenza di ") + amount + " del " + date + " della fattura " + side().shown +
               " del 10/12/2024 " + (side().customers ? "del cliente " : "del fornitore ") + side().party;
    }
    // What binds the year's control record to the years beside it, field by field.
    static std::string Control(const std::string &year) {
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::CompanyYearPath(year, "AB", "ct"), handle) != 0) return "not open";
        core::CompanyYearRecord control;
        const int read = core::ArchiveGet(handle, 0, isam::kReadKey, "1", control);
        core::ArchiveClose(handle);
        if (read != 0) return "not read";
        return "DuesCarried=" + control.DuesCarried + " DuesLinked=" + control.DuesLinked +
               " CarriedInMark=" + control.CarriedInMark + " CarriedOnMark=" + control.CarriedOnMark;
    }
    // Both years' control records.
    static std::vector<std::string> Controls() { return {Control("2024"), Control("2025")}; }
    // The words that tell the link between 2024 and 2025 ended, among `texts`.
    static std::vector<std::string> EndedTold(const std::vector<std::string> &texts) {
        std::vector<std::string> ended;
        for (const std::string &text : texts)
            if (text.find("non seguono più") != std::string::npos) ended.push_back(text);
        return ended;
    }
    // What a restore that ended the link between 2024 and 2025 tells: done, then what differs.
    static std::vector<std::string> Restored(const std::vector<std::string> &differences) {
        std::string ended = "Edilizia Srl: le scadenze riportate dal 2024 nel 2025 non seguono più le registrazioni "
                            "del 2024.\nDifferenze tra il 2024 e il 2025:";
        for (const std::string &line : differences) ended += "\n- " + line;
        return {"Ripristino effettuato", ended};
    }
    // What the restore of after2024.zip tells (Restored), 2025 holding the copies of the invoice's due, of
    // `invoice` due on `invoiceDate`, and of the late December due, of `late` due on `lateDate`.
    static std::vector<std::string> RestoredAfter2024(const char *invoice = "1.220,00",
                                                      const char *invoiceDate = "20/12/2024",
                                                      const char *late = "500,00",
                                                      const char *lateDate = "31/01/2025") {
        return Restored({Words("220,00", "15/01/2025") + " è aperta nel 2024 e non è riportata nel 2025",
                         Words(invoice, invoiceDate) + " è riportata nel 2025 ma è pagata nel 2024",
                         Words(late, lateDate) + " è riportata nel 2025 ma non esiste più nel 2024"});
    }
    // The carry-over of 2024's December into 2025 with the backups into `folder` of 2024 before it
    // (before.zip) and of both years after it (after2024.zip, after2025.zip), then the January work of
    // 2024: the December payment cancelled, a late December due of 500,00 registered. Not `marked`: the
    // years as the release before carried them (no marks), their backups too.
    void CarriedWithJanuaryWork(const std::string &folder, bool marked = true) {
        ASSERT_NO_FATAL_FAILURE(ListCompany());
        ASSERT_EQ(Pay("00000001", 1000, "20/12/2024", "20250115"), "00000001");
        ASSERT_NO_FATAL_FAILURE(BackUp("2024", folder + "before.zip"));
        ASSERT_TRUE(UseYear("2025"));
        ASSERT_TRUE(schedule::CarryOverOpenDues());
        if (!marked) {
            ASSERT_NO_FATAL_FAILURE(ClearMarks());
        }
        ASSERT_NO_FATAL_FAILURE(BackUp("2025", folder + "after2025.zip"));
        ASSERT_TRUE(UseYear("2024"));
        ASSERT_NO_FATAL_FAILURE(BackUp("2024", folder + "after2024.zip"));
        ASSERT_TRUE(bank::CancelMovement("00000001"));
        ASSERT_EQ(RegisterDue(500, "31/01/2025"), "00000003");
        ASSERT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")},
                                       {"00000003", Due(500, "20250131", "2024/00000003")}}));
        messages.clear();
    }

    // 2024 restored from after2024.zip (carried with marks, or by the release before) while another
    // workstation holds 2025's archives whole: see the tests below.
    void RestoreWhileTheNextYearIsHeld(bool marked) {
        testsupport::TempDir outside;
        ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path(), marked));
        const std::string zip = outside.path() + "after2024.zip";
        ASSERT_TRUE(UseYear("2024"));
        const std::vector<std::string> controls = Controls();
        ASSERT_TRUE(core::CarriedLinkHolds("AB", "2025"));
        const Books books = Everything();
        // Another workstation that takes 2025's archives whole (a restore or a rebuild of them under way
        // there) when told to, and lets them go when told to.
        const std::string control = core::CompanyYearPath("2025", "AB", "ct");
        testsupport::ChildProcess other([control](const testsupport::Channel &channel) {
            std::int32_t hold = 0;
            for (int c; (c = channel.Receive()) >= 0;) {
                if (c == 'h') channel.Send(isam::VmxHoldExclusive({control}, hold) == 0 ? 'y' : 'n');
                if (c == 'l') channel.Send(isam::VmxReleaseExclusive(hold) == 0 ? 'y' : 'n');
            }
        });
        const auto holds = [&other](char what) {
            other.Send(what);
            return other.Receive() == 'y';
        };
        const std::string question =
            "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di questa "
            "azienda dell'elenco aziende:\n- Edilizia Srl (codice AB): archivi dell'anno 2024 sostituiti\nLe scadenze "
            "riportate dal 2024 nel 2025 restano come sono nel 2025 e non seguiranno più le registrazioni del 2024."
            "\nConfermare l'operazione?";
        const std::string inUse =
            "Gli archivi del 2025 di Edilizia Srl (codice AB) sono in uso da un'altra postazione (un ripristino o una "
            "ricostruzione degli archivi in corso), e non si può sapere se le scadenze riportate dal 2024 nel 2025 "
            "seguono ancora le registrazioni del 2024: il ripristino non è stato effettuato. Ripeterlo quando l'altra "
            "postazione avrà terminato.";
        // What stands after a restore not made, once the other workstation let go: both years as they
        // stood, still linked.
        const auto asTheyStood = [&] {
            EXPECT_EQ(Controls(), controls);
            EXPECT_TRUE(core::CarriedLinkHolds("AB", "2025"));
            EXPECT_EQ(Everything(), books);
        };

        // Held before the restore is asked for: it cannot name the link, and is refused before its
        // question, when its wait runs out and when "Annulla" leaves it.
        ASSERT_TRUE(holds('h'));
        ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{inUse});
        {
            testsupport::AnnullaOnEveryWait annulla;
            ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip));
            EXPECT_EQ(annulla.pressed, 1);
            EXPECT_EQ(annulla.awaited, std::vector<std::string>{shell::kAwaitingArchiveText});
        }
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"Il ripristino non è stato effettuato: l'attesa che un'altra postazione "
                                           "liberi gli archivi del 2025 di Edilizia Srl (codice AB) è stata "
                                           "interrotta."});
        ASSERT_TRUE(holds('l'));
        asTheyStood();

        // Taken while its question shows: refused when the restore checks again, before anything is written.
        const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
        const maintenance::RestoreTouches named = maintenance::RestoreTouched(survey);
        EXPECT_EQ(maintenance::RestoreQuestion(named), question);
        ASSERT_TRUE(holds('h'));
        messages.clear();
        EXPECT_FALSE(maintenance::RunCheckedRestore(zip, survey, named, false, {}));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{inUse});
        ASSERT_TRUE(holds('l'));
        asTheyStood();

        // Held only once the restore checked what it ends, from its first write on. Carried with marks,
        // 2024's own marks end the link: the restore is made, and tells the link it ended. Carried by the
        // release before, whether 2025 was carried from the 2024 it brings back cannot be read: it is
        // refused before anything is replaced.
        maintenance::RestoreLimits limits;
        bool taken = false;
        limits.fileOp = [&](maintenance::RestoreLimits::FileOp) {
            if (!taken) taken = holds('h');
            return true;
        };
        maintenance::SetRestoreLimits(limits);
        ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip));
        maintenance::SetRestoreLimits({});
        EXPECT_TRUE(taken);
        if (!marked) {
            EXPECT_EQ(messages.texts(), (std::vector<std::string>{question, inUse}));
            ASSERT_TRUE(holds('l'));
            asTheyStood();

            // A later change of a due in each year while the link holds: 2024's reaches 2025, 2025's stays
            // there.
            messages.clear();
            ASSERT_TRUE(Change("00000001", 1200, "31/12/2024"));
            ASSERT_TRUE(UseYear("2025"));
            ASSERT_TRUE(Change("00000003", 450, "28/02/2025"));
            ASSERT_TRUE(UseYear("2024"));
            EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1200, "20241231", "")},
                                           {"00000003", Due(500, "20250131", "")}}));
            EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1200, "20241231", "2024/00000001")},
                                           {"00000003", Due(450, "20250228", "2024/00000003")}}));
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});

            // Let go, the restore is made and tells the link it ended.
            ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip));
            EXPECT_EQ(messages.texts(),
                      (std::vector<std::string>{
                          question, "Ripristino effettuato",
                          RestoredAfter2024("1.200,00", "31/12/2024", "450,00", "28/02/2025")[1]}));
        } else {
            EXPECT_EQ(messages.texts(),
                      (std::vector<std::string>{question, "Ripristino effettuato", RestoredAfter2024()[1]}));
            ASSERT_TRUE(holds('l'));
        }
        // Ended by 2024's fresh marks alone; each year's next change stays in it.
        EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
        EXPECT_NE(Control("2024"), controls[0]);
        EXPECT_EQ(Control("2025"), controls[1]);
        const Books next = Dues("2025");
        messages.clear();
        ASSERT_TRUE(UseYear("2024"));
        EXPECT_TRUE(Change("00000002", 210, "15/01/2025"));
        EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                       {"00000002", Due(210, "20250115", "00000001")}}));
        EXPECT_EQ(Dues("2025"), next);
        ASSERT_TRUE(UseYear("2025"));
        EXPECT_TRUE(Change("00000002", 1100, "31/01/2025"));
        ASSERT_TRUE(UseYear("2024"));
        EXPECT_EQ(Dues("2024").at("00000002"), Due(210, "20250115", "00000001"));
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    }
};

// The carried difference of a December payment cancelled in 2024: 2025 owes the whole invoice again and
// its reminder letter asks for it; paid again in 2024, 2025 owes nothing; cancelled again, the invoice is
// owed in 2025 once more. Each step is one posting of 2024.
TEST_P(CarriedDues, ACarriedDifferenceCancelledInItsYearGivesTheNextYearTheWholeInvoiceAgain) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    EXPECT_EQ(List2025(), Owed("220,00", "15/01/2025"));

    ASSERT_TRUE(bank::CancelMovement("00000001"));
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")}}));
    EXPECT_EQ(List2025(), Owed("1.220,00", "20/12/2024"));

    // A December receipt registered after the carry-over.
    ASSERT_EQ(Pay("00000001", 1220, "28/12/2024"), "00000002");
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241228", "00000002")}}));
    EXPECT_EQ(Dues("2025"), Books{});
    EXPECT_EQ(List2025(), Owed());

    ASSERT_TRUE(bank::CancelMovement("00000002"));
    EXPECT_EQ(core::State().ArchiveStatus, 0);   // landed with its carried due
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000003", Due(1220, "20241220", "2024/00000001")}}));
    EXPECT_EQ(List2025(), Owed("1.220,00", "20/12/2024"));
    ASSERT_TRUE(UseYear("2025"));
    EXPECT_EQ(Counter(counter()), 3);
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// A due typed in 2024 after the carry-over (a December invoice booked in January) comes into 2025; its
// amount and due date changed in 2024 change there; paid or deleted in 2024, it goes from 2025.
TEST_P(CarriedDues, WhatTheYearRegistersChangesOrDeletesAfterTheCarryOverReachesTheNextYear) {
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    ASSERT_TRUE(UseYear("2024"));
    const std::string first = Due(1220, "20241220", "2024/00000001");
    ASSERT_EQ(Dues("2025"), (Books{{"00000001", first}}));

    ASSERT_EQ(RegisterDue(500, "15/01/2025"), "00000002");
    EXPECT_EQ(core::State().ArchiveStatus, 0);   // landed with its carried due
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", first}, {"00000002", Due(500, "20250115", "2024/00000002")}}));

    ASSERT_TRUE(Change("00000002", 450, "31/01/2025"));
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", first}, {"00000002", Due(450, "20250131", "2024/00000002")}}));

    ASSERT_EQ(Pay("00000001", 1220, "30/12/2024"), "00000001");
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(450, "20250131", "2024/00000002")}}));
    EXPECT_EQ(List2025(), Owed("450,00", "31/01/2025"));

    ASSERT_TRUE(schedule::DeleteScheduleEntry(side().customers, testsupport::ListedDue(side().customers, "00000002")));
    EXPECT_EQ(Dues("2025"), Books{});
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241230", "00000001")}}));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// The invoice of 2024 under revision at another workstation (a child process holding the revision's mark
// in 2024): the payment made in 2025 of its due carried there is refused in words that say so, and nothing
// is written in either year; once that revision is closed, the payment lands.
TEST_P(CarriedDues, APaymentInTheNextYearOfADueWhoseInvoiceIsUnderRevisionIsRefused) {
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    ASSERT_TRUE(UseYear("2024"));
    const std::string identity =
        core::DueDocumentIdentity(side().customers, side().partyCode, side().number, "20241210");
    testsupport::OtherWorkstation other([&](const testsupport::Channel &channel) {
        core::RevisionMark mark;
        if (mark.Take("00000099", {identity}) != core::MarkedAt::Nowhere) ::_exit(4);
        channel.Send('m');
        channel.Receive();
    });
    ASSERT_TRUE(other.Heard('m'));
    ASSERT_TRUE(UseYear("2025"));
    const Books books = Everything();
    messages.clear();
    EXPECT_EQ(Register(Listed("00000001", 1220, "20/01/2025")), "");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{std::string("La scadenza di 1.220,00 del 20/12/2024 della fattura ") +
                                       side().shown +
                                       " del 10/12/2024 appartiene a un documento in revisione in un'altra "
                                       "postazione e non si può usare finché la revisione resta aperta: non è stato "
                                       "registrato nulla"});
    EXPECT_EQ(Everything(), books);
    other.Say('g');
    EXPECT_EQ(other.Told(), std::vector<std::string>{});
    messages.clear();
    EXPECT_EQ(Register(Listed("00000001", 1220, "20/01/2025")), "00000001");
}

// A carried due that 2025 paid, changed or deleted stops the work of 2024 that would change it, in words
// that say what to do in which year; both years stay as they stood. Work that leaves the due as 2025 has
// it (deleted in both) goes through.
TEST_P(CarriedDues, WorkOnADueTheNextYearTouchedIsRefusedInWordsAndWritesNothing) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const std::string due = "la scadenza di 220,00 del 15/01/2025 della fattura " + std::string(side().shown) +
                            " del 10/12/2024, riportata nel 2025, ";

    // Paid in 2025: the cancellation of the December payment is refused until 2025's is cancelled.
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_EQ(Register(Listed("00000001", 220, "20/01/2025")), "00000001");
    ASSERT_TRUE(UseYear("2024"));
    Books books = Everything();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(CancelInWindow("00000001"));
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{"Cancellare il movimento selezionato?",
                                                          "Annullamento non eseguito: " + due +
                                                              "è stata pagata nel 2025 il 20/01/2025 con il movimento "
                                                              "00000001: annullare prima quel movimento nel 2025; non "
                                                              "è stato modificato nulla"}));
    EXPECT_EQ(Everything(), books);
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(bank::CancelMovement("00000001"));

    // Changed in 2025: a change in 2024 is refused.
    ASSERT_TRUE(Change("00000001", 200, "31/01/2025"));
    ASSERT_TRUE(UseYear("2024"));
    books = Everything();
    messages.clear();
    EXPECT_FALSE(Change("00000002", 250, "15/01/2025"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Operazione non eseguita: " + due +
                                                         "è stata modificata nel 2025 e ora è di 200,00 del "
                                                         "31/01/2025: riportarla com'era nel 2025 prima di ripetere "
                                                         "l'operazione nel 2024; non è stato modificato nulla"});
    EXPECT_EQ(Everything(), books);

    // Deleted in 2025: a change in 2024 is refused; its deletion there too goes through.
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(schedule::DeleteScheduleEntry(side().customers, testsupport::ListedDue(side().customers, "00000001")));
    ASSERT_TRUE(UseYear("2024"));
    books = Everything();
    messages.clear();
    EXPECT_FALSE(Change("00000002", 250, "15/01/2025"));
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Operazione non eseguita: " + due +
                                                         "è stata cancellata nel 2025: se non è più dovuta, "
                                                         "cancellarla anche nel 2024; non è stato modificato nulla"});
    EXPECT_EQ(Everything(), books);
    messages.clear();
    ASSERT_TRUE(schedule::DeleteScheduleEntry(side().customers, testsupport::ListedDue(side().customers, "00000002")));
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")}}));
    EXPECT_EQ(Dues("2025"), Books{});
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// Books carried by the release before (no marks), whose restores ended no link: a carried due that differs
// from its due may differ for what either year did (2025's own change, or 2024's that such a restore took
// back in 2024), so the refusal of 2024's work names neither year as the one that changed it and advises
// correcting whichever is wrong; corrected in either year, the work lands in both. A carried due missing
// from 2025 is told as missing, not as deleted there.
TEST_P(CarriedDues, ARefusalInBooksCarriedByTheReleaseBeforeBlamesNeitherYear) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_NO_FATAL_FAILURE(ClearMarks());
    const std::string due = std::string("della fattura ") + side().shown + " del 10/12/2024, riportata nel 2025, ";
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(Change("00000001", 200, "31/01/2025"));
    ASSERT_TRUE(UseYear("2024"));
    Books books = Everything();
    messages.clear();
    EXPECT_FALSE(Change("00000002", 210, "15/01/2025"));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Operazione non eseguita: la scadenza di 220,00 del 15/01/2025 " + due +
                                       "nel 2025 è di 200,00 del 31/01/2025: correggere quella delle due che non è "
                                       "giusta, nel 2024 o nel 2025, prima di ripetere l'operazione nel 2024; non è "
                                       "stato modificato nulla"});
    EXPECT_EQ(Everything(), books);
    messages.clear();
    ASSERT_TRUE(Change("00000002", 200, "31/01/2025"));
    ASSERT_TRUE(Change("00000002", 210, "31/01/2025"));
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(210, "20250131", "2024/00000002")}}));

    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(schedule::DeleteScheduleEntry(side().customers, testsupport::ListedDue(side().customers, "00000001")));
    ASSERT_TRUE(UseYear("2024"));
    books = Everything();
    EXPECT_FALSE(Change("00000002", 250, "31/01/2025"));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Operazione non eseguita: la scadenza di 210,00 del 31/01/2025 " + due +
                                       "non è più tra le scadenze del 2025: se non è più dovuta, cancellarla anche nel "
                                       "2024; non è stato modificato nulla"});
    EXPECT_EQ(Everything(), books);
}

// The cancellation of the December payment with each synchronous write failing in turn: both years
// stand as before it, told, until a failing write no longer stops it; then it has landed in both.
TEST_P(CarriedDues, ACancellationReachingTheNextYearLandsInBothYearsOrInNeither) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const Books before = Everything();
    int failing = 1;
    for (;; ++failing) {
        ASSERT_LT(failing, 200);
        messages.clear();
        isam::faults::FailAt(failing, EIO);
        const bool cancelled = bank::CancelMovement("00000001");
        isam::faults::FailAt(0, 0);
        if (cancelled) break;
        EXPECT_EQ(Everything(), before) << "write " << failing;
        EXPECT_FALSE(messages.messages().empty()) << "write " << failing;
    }
    EXPECT_GT(failing, 4);   // the writes of both years' archives were each made to fail
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")}}));
}

// 2025 carried on into 2026: what a posting of 2024 changes of 2025's carried dues reaches 2026's.
TEST_P(CarriedDues, WhatTheYearChangesReachesEveryYearCarriedOnFromIt) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_NO_FATAL_FAILURE(MakeYear("2026", true));
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    ASSERT_EQ(Dues("2026"), (Books{{"00000001", Due(220, "20250115", "2025/00000001")}}));
    ASSERT_TRUE(UseYear("2024"));

    ASSERT_TRUE(bank::CancelMovement("00000001"));
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")}}));
    EXPECT_EQ(Dues("2026"), (Books{{"00000002", Due(1220, "20241220", "2025/00000002")}}));
    ASSERT_TRUE(Change("00000001", 1200, "31/12/2024"));
    EXPECT_EQ(Dues("2026"), (Books{{"00000002", Due(1200, "20241231", "2025/00000002")}}));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// A year carried by the release before: its carried dues name nothing, and stay as that release left them.
TEST_P(CarriedDues, AYearCarriedByTheReleaseBeforeIsLeftAsItStands) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_TRUE(UseYear("2025"));
    core::CompanyYearRecord control;
    ASSERT_EQ(core::ArchiveGet(core::State().hCt, 0, isam::kReadKey, "1", control), 0);
    control.DuesLinked.clear();
    ASSERT_EQ(core::ArchivePutAtOnce(core::State().hCt, "1", control, isam::kPutRewrite), 0);
    ASSERT_TRUE(UseYear("2024"));

    ASSERT_TRUE(bank::CancelMovement("00000001"));
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(220, "20250115", "2024/00000002")}}));
}

// The workstation in 2025 pays the carried difference while the one in 2024 cancels the December
// payment; whichever comes first is held in its commit until the other waits for it. The first lands;
// the second is refused whole and told why.
class CarriedDuesMeeting : public CarriedDues {
protected:
    void Meet(bool paymentFirst) {
        ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
        ASSERT_TRUE(UseYear("2025"));
        const schedule::Payment payment = Listed("00000001", 220, "20/01/2025");   // listed before
        ASSERT_TRUE(UseYear("2024"));
        std::string paid = "not tried";
        bool cancelled = false;
        const auto pay = [&] {
            EXPECT_TRUE(UseYear("2025"));
            paid = Register(payment);
        };
        const auto cancel = [&] {
            EXPECT_TRUE(UseYear("2024"));
            cancelled = bank::CancelMovement("00000001");
        };
        const auto held = testsupport::OtherSave::HeldInItsCommit;
        const testsupport::Meeting met = paymentFirst ? testsupport::MeetOtherSave(held, pay, cancel)
                                                      : testsupport::MeetOtherSave(held, cancel, pay);
        EXPECT_GT(met.waits, 0);
        EXPECT_EQ(met.otherTold, std::vector<std::string>{});
        if (paymentFirst) {
            EXPECT_FALSE(cancelled);
            EXPECT_EQ(messages.texts(),
                      std::vector<std::string>{"Annullamento non eseguito: la scadenza di 220,00 del 15/01/2025 della "
                                               "fattura " + std::string(side().shown) +
                                               " del 10/12/2024, riportata nel 2025, è stata pagata nel 2025 il "
                                               "20/01/2025 con il movimento 00000001: annullare prima quel movimento "
                                               "nel 2025; non è stato modificato nulla"});
            EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                           {"00000002", Due(220, "20250115", "00000001")}}));
            EXPECT_EQ(Dues("2025"),
                      (Books{{"00000001", PaidDue(220, "20250115", "20250120", "00000001", "2024/00000002")}}));
        } else {
            // The payment's own re-check under its lock tells the due gone, taken out by 2024.
            EXPECT_EQ(paid, "");
            EXPECT_EQ(messages.texts(),
                      std::vector<std::string>{"La scadenza di 220,00 del 15/01/2025 della fattura " +
                                               std::string(side().shown) +
                                               " del 10/12/2024, riportata dal 2024, è stata cancellata nel 2024: "
                                               "non è stato registrato nulla"});
            EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}}));
            EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")}}));
        }
        const Books movements = Everything();
        EXPECT_EQ(movements.count("2025 cx 00000001"), paymentFirst ? 1u : 0u);
        EXPECT_EQ(movements.count("2024 cx 00000001"), paymentFirst ? 1u : 0u);
    }
};

TEST_P(CarriedDuesMeeting, ThePaymentInTheNextYearFirst) { Meet(true); }
TEST_P(CarriedDuesMeeting, TheCancellationInTheYearBeforeFirst) { Meet(false); }


// 2024 restored from its backup taken before the carry-over into 2025, or after it, once January's
// work of 2024 had reached 2025: the question names 2025 and what becomes of its carried dues; the end
// says that they no longer follow 2024, with what differs. 2025 stays as it stood; what 2024 registers
// or changes afterwards never touches it, though the restored counters hand out again the number of a
// due that 2025's carried dues name; 2025 pays its own.
TEST_P(CarriedDuesRestored, TheEarlierYearRestoredLeavesTheNextYearAsItStandsAndSaysWhatDiffers) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const Books next = Dues("2025");
    const std::vector<std::string> letter = List2025();
    for (const char *zip : {"after2024.zip", "before.zip"}) {
        SCOPED_TRACE(zip);
        ASSERT_TRUE(UseYear("2024"));
        const std::string question = Restore(outside.path() + zip);
        if (std::string(zip) == "after2024.zip") {
            EXPECT_NE(question.find("\n- Edilizia Srl (codice AB): archivi dell'anno 2024 sostituiti\nLe scadenze "
                                    "riportate dal 2024 nel 2025 restano come sono nel 2025 e non seguiranno più le "
                                    "registrazioni del 2024.\n"),
                      std::string::npos)
                << question;
            EXPECT_EQ(messages.texts(),
                      RestoredAfter2024());
        } else {
            // The link was ended by the first restore, and the older backup does not bring it back.
            EXPECT_EQ(question.find("2025"), std::string::npos) << question;
            EXPECT_EQ(messages.texts(), std::vector<std::string>{"Ripristino effettuato"});
        }
        EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                       {"00000002", Due(220, "20250115", "00000001")}}));
        EXPECT_EQ(Dues("2025"), next);
        EXPECT_EQ(List2025(), letter);
        EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    }

    // 2024's work: a new due under the number the counters hand out again, a change, a cancellation.
    ASSERT_TRUE(UseYear("2024"));
    messages.clear();
    EXPECT_EQ(RegisterDue(61, "28/02/2025"), "00000003");
    EXPECT_TRUE(Change("00000003", 60, "31/03/2025"));
    EXPECT_TRUE(bank::CancelMovement("00000001"));
    EXPECT_EQ(core::State().ArchiveStatus, 0);
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1220, "20241220", "")}, {"00000003", Due(60, "20250331", "")}}));
    EXPECT_EQ(Dues("2025"), next);
    EXPECT_EQ(List2025(), letter);
    // 2025 pays its carried 500,00.
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_EQ(Register(Listed("00000003", 500, "05/02/2025")), "00000001");
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1220, "20241220", "2024/00000001")},
                                   {"00000003", PaidDue(500, "20250131", "20250205", "00000001", "2024/00000003")}}));
    EXPECT_EQ(List2025(), Owed("1.220,00", "20/12/2024"));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// 2025 restored from its backup taken after the carry-over, once January's work of 2024 had reached
// it: its carried dues are the backup's, and they no longer follow 2024; the end says what differs.
TEST_P(CarriedDuesRestored, TheNextYearRestoredTakesTheBackupsCarriedDuesAndNoLongerFollows) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const Books earlier = Dues("2024");
    ASSERT_TRUE(UseYear("2025"));
    const std::string question = Restore(outside.path() + "after2025.zip");
    EXPECT_NE(question.find("archivi dell'anno 2025 sostituiti\nLe scadenze riportate dal 2024 nel 2025 saranno "
                            "quelle del backup e non seguiranno più le registrazioni del 2024.\n"),
              std::string::npos)
        << question;
    EXPECT_EQ(messages.texts(),
              Restored({Words("1.220,00", "20/12/2024") + " è aperta nel 2024 e non è riportata nel 2025",
                        Words("500,00", "31/01/2025") + " è aperta nel 2024 e non è riportata nel 2025",
                        Words("220,00", "15/01/2025") + " è riportata nel 2025 ma non esiste più nel 2024"}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(220, "20250115", "2024/00000002")}}));
    EXPECT_EQ(Dues("2024"), earlier);
    EXPECT_EQ(List2025(), Owed("220,00", "15/01/2025"));

    // Each year's work stays in it.
    ASSERT_TRUE(UseYear("2024"));
    messages.clear();
    EXPECT_TRUE(Change("00000001", 1200, "31/12/2024"));
    EXPECT_EQ(RegisterDue(61, "28/02/2025"), "00000004");
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_EQ(Register(Listed("00000001", 220, "20/01/2025")), "00000001");
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", PaidDue(220, "20250115", "20250120", "00000001", "2024/00000002")}}));
    EXPECT_EQ(List2025(), Owed());
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", Due(1200, "20241231", "")},
                                   {"00000003", Due(500, "20250131", "")},
                                   {"00000004", Due(61, "20250228", "")}}));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// The whole folder restored from its backup taken after the carry-over: both years come back, each
// archive as it stood at a moment of its own, so their link ends as well; they agree, and are told so.
TEST_P(CarriedDuesRestored, TheWholeFolderRestoredEndsTheLinkAndTellsTheYearsAgree) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(ListCompany());
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const std::string data = core::State().DataPath, zip = outside.path() + "folder.zip";
    ASSERT_TRUE(maintenance::WriteBackup(zip, data, maintenance::FolderBackupFiles(data), false, {}));
    const Books earlier = Dues("2024"), next = Dues("2025");
    ASSERT_TRUE(bank::CancelMovement("00000001"));
    const std::string question = Restore(zip);
    EXPECT_NE(question.find("archivi degli anni 2024 e 2025 sostituiti\nLe scadenze riportate dal 2024 nel 2025 "
                            "saranno quelle del backup e non seguiranno più le registrazioni del 2024.\n"),
              std::string::npos)
        << question;
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Ripristino effettuato",
                                        "Edilizia Srl: le scadenze riportate dal 2024 nel 2025 non seguono più le "
                                        "registrazioni del 2024.\nLe scadenze aperte del 2024 e quelle riportate nel "
                                        "2025 coincidono."}));
    EXPECT_EQ(Dues("2024"), earlier);
    EXPECT_EQ(Dues("2025"), next);
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    messages.clear();
    EXPECT_TRUE(Change("00000002", 200, "31/01/2025"));
    EXPECT_EQ(Dues("2025"), next);
    EXPECT_EQ(List2025(), Owed("220,00", "15/01/2025"));
    EXPECT_EQ(core::CarriedDifferences("AB", "2024"),
              std::vector<std::string>{Words("200,00", "31/01/2025") + " è riportata nel 2025 come 220,00 del 15/01/2025"});
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// A restore of 2024 that is not made ends no link, whatever stops it: the archives in use at another
// workstation, one of them written there after the confirmation, a disk fault in the middle of the swap,
// "Annulla". Both years' control records stay as they stood, nothing tells of an ended link, and the next
// work of 2024 still reaches 2025.
TEST_P(CarriedDuesRestored, ARestoreNotMadeEndsNoLinkAndTellsNone) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const std::string zip = outside.path() + "after2024.zip";
    const std::vector<std::string> controls = Controls();
    ASSERT_TRUE(core::CarriedLinkHolds("AB", "2025"));
    enum class Road { InUse, ChangedMeanwhile, Fault, Cancelled };
    for (const Road road : {Road::InUse, Road::ChangedMeanwhile, Road::Fault, Road::Cancelled}) {
        SCOPED_TRACE(static_cast<int>(road));
        ASSERT_TRUE(UseYear("2024"));
        const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
        const maintenance::RestoreTouches touched = maintenance::RestoreTouched(survey);
        maintenance::RestoreLimits limits;
        maintenance::Progress progress;
        std::optional<testsupport::ChildProcess> there;
        if (road == Road::InUse || road == Road::ChangedMeanwhile) {
            // Another workstation with 2024's schedule open; told to, it writes its due 3 again and ends. It
            // shares no connection of this process: the one that reading the dues here left idle goes first.
            std::int32_t hold = 0;
            ASSERT_EQ(isam::VmxHoldExclusive({core::CompanyYearPath("2024", "AB", schedule())}, hold), 0);
            isam::VmxReleaseExclusive(hold);
            there.emplace([&](const testsupport::Channel &channel) {
                std::int32_t handle = 0;
                if (isam::VmxOpen(core::CompanyYearPath("2024", "AB", schedule()), 0, 3, handle) != 0) ::_exit(3);
                channel.Send('o');
                if (channel.Receive() != 'w') ::_exit(0);
                // Its payment type changed.
                const auto touch = [&](auto due) {
                    std::string index, primary;
                    isam::Record record;
                    if (isam::VmxGet(handle, 0, isam::kReadKey, "00000003", index, primary, record) != 0 ||
                        !core::FromRecord(record, due))
                        ::_exit(4);
                    due.PaymentType = "bo";
                    if (isam::VmxPut(handle, "00000003", core::ToRecord(due), isam::kPutRewrite) != 0 ||
                        isam::VmxClose(handle) != 0)
                        ::_exit(5);
                };
                if (side().customers) touch(core::CustomerDueDate{});
                else touch(core::SupplierDueDate{});
                ::_exit(0);
            });
            ASSERT_EQ(there->Receive(), 'o');
            if (road == Road::ChangedMeanwhile) {
                there->Send('w');
                ASSERT_EQ(there->WaitExit(), 0);
            }
        } else if (road == Road::Fault) {
            int renames = 0;
            limits.fileOp = [renames](maintenance::RestoreLimits::FileOp op) mutable {
                return op != maintenance::RestoreLimits::FileOp::Rename || ++renames != 3;
            };
        } else {
            progress = [](int percent) { return percent < 50; };
        }
        const Books earlier = Dues("2024"), next = Dues("2025");
        messages.clear();
        EXPECT_FALSE(maintenance::RunCheckedRestore(zip, survey, touched, false, progress, limits));
        there.reset();
        ASSERT_FALSE(messages.texts().empty());
        EXPECT_NE(messages.texts()[0], "Ripristino effettuato");
        EXPECT_EQ(EndedTold(messages.texts()), std::vector<std::string>{});
        EXPECT_EQ(Controls(), controls);
        EXPECT_TRUE(core::CarriedLinkHolds("AB", "2025"));
        EXPECT_EQ(Dues("2024"), earlier);
        EXPECT_EQ(Dues("2025"), next);
    }
    // 2024's work still reaches 2025.
    ASSERT_TRUE(UseYear("2024"));
    messages.clear();
    ASSERT_TRUE(Change("00000001", 1200, "31/12/2024"));
    EXPECT_EQ(Dues("2025"), (Books{{"00000002", Due(1200, "20241231", "2024/00000001")},
                                   {"00000003", Due(500, "20250131", "2024/00000003")}}));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// Another workstation holds 2025's archives whole (a restore or a rebuild of them under way there) while
// 2024 is restored from its backup taken after the carry-over. Whatever cannot read whether the link holds
// ends none and keeps none: held before the restore is asked for, it is refused before its question,
// whether its wait runs out or "Annulla" leaves it; taken only once the restore checked, 2024's own marks
// end the link with the restore, which tells it. Both years' control records are read field by field, and
// a later change of a due in each year stays in it once the link ended.
TEST_P(CarriedDuesRestored, ARestoreWhileAnotherWorkstationHoldsTheNextYearEndsNoLinkItCannotName) {
    RestoreWhileTheNextYearIsHeld(true);
}

// The same in books carried by the release before (no marks): taken only once the restore checked, 2025
// cannot be read to know whether it was carried from the 2024 that the restore brings back, and the restore
// is refused before anything is replaced, the link kept whole; let go, the restore ends it and tells it,
// and 2024's next change of its due (220,00 to 210,00) lands in 2024 alone, refused by nothing.
TEST_P(CarriedDuesRestored, ARestoreOfBooksCarriedByTheReleaseBeforeNeverKeepsALinkItCouldNotCompare) {
    RestoreWhileTheNextYearIsHeld(false);
}

// 2024 restored while another workstation holds 2025 whole to delete it: the restore waits for it, and
// once 2025 is gone says so in the words for a year deleted meanwhile, nothing written; repeated, it is
// made, with no link to tell.
TEST_P(CarriedDuesRestored, ARestoreWaitingForTheNextYearThatAnotherWorkstationDeletesSaysItWasDeleted) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const std::string zip = outside.path() + "after2024.zip";
    ASSERT_TRUE(UseYear("2024"));
    const Books earlier = Dues("2024");
    testsupport::ChildProcess other([&](const testsupport::Channel &ch) {
        const bool done = AsAnotherWorkstation();
        ch.Send(HeldThenDeleted(ch) && done ? 'y' : 'n');
    });
    ASSERT_EQ(other.Receive(), 'h');
    // The restore's first wait lets the other workstation delete 2025, and goes on once it is done.
    EXPECT_GE(FirstWaitLetting(other, [&] { ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip)); }), 1);
    EXPECT_EQ(other.WaitExit(), 0);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Gli archivi del 2025 di Edilizia Srl (codice AB) sono stati cancellati nel "
                                       "frattempo da un'altra postazione: il ripristino non è stato effettuato; "
                                       "ripetere l'operazione."});
    EXPECT_EQ(Dues("2024"), earlier);
    ASSERT_NO_FATAL_FAILURE(RestoreInWindow(zip));
    ASSERT_EQ(messages.texts().size(), 2u);
    EXPECT_EQ(messages.texts()[1], "Ripristino effettuato");
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                   {"00000002", Due(220, "20250115", "00000001")}}));
}

// 2024's control archive damaged: its restore from the backup puts it back whole, naming the link with
// 2025 (carried from it with links) that it ends, and tells it ended with what differs.
TEST_P(CarriedDuesRestored, ARestoreRepairsTheYearsOwnDamagedControlArchiveAndTellsTheLinkItEnds) {
    std::string control;
    ASSERT_NO_FATAL_FAILURE(control = RestoreOverADamagedControl("2024"));
    std::vector<std::string> told = RestoredAfter2024();
    told.insert(told.begin(),
                "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di "
                "questa azienda dell'elenco aziende:\n- Edilizia Srl (codice AB): archivi dell'anno 2024 sostituiti"
                "\nLe scadenze riportate dal 2024 nel 2025 restano come sono nel 2025 e non seguiranno più le "
                "registrazioni del 2024.\nConfermare l'operazione?");
    EXPECT_EQ(messages.texts(), told);
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    EXPECT_EQ(Control("2025"), control);
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                   {"00000002", Due(220, "20250115", "00000001")}}));
}

// 2025's control archive damaged: its restore from the backup ends the link of the dues 2024 carried into
// it, which 2024's own carried-on mark tells: named in the question and told ended with what differs.
TEST_P(CarriedDuesRestored, ARestoreRepairsTheNextYearsDamagedControlArchiveAndTellsTheLinkItEnds) {
    std::string control;
    ASSERT_NO_FATAL_FAILURE(control = RestoreOverADamagedControl("2025"));
    std::vector<std::string> told =
        Restored({Words("1.220,00", "20/12/2024") + " è aperta nel 2024 e non è riportata nel 2025",
                  Words("500,00", "31/01/2025") + " è aperta nel 2024 e non è riportata nel 2025",
                  Words("220,00", "15/01/2025") + " è riportata nel 2025 ma non esiste più nel 2024"});
    told.insert(told.begin(),
                "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di "
                "questa azienda dell'elenco aziende:\n- Edilizia Srl (codice AB): archivi dell'anno 2025 sostituiti"
                "\nLe scadenze riportate dal 2024 nel 2025 saranno quelle del backup e non seguiranno più le "
                "registrazioni del 2024.\nConfermare l'operazione?");
    EXPECT_EQ(messages.texts(), told);
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    EXPECT_EQ(Control("2024"), control);
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(220, "20250115", "2024/00000002")}}));
}

// The restore of 2024 at another workstation killed at each of its moments: each of its file operations,
// and each of its words while it shows them. Then the next start, and the one after it: 2024 is wholly as
// before, with both years' control records as they stood and the link holding, and no start tells of a
// link; or wholly the backup's, the link ended by fresh marks of 2024 alone (2025's control record as it
// stood), and the end of the link told with what differs once: by the restore, when its words were all
// answered, else by the next start, which says too that the restore was made. 2025's dues stay as they
// stood either way.
TEST_P(CarriedDuesRestored, ARestoreKilledAtEachOfItsMomentsEndsNoLinkThatNoStartTells) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const std::string zip = outside.path() + "after2024.zip";
    auto &s = core::State();
    const std::string data = s.DataPath, company = s.CompanyCode;
    const std::vector<std::string> controls = Controls();
    const Books earlier = Dues("2024"), next = Dues("2025");
    const std::vector<std::string> words = RestoredAfter2024();
    const std::vector<std::string> toldByAStart{
        "Un ripristino interrotto è stato completato: gli archivi sono quelli del backup", words[1]};
    LetTheFolderGo();
    const std::string template_ = outside.path() + "template/";
    std::filesystem::copy(data, template_);
    std::map<std::string, int> outcomes;
    for (int killAt = 1;; ++killAt) {
        SCOPED_TRACE(killAt);
        ASSERT_LT(killAt, 200);
        for (const auto &entry : std::filesystem::directory_iterator(data)) std::filesystem::remove_all(entry.path());
        std::filesystem::copy(template_, data);
        testsupport::ChildProcess there([&](const testsupport::Channel &channel) {
            isam::VmxCloseAll();
            if (core::ArchiveOpen(data + "dataz", s.hCompanies) != 0 || !UseYear("2024")) ::_exit(3);
            int seen = 0;
            const auto moment = [&] {
                if (++seen == killAt) ::kill(::getpid(), SIGKILL);
            };
            maintenance::RestoreLimits limits;
            limits.fileOp = [&](maintenance::RestoreLimits::FileOp) {
                moment();
                return true;
            };
            // Each of its words answered once it was shown, and said so.
            core::SetMessageAnswerer([&](const std::string &text, int, const std::string &) {
                moment();
                channel.Send(text == words[0] ? 'd' : 'w');
                return core::kResultOk;
            });
            const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
            maintenance::RunCheckedRestore(zip, survey, maintenance::RestoreTouched(survey), false, {}, limits);
            ::_exit(0);
        });
        std::string answered;
        for (int c; (c = there.Receive()) >= 0;) answered += static_cast<char>(c);
        const bool killed = there.WaitExit() != 0;
        messages.clear();
        maintenance::SettleLeftoversAtStart(data);   // the next start
        const std::vector<std::string> told = messages.texts();
        messages.clear();
        maintenance::SettleLeftoversAtStart(data);   // and the one after it
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        s.CompanyCode = company;
        const Books restored = Dues("2024");
        if (restored == earlier) {
            EXPECT_EQ(Controls(), controls);
            EXPECT_TRUE(core::CarriedLinkHolds("AB", "2025"));
            EXPECT_EQ(answered, "");
            EXPECT_EQ(EndedTold(told), std::vector<std::string>{});
            outcomes["as before"]++;
        } else {
            EXPECT_EQ(restored, (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                       {"00000002", Due(220, "20250115", "00000001")}}));
            EXPECT_EQ(Control("2025"), controls[1]);
            EXPECT_NE(Control("2024"), controls[0]);
            EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
            if (answered != "dw") {
                // Its words were not all answered: the next start tells them.
                EXPECT_EQ(told, toldByAStart);
                outcomes[answered.empty() ? "made, told by the next start" : "made, told while its words showed"]++;
            } else if (!told.empty()) {
                // Killed between the last answer and the note's end: told again, never left untold.
                EXPECT_EQ(told, toldByAStart);
                outcomes["made, told again by the next start"]++;
            } else {
                outcomes[killed ? "made, told, killed after its words" : "done"]++;
            }
        }
        EXPECT_EQ(Dues("2025"), next);
        isam::VmxCloseAll();
        if (!killed) break;
    }
    EXPECT_GT(outcomes["as before"], 0);
    EXPECT_GT(outcomes["made, told by the next start"], 0);
    EXPECT_EQ(outcomes["made, told while its words showed"], 1);
    EXPECT_EQ(outcomes["made, told again by the next start"], 1);
    EXPECT_EQ(outcomes["done"], 1);
}

// A restore of the release before, cut short once every file of its swap was in place, left the note of its
// swap and, beside it, a links note of its own. The start that completes the swap tells the restore made
// and the link it ended, once.
TEST_P(CarriedDuesRestored, TheStartThatCompletesASwapOfTheReleaseBeforeTellsTheLinksOfItsLinksNote) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const std::string zip = outside.path() + "after2024.zip";
    auto &s = core::State();
    const std::string data = s.DataPath;
    const std::vector<std::string> controls = Controls();
    ASSERT_TRUE(UseYear("2024"));
    // Every file operation fails from the folder's sync after the swap's last rename on: its note stands,
    // every file in place.
    maintenance::RestoreLimits limits;
    limits.fileOp = [renamed = false, syncsAfterRenames = 0](maintenance::RestoreLimits::FileOp op) mutable {
        if (op == maintenance::RestoreLimits::FileOp::Rename) renamed = true;
        if (op == maintenance::RestoreLimits::FileOp::Sync && renamed) {
            renamed = false;
            ++syncsAfterRenames;
        }
        return syncsAfterRenames < 2;   // the first follows the rename of the note into its name
    };
    const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
    EXPECT_FALSE(maintenance::RunCheckedRestore(zip, survey, maintenance::RestoreTouched(survey), false, {}, limits));
    // The note as the release before wrote it: the swap's steps alone, the pairs in the links note beside it.
    std::string note;
    for (const auto &entry : std::filesystem::directory_iterator(data)) {
        const std::string name = entry.path().filename();
        if (name.rfind(".pivra-restore-", 0) == 0 && name.size() > 5 && name.substr(name.size() - 5) == ".note")
            note = entry.path();
    }
    ASSERT_FALSE(note.empty());
    std::string steps, links;
    {
        std::ifstream in(note);
        for (std::string line; std::getline(in, line);) {
            if (line.rfind("scadenze\t", 0) == 0) links += line.substr(9) + "\n";
            else steps += line + "\n";
        }
    }
    ASSERT_NE(links, "");
    std::ofstream(note, std::ios::binary | std::ios::trunc) << steps;
    std::ofstream(note.substr(0, note.size() - 5) + ".links", std::ios::binary) << links;
    LetTheFolderGo();
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_EQ(messages.texts(),
              (std::vector<std::string>{"Un ripristino interrotto è stato completato: gli archivi sono quelli del backup",
                                        RestoredAfter2024()[1]}));
    messages.clear();
    maintenance::SettleLeftoversAtStart(data);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    EXPECT_EQ(Control("2025"), controls[1]);
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                   {"00000002", Due(220, "20250115", "00000001")}}));
}

// Killed while its words show, on the other roads of the restore (the company year under another code, the
// whole folder), the restore is told by the next start: that it was made, with the links it ended. A start
// killed while those words show leaves them to the start after it, which tells them; the one after that
// tells nothing.
TEST_P(CarriedDuesRestored, ARestoreOrAStartKilledWhileTheirWordsShowLeavesThemToTheNextStartOnEveryRoad) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    auto &s = core::State();
    const std::string data = s.DataPath, company = s.CompanyCode;
    const std::string folderZip = outside.path() + "folder.zip";
    ASSERT_TRUE(maintenance::WriteBackup(folderZip, data, maintenance::FolderBackupFiles(data), false, {}));
    // A slot of the company list never used, for the backup of 2024 to go under.
    ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, "AC", core::CompanyRecord{}, isam::kPutAddOnly), 0);
    LetTheFolderGo();
    const std::string template_ = outside.path() + "template/";
    std::filesystem::copy(data, template_);
    const std::string completed = "Un ripristino interrotto è stato completato: gli archivi sono quelli del backup";
    struct Road {
        const char *name;
        std::string zip;
        bool underAnotherCode;
        std::vector<std::string> toldByAStart;
    };
    const Road roads[] = {
        {"under another code", outside.path() + "after2024.zip", true, {completed}},
        {"whole folder", folderZip, false,
         {completed, "Edilizia Srl: le scadenze riportate dal 2024 nel 2025 non seguono più le registrazioni del "
                     "2024.\nLe scadenze aperte del 2024 e quelle riportate nel 2025 coincidono."}}};
    for (const Road &road : roads) {
        for (int killAt = 1; killAt < static_cast<int>(road.toldByAStart.size()) + 1; ++killAt) {
            SCOPED_TRACE(std::string(road.name) + " " + std::to_string(killAt));
            for (const auto &entry : std::filesystem::directory_iterator(data))
                std::filesystem::remove_all(entry.path());
            std::filesystem::copy(template_, data);
            testsupport::ChildProcess there([&](const testsupport::Channel &) {
                isam::VmxCloseAll();
                if (core::ArchiveOpen(data + "dataz", s.hCompanies) != 0 || !UseYear("2024")) ::_exit(3);
                int shown = 0;
                core::SetMessageAnswerer([&](const std::string &, int, const std::string &) {
                    if (++shown == killAt) ::kill(::getpid(), SIGKILL);
                    return core::kResultOk;
                });
                const maintenance::BackupSurvey survey = maintenance::SurveyBackup(road.zip, false);
                if (road.underAnotherCode) {
                    const std::vector<maintenance::MoveTarget> targets = maintenance::MoveTargets(survey);
                    if (targets.empty() || !targets.front().fresh) ::_exit(4);
                    const maintenance::MoveTarget &target = targets.front();
                    maintenance::RunRestoreUnderCode(road.zip, survey, target,
                                                     maintenance::RestoreTouched(survey, target.code), false, {});
                } else {
                    maintenance::RunCheckedRestore(road.zip, survey, maintenance::RestoreTouched(survey), false, {});
                }
                ::_exit(0);
            });
            EXPECT_NE(there.WaitExit(), 0);   // killed
            testsupport::ChildProcess start([&](const testsupport::Channel &) {
                core::SetMessageAnswerer([](const std::string &, int, const std::string &) {
                    ::kill(::getpid(), SIGKILL);
                    return core::kResultOk;
                });
                maintenance::SettleLeftoversAtStart(data);
                ::_exit(0);
            });
            EXPECT_NE(start.WaitExit(), 0);   // killed
            messages.clear();
            maintenance::SettleLeftoversAtStart(data);
            EXPECT_EQ(messages.texts(), road.toldByAStart);
            messages.clear();
            maintenance::SettleLeftoversAtStart(data);
            EXPECT_EQ(messages.texts(), std::vector<std::string>{});
            s.CompanyCode = company;
            EXPECT_EQ(core::CarriedLinkHolds("AB", "2025"), road.underAnotherCode);
            isam::VmxCloseAll();
        }
    }
}

// The restore's note of what it made cannot be removed once its words were told (the share refuses every
// removal from its swap on): it is emptied instead, and said left behind; no start tells the restore or
// its links again, and the next one removes what stayed.
TEST_P(CarriedDuesRestored, ANoteThatCannotBeRemovedNeverTellsTheLinksTwice) {
    testsupport::TempDir outside;
    ASSERT_NO_FATAL_FAILURE(CarriedWithJanuaryWork(outside.path()));
    const std::string zip = outside.path() + "after2024.zip";
    ASSERT_TRUE(UseYear("2024"));
    maintenance::RestoreLimits limits;
    bool swapped = false;
    limits.afterSwap = [&] { swapped = true; };
    limits.fileOp = [&](maintenance::RestoreLimits::FileOp op) {
        return !swapped || op != maintenance::RestoreLimits::FileOp::Unlink;
    };
    const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
    messages.clear();
    EXPECT_TRUE(maintenance::RunCheckedRestore(zip, survey, maintenance::RestoreTouched(survey), false, {}, limits));
    std::vector<std::string> told = RestoredAfter2024();
    told.push_back("Alcuni file provvisori del ripristino non sono stati rimossi: saranno rimossi al prossimo avvio "
                   "del programma");
    EXPECT_EQ(messages.texts(), told);
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    const auto leftBehind = [] {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(core::State().DataPath))
            if (entry.path().filename().string().rfind(".pivra-", 0) == 0) names.push_back(entry.path().filename());
        return names;
    };
    EXPECT_NE(leftBehind(), std::vector<std::string>{});
    auto &s = core::State();
    LetTheFolderGo();
    for (int start = 0; start < 2; ++start) {
        messages.clear();
        maintenance::SettleLeftoversAtStart(s.DataPath);
        EXPECT_EQ(messages.texts(), std::vector<std::string>{}) << start;
    }
    EXPECT_EQ(leftBehind(), std::vector<std::string>{});
}

// The deletion of 2024, whose December dues 2025 holds as carried by the release before (no marks):
// the question names 2025; a 2024 made again and carried by nothing never reaches 2025.
TEST_P(CarriedDuesRestored, TheDeletionOfTheEarlierYearEndsTheLink) {
    ASSERT_NO_FATAL_FAILURE(ListCompany());
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    auto &s = core::State();
    ASSERT_NO_FATAL_FAILURE(ClearMarks());
    ASSERT_TRUE(core::CarriedLinkHolds("AB", "2025"));
    const Books next = Dues("2025");
    // Another company in use, as the deletion of a year asks.
    s.CompanyCode = "ZZ";
    EXPECT_EQ(maintenance::DeletionCarriedQuestion("Edilizia Srl", "2024"),
              "\nLe scadenze riportate dal 2024 nel 2025 restano come sono nel 2025.");
    EXPECT_EQ(maintenance::DeletionCarriedQuestion("Edilizia Srl", "2025"),
              "\nLe scadenze riportate dal 2024 nel 2025 saranno cancellate con l'anno 2025; le scadenze del 2024 "
              "restano come sono.");
    for (std::int32_t *handle : {&s.hCt, &s.hProgressivi, &s.hChartOfAccounts}) {
        core::ArchiveClose(*handle);
        *handle = 0;
    }
    EXPECT_EQ(maintenance::DeleteCompanyYear("Edilizia Srl", "2024"), maintenance::DeletionOutcome::YearDeleted);
    s.CompanyCode = "AB";
    ASSERT_NO_FATAL_FAILURE(MakeYear("2024", true));
    SetCounter(counter(), 0);
    EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
    EXPECT_EQ(RegisterDue(61, "28/02/2025"), "00000001");
    EXPECT_EQ(Dues("2025"), next);
}

// Another workstation holds 2025's control archive (a restore of 2025, a rebuild of its archives) while
// 2024 pays the difference carried into 2025. With no waiting window to show the wait, and with the wait
// left ("Annulla" in the waiting window), nothing is written in either year and the words say why; a wait
// shown lasts until the other workstation lets the archive go, and the payment then lands in both years.
TEST_P(CarriedDues, APaymentWhileAnotherWorkstationHoldsTheNextYearsControlArchiveLandsInBothYearsOrInNeither) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const schedule::Payment payment = Listed("00000002", 220, "28/12/2024");
    const Books books = Everything();
    const std::string control = core::CompanyYearPath("2025", "AB", "ct");
    testsupport::OpenElsewhere restore([control] {
        std::int32_t hold = 0;
        return isam::VmxHoldExclusive({control}, hold) == 0;
    });

    EXPECT_EQ(Register(payment), "");
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Registrazione non eseguita: gli archivi del 2025, nei quali sono riportate le "
                                       "scadenze del 2024, sono in uso da un'altra postazione (un ripristino o una "
                                       "ricostruzione degli archivi in corso): ripetere l'operazione quando avrà "
                                       "terminato; non è stato registrato nulla"});
    EXPECT_EQ(Everything(), books);

    messages.clear();
    {
        testsupport::AnnullaOnEveryWait annulla;
        EXPECT_EQ(Register(payment), "");
        EXPECT_EQ(annulla.pressed, 1);
    }
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Registrazione non eseguita: non è stato registrato nulla"});
    EXPECT_EQ(Everything(), books);

    messages.clear();
    int turns = 0;
    isam::VmxSetWaitCallback([&] {
        if (++turns == 5) restore.Release();
        return true;
    });
    EXPECT_EQ(Register(payment), "00000002");
    EXPECT_GE(turns, 5);
    EXPECT_EQ(messages.texts(), std::vector<std::string>{});
    EXPECT_EQ(Dues("2024").at("00000002"), PaidDue(220, "20250115", "20241228", "00000002", "00000001"));
    EXPECT_EQ(Dues("2025"), Books{});
}

// 2025's schedule taken out of the folder by another workstation (a deletion of 2025) while 2024's payment
// of the difference carried into it is under way, once the payment read 2025's control record: the
// payment is refused whole in words that say what happened.
TEST_P(CarriedDues, ANextYearsScheduleDeletedUnderAPaymentIsToldAndNothingIsWritten) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const schedule::Payment payment = Listed("00000002", 220, "28/12/2024");
    const Books books = Everything();
    const std::string control = isam::VmxDataFile(core::CompanyYearPath("2025", "AB", "ct"));
    const std::string dues = isam::VmxDataFile(core::CompanyYearPath("2025", "AB", schedule()));
    isam::faults::CallAtLock(control.substr(control.rfind('/') + 1), SQLITE_LOCK_SHARED, [dues] {
        for (const char *ext : {".ISD", ".ISF", ".ISM"}) std::remove((dues.substr(0, dues.size() - 4) + ext).c_str());
    });
    EXPECT_EQ(Register(payment), "");
    isam::faults::CallAtLock("", 0, nullptr);
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Registrazione non eseguita: gli archivi del 2025, nei quali sono riportate le "
                                       "scadenze del 2024, sono stati cancellati nel frattempo da un'altra "
                                       "postazione: ripetere l'operazione; non è stato registrato nulla"});
    Books after = Everything();
    // 2025's dues went with its schedule; the rest of both years stands as it stood.
    for (auto &[key, value] : books) {
        if (key.rfind("2025 0", 0) == 0) continue;
        EXPECT_EQ(after[key], value) << key;
    }
}

// Another workstation, again and again, restores 2025 from its backup (which ends the link), or deletes
// 2025, opens it again and carries 2024's dues into it once more, while this one goes on registering dues
// in 2024, far past the archives that one posting's connection attaches: each due lands in 2024, and in
// the 2025 that stands when the link holds; never an archive error.
TEST_P(CarriedDuesRestored, DuesRegisteredWhileAnotherWorkstationRestoresDeletesAndMakesTheNextYearAgainLand) {
    testsupport::TempDir outside;
    const std::string zip = outside.file("2025.zip");
    ASSERT_NO_FATAL_FAILURE(CarriedAndBackedUp(zip));
    for (int round = 0; round < 14; ++round) {
        const bool restored = round % 2 == 1;
        testsupport::ChildProcess other([&](const testsupport::Channel &ch) {
            bool done = AsAnotherWorkstation();
            if (restored) {
                done = done && UseYear("2025") && (Restore(zip), true);
            } else {
                done = done && DeleteYear("2025") == maintenance::DeletionOutcome::YearDeleted;
                MakeYear("2025", true);
                done = done && !HasFatalFailure() && schedule::CarryOverOpenDues();
            }
            ch.Send(done ? 'y' : 'n');
        });
        ASSERT_EQ(other.Receive(), 'y') << round;
        ASSERT_EQ(other.WaitExit(), 0);
        messages.clear();
        const std::string key = RegisterDue(10 + round, "28/02/2025");
        ASSERT_FALSE(key.empty()) << round;
        EXPECT_EQ(messages.texts(), std::vector<std::string>{}) << round;
        const Books next = Dues("2025");
        const auto copy = std::find_if(next.begin(), next.end(), [&](const auto &due) {
            return (due.second + "|").find("|2024/" + key + "|") != std::string::npos;
        });
        EXPECT_EQ(copy != next.end(), !restored) << round;
    }
}

// 2024 pays the difference carried into 2025 while another workstation has 2025 in its hands: the
// payment waits for it (its control record, or the restore under way), and there 2025 is deleted, deleted
// and opened again, or restored from its backup taken after the carry-over. Once the other workstation is
// done the payment reads what stands: 2025 deleted is told in words and nothing is written, and the
// payment repeated lands in 2024 alone; a 2025 made again, or brought back by the restore, holds no link
// with 2024 and keeps its dues as they are, and the payment lands in 2024 alone at once.
TEST_P(CarriedDuesRestored, APaymentWaitingForTheNextYearFindsItDeletedMadeAgainOrRestored) {
    testsupport::TempDir outside;
    const std::string zip = outside.file("2025.zip");
    ASSERT_NO_FATAL_FAILURE(CarriedAndBackedUp(zip));
    const Books carried = Dues("2025");
    const schedule::Payment payment = Listed("00000002", 220, "28/12/2024");
    const Books before = Dues("2024");
    enum class Work { Deleted, MadeAgain, Restored };
    for (const Work work : {Work::Deleted, Work::MadeAgain, Work::Restored}) {
        SCOPED_TRACE(static_cast<int>(work));
        ASSERT_TRUE(UseYear("2024"));
        // The other workstation: 2025's control archive held whole, as a deletion holds it before it takes
        // the files away, or the restore at its first rename, its sets held and its note standing.
        testsupport::ChildProcess other([&](const testsupport::Channel &ch) {
            bool done = AsAnotherWorkstation();
            if (work == Work::Restored) {
                maintenance::RestoreLimits limits;
                limits.fileOp = [&ch, first = true](maintenance::RestoreLimits::FileOp op) mutable {
                    if (op == maintenance::RestoreLimits::FileOp::Rename && first) {
                        first = false;
                        ch.Send('h');
                        ch.Receive();
                    }
                    return true;
                };
                done = done && UseYear("2025");
                const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
                done = done && maintenance::RunCheckedRestore(zip, survey, maintenance::RestoreTouched(survey), false,
                                                              {}, limits);
            } else {
                done = HeldThenDeleted(ch) && done;
                if (work == Work::MadeAgain) {
                    MakeYear("2025", true);
                    done = done && !HasFatalFailure();
                }
            }
            ch.Send(done ? 'y' : 'n');
        });
        ASSERT_EQ(other.Receive(), 'h');
        // The payment's first wait lets the other workstation do its work, and goes on once it is done.
        messages.clear();
        std::string movement;
        EXPECT_GE(FirstWaitLetting(other, [&] { movement = Register(payment); }), 1);
        EXPECT_EQ(other.WaitExit(), 0);
        if (work == Work::Deleted) {
            EXPECT_EQ(movement, "");
            EXPECT_EQ(messages.texts(),
                      std::vector<std::string>{"Registrazione non eseguita: gli archivi del 2025, nei quali sono "
                                               "riportate le scadenze del 2024, sono stati cancellati nel frattempo da "
                                               "un'altra postazione: ripetere l'operazione; non è stato registrato "
                                               "nulla"});
            EXPECT_EQ(Dues("2024"), before);
            messages.clear();
            movement = Register(payment);
            EXPECT_FALSE(isam::VmxExists(core::CompanyYearPath("2025", "AB", "ct")));
        }
        // The movement takes the next number: one refused took none.
        EXPECT_EQ(movement, work == Work::Deleted ? "00000002" : work == Work::MadeAgain ? "00000003" : "00000004");
        EXPECT_EQ(messages.texts(), std::vector<std::string>{});
        EXPECT_EQ(Dues("2024").at("00000002"), PaidDue(220, "20250115", "20241228", movement.c_str(), "00000001"));
        EXPECT_EQ(Dues("2025"), work == Work::Restored ? carried : Books{});
        EXPECT_FALSE(core::CarriedLinkHolds("AB", "2025"));
        if (work == Work::Restored) break;
        // 2024 as before the payment, and 2025 as the carry-over left it, for the next work.
        ASSERT_TRUE(bank::CancelMovement(movement));
        ASSERT_EQ(Dues("2024"), before);
        if (work == Work::Deleted) ASSERT_NO_FATAL_FAILURE(MakeYear("2025", true));
        else ASSERT_TRUE(UseYear("2025"));
        ASSERT_TRUE(schedule::CarryOverOpenDues());
        ASSERT_EQ(Dues("2025"), carried);
    }
}

// The other order: 2024's payment of the difference carried into 2025, at another workstation, is under
// way (held in its commit) when this one deletes 2025: the deletion is refused, since 2025 is in use there,
// and the payment lands in both years; deleted afterwards, 2025 goes.
TEST_P(CarriedDuesRestored, ADeletionOfTheNextYearMeetingAPaymentUnderWayIsRefusedAndThePaymentLandsInBoth) {
    ASSERT_NO_FATAL_FAILURE(ListCompany());
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    const schedule::Payment payment = Listed("00000002", 220, "28/12/2024");
    maintenance::DeletionOutcome deleted = maintenance::DeletionOutcome::NotFound;
    const testsupport::Meeting met = testsupport::MeetOtherSave(
        testsupport::OtherSave::HeldInItsCommit,
        [&] {
            EXPECT_TRUE(UseYear("2024"));
            EXPECT_EQ(Register(payment), "00000002");
        },
        [&] { deleted = DeleteYear("2025"); });
    EXPECT_EQ(deleted, maintenance::DeletionOutcome::InUse);
    EXPECT_EQ(met.otherTold, std::vector<std::string>{});
    EXPECT_EQ(Dues("2024").at("00000002"), PaidDue(220, "20250115", "20241228", "00000002", "00000001"));
    EXPECT_EQ(Dues("2025"), Books{});
    EXPECT_EQ(DeleteYear("2025"), maintenance::DeletionOutcome::YearDeleted);
    EXPECT_FALSE(isam::VmxExists(core::CompanyYearPath("2025", "AB", "ct")));
}

// The carry-over into 2025 and another workstation's deletion of 2024, each at the moment that matters to
// the other: the carry-over has found 2024 and waits for its counters (held there, as a rebuild of them
// holds them) when the deletion comes, which is refused, 2024 being in use here, and the carry-over lands;
// or the deletion holds 2024 when the carry-over looks for it, which waits, then tells that the year before
// is not there and carries nothing.
TEST_P(CarriedDuesRestored, ACarryOverAndTheDeletionOfTheYearBeforeMeetingOneOfThemIsRefused) {
    ASSERT_NO_FATAL_FAILURE(ListCompany());
    for (const bool carryOverFirst : {true, false}) {
        SCOPED_TRACE(carryOverFirst ? "the carry-over first" : "the deletion first");
        const char *held = carryOverFirst ? "pr" : "ct";
        ASSERT_TRUE(UseYear("2025"));
        testsupport::ChildProcess other([&](const testsupport::Channel &ch) {
            std::int32_t hold = 0;
            if (!AsAnotherWorkstation() ||
                isam::VmxHoldExclusive({core::CompanyYearPath("2024", "AB", held)}, hold) != 0)
                ::_exit(3);
            ch.Send('h');
            ch.Receive();
            isam::VmxReleaseExclusive(hold);
            ch.Send(DeleteYear("2024") == maintenance::DeletionOutcome::YearDeleted ? 'y' : 'n');
        });
        ASSERT_EQ(other.Receive(), 'h');
        int deleted = 0;
        const auto wait = [&] {
            if (!deleted) {
                other.Send('g');
                deleted = other.Receive();
            }
            return true;
        };
        isam::VmxSetWaitCallback(wait);
        core::SetLockWaitHook([&](std::string_view) { return wait(); });
        messages.clear();
        const bool carried = schedule::CarryOverOpenDues();
        isam::VmxSetWaitCallback(nullptr);
        core::SetLockWaitHook(nullptr);
        EXPECT_EQ(other.WaitExit(), 0);
        EXPECT_EQ(deleted, carryOverFirst ? 'n' : 'y');
        EXPECT_EQ(carried, carryOverFirst);
        EXPECT_EQ(messages.texts(), carryOverFirst ? std::vector<std::string>{}
                                                   : std::vector<std::string>{"Archivi anno precedente non presenti"});
        EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(1220, "20241220", "2024/00000001")}}));
        EXPECT_EQ(core::CarriedLinkHolds("AB", "2025"), carryOverFirst);
    }
}

// 2024 carried into 2025, carried on into 2026: a work of 2024 refused for what 2026 did to its copy
// names 2024 as the year to repeat it in.
TEST_P(CarriedDues, ARefusalInTheThirdYearNamesTheYearOfTheWork) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_NO_FATAL_FAILURE(MakeYear("2026", true));
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    ASSERT_TRUE(Change("00000001", 200, "31/01/2025"));
    ASSERT_TRUE(UseYear("2024"));
    const Books books = Everything();
    messages.clear();
    EXPECT_FALSE(bank::CancelMovement("00000001"));
    EXPECT_EQ(messages.texts(),
              std::vector<std::string>{"Annullamento non eseguito: la scadenza di 220,00 del 15/01/2025 della fattura " +
                                       std::string(side().shown) +
                                       " del 10/12/2024, riportata nel 2026, è stata modificata nel 2026 e ora è di "
                                       "200,00 del 31/01/2025: riportarla com'era nel 2026 prima di ripetere "
                                       "l'operazione nel 2024; non è stato modificato nulla"});
    EXPECT_EQ(Everything(), books);
}

// 2024 carried into 2025, carried on into 2026: the payment in 2026 of a carried due that 2025 paid
// meanwhile (its copy taken out of 2026) is told that 2025 paid it, when and by which movement.
TEST_P(CarriedDues, ACopyTakenOutByThePaymentOfItsDueIsToldPaid) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_NO_FATAL_FAILURE(MakeYear("2026", true));
    ASSERT_TRUE(schedule::CarryOverOpenDues());
    const schedule::Payment listed = Listed("00000001", 220, "20/01/2026");
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_EQ(Register(Listed("00000001", 220, "20/01/2025")), "00000001");
    ASSERT_EQ(Dues("2026"), Books{});
    ASSERT_TRUE(UseYear("2026"));
    messages.clear();
    EXPECT_EQ(Register(listed), "");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"La scadenza di 220,00 del 15/01/2025 della fattura " +
                                                         std::string(side().shown) +
                                                         " del 10/12/2024, riportata dal 2025, è stata pagata nel 2025 "
                                                         "il 20/01/2025 con il movimento 00000001: non è stato "
                                                         "registrato nulla"});
}

// The customer's extension recorded in 2025 first, then the same one in 2024: 2025 holds the due as
// 2024 leaves it, and the change lands in 2024; another value is refused as before.
TEST_P(CarriedDues, TheSameChangeInBothYearsLands) {
    ASSERT_NO_FATAL_FAILURE(DecemberPaymentCarried());
    ASSERT_TRUE(UseYear("2025"));
    ASSERT_TRUE(Change("00000001", 220, "28/02/2025"));
    ASSERT_TRUE(UseYear("2024"));
    messages.clear();
    EXPECT_FALSE(Change("00000002", 220, "31/03/2025"));
    EXPECT_EQ(messages.texts().size(), 1u);
    messages.clear();
    EXPECT_TRUE(Change("00000002", 220, "28/02/2025"));
    EXPECT_EQ(core::State().ArchiveStatus, 0);
    EXPECT_EQ(Dues("2024"), (Books{{"00000001", PaidDue(1220, "20241220", "20241220", "00000001")},
                                   {"00000002", Due(220, "20250228", "00000001")}}));
    EXPECT_EQ(Dues("2025"), (Books{{"00000001", Due(220, "20250228", "2024/00000002")}}));
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

INSTANTIATE_TEST_SUITE_P(BothSides, CarriedDues, testing::Values(kCustomers, kSuppliers),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(BothSides, CarriedDuesRestored, testing::Values(kCustomers, kSuppliers),
                         [](const auto &info) { return std::string(info.param.name); });
INSTANTIATE_TEST_SUITE_P(BothSides, CarriedDuesMeeting, testing::Values(kCustomers, kSuppliers),
                         [](const auto &info) { return std::string(info.param.name); });

}  // namespace
