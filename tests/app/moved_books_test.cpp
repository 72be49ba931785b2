// A company's books moved to another data folder by the backup of its company year: the backup in one
// folder, the restore into a new one (whose registry does not list the company), and "Nuova azienda" with
// the company's name, each through its window. The books come back with every number as it was, and the
// next invoice takes the registration number after the last. And what a deleted company leaves under its
// code (its budget, its entry defaults) is no books: no new company is asked to take it up or given it.
#include "app/program.h"
#include "isam/datafile.h"
#include "isam/faults.h"
#include "company/choice.h"
#include "company/company.h"
#include "company/companydata.h"
#include "company/registry.h"
#include "core/archives.h"
#include "core/message.h"
#include "core/records.h"
#include "core/state.h"
#include "core/counters.h"
#include "bank/bank.h"
#include "maintenance/backup.h"
#include "maintenance/deletion.h"
#include "maintenance/operations.h"
#include "maintenance/forms/backupforms.h"
#include "company/progress.h"
#include "registrations/purchase.h"
#include "registrations/sales.h"
#include "schedule/dueentry.h"
#include "reports/reports.h"
#include "shell/forms.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "core/restorenote.h"
#include "maintenance/duplicate.h"
#include "masterdata/vatcodes.h"
#include "office/agenda.h"
#include "company/settings.h"
#include "shell/installation.h"
#include "shell/register.h"
#include "child_process.h"
#include "open_elsewhere.h"
#include "open_window.h"
#include "other_workstation.h"
#include "support.h"

#include <sqlite3.h>
#include <sys/stat.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "moved_books.h"

namespace {

using namespace movedbooks;

TEST_F(MovedBooks, ACompanyYearRestoredIntoAnotherFolderIsTakenUpByNuovaAziendaWithEveryNumberKept) {
    // Folder one: Rossi Srl (code AD) keeps its books of the year and backs them up as "Backup archivi"
    // proposes, the company and year alone.
    ASSERT_NO_FATAL_FAILURE(Install(one));
    core::CompanyRecord rossi;
    rossi.Name = "Rossi Srl";
    rossi.City = "Torino";
    ASSERT_EQ(company::CreateCompany(rossi, kYear), company::DataChange::Saved);
    ASSERT_NO_FATAL_FAILURE(Choose("Rossi Srl"));
    ASSERT_EQ(core::State().CompanyCode, "AD");
    ASSERT_NO_FATAL_FAILURE(KeepBooks());
    QWidget *back1 = testsupport::OpenAsTheMenuDoes<QWidget>("BACK1");
    TypeInto(Child(back1, "Dir1"), QString::fromStdString(zips));
    Click(back1, "command1");
    ASSERT_EQ(messages.texts(), std::vector<std::string>{"Operazione effettuata"});
    shell::CloseAllForms();
    const std::string zip = zips + "Backup archivi Rossi Srl " + kYear + ".zip";
    ASSERT_TRUE(std::filesystem::exists(zip));
    std::map<std::string, std::map<std::string, isam::Record>> books;
    for (const char *archive : {"pr", "si", "ct", "iv"}) books[archive] = Contents(one + kYear + "AD" + archive);
    ASSERT_EQ(books["pr"].size(), 61u);

    // Folder two, a new installation: the restore puts the books back and says that no company lists them.
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Install(two));
    QWidget *back2 = testsupport::OpenAsTheMenuDoes<QWidget>("BACK2");
    TypeInto(Child(back2, "text1"), QString::fromStdString(zip));
    messages.answer(core::kResultYes);
    Click(back2, "Command2");
    const std::vector<Message> restored{
        {"Gli archivi saranno sostituiti con quelli di backup. Confermare l'operazione?", 292, "Attenzione"},
        {"Ripristino effettuato", 64, ""},
        {UnlistedText("AD", "anno 2026"), 64, "Attenzione"}};
    EXPECT_EQ(messages.messages(), restored);
    EXPECT_TRUE(company::CompanyNames() == (std::vector<std::string>{"Azienda AAAAAAAAA", "Azienda di prova"}));

    // "Nuova azienda" with its name and year: asked once, answered Sì.
    messages.clear();
    QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
    TypeInto(Child(apriaz, "text1"), "Rossi Srl");
    TypeInto(Child(apriaz, "text3"), "Torino");
    TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
    messages.answer(core::kResultYes);
    Click(apriaz, "command1");
    ASSERT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(messages.messages()[0].text.rfind("Con il codice azienda AD esistono già gli archivi dell'anno 2026", 0),
              0u)
        << messages.messages()[0].text;
    EXPECT_EQ(shell::OpenForm("APRIAZ"), nullptr);

    // Every counter, the VAT balances, the year record and the registrations as they were backed up.
    for (const auto &[archive, records] : books)
        EXPECT_TRUE(Contents(two + kYear + "AD" + archive) == records) << archive;

    // The next invoice, typed in the sales invoice window, takes the number after the last.
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Choose("Rossi Srl"));
    ASSERT_EQ(core::State().CompanyCode, "AD");
    ASSERT_NO_FATAL_FAILURE(ExpectNextInvoiceAfterTheLast(books["iv"]));
}


// The moved company's confirmation. Bar Sport Snc has the first code of its folder, AD, as Ferramenta Rossi
// Srl has in its own: the restore of Ferramenta's backup names Bar Sport before anything of it is replaced,
// and "No" replaces nothing; Bar Sport's own backup is restored after one confirmation.
TEST_F(MovedBooks, ARestoreNamesEveryListedCompanyWhoseArchivesItWouldWriteBeforeReplacingAnything) {
    const auto ferramenta = FerramentaBackups();
    const std::string asked = "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il "
                              "codice di questa azienda dell'elenco aziende:\n- Bar Sport Snc (codice AD): ";
    const std::string moveQuestion = "Gli archivi di Bar Sport Snc non sono stati modificati.\nRipristinare il backup "
                                     "con un altro codice azienda, lasciando come sono gli archivi di Bar Sport Snc?";
    struct Case {
        const char *barSportYear;
        const char *named;   // what the confirmation says of Bar Sport's archives
    };
    const Case cases[] = {
        {"2026", "archivi dell'anno 2026 sostituiti; beni ammortizzabili sostituiti; dati proposti nelle registrazioni "
                 "aggiunti"},
        // No year in common: the company's own archives travel in every company year's backup.
        {"2025", "beni ammortizzabili sostituiti; archivi dell'anno 2026 aggiunti; dati proposti nelle registrazioni "
                 "aggiunti"},
    };
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.barSportYear);
        two = dir.path() + "due" + std::to_string(++n) + "/";
        std::filesystem::create_directories(two);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(Install(two));
        ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", c.barSportYear));
        ASSERT_EQ(core::State().CompanyCode, "AD");
        ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Macchina caffe", 5000));
        const auto before = Files(two);
        Restore(ferramenta.at(kYear), {core::kResultNo, core::kResultNo});
        EXPECT_EQ(messages.messages(),
                  (std::vector<Message>{{asked + c.named + "\nConfermare l'operazione?", 292, "Attenzione"},
                                        {moveQuestion, 292, "Attenzione"}}));
        EXPECT_TRUE(Files(two) == before);
    }

    // Bar Sport's own backup: named once, and restored.
    messages.clear();
    const std::string own = BackUp("Bar Sport Snc", "2025");
    Restore(own, {core::kResultYes});
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{asked +
                                         "archivi dell'anno 2025 sostituiti; beni ammortizzabili sostituiti\n"
                                         "Confermare l'operazione?",
                                     292, "Attenzione"},
                                    {"Ripristino effettuato", 64, ""}}));
}

// Ferramenta's two years come into a folder whose first company, Bar Sport Snc, has Ferramenta's code AD:
// the first year under a free code, taken up by "Nuova azienda", the second chosen into Ferramenta. Every
// record, counter and balance is kept, the next invoice and movement are numbered after the last, and
// nothing of Bar Sport changes.
TEST_F(MovedBooks, ABackupWhoseCodeIsAnotherCompanysComesInUnderAnotherCodeWithEveryNumberKept) {
    const auto ferramenta = FerramentaBackups();
    const auto books2025 = Books(one, "AD", "2025"), books2026 = Books(one, "AD", kYear);
    ASSERT_EQ(books2026.at("ba").size(), 1u);

    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", kYear));
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Macchina caffe", 5000));
    const std::map<std::string, std::string> barSport = FilesOf(two, "AD");
    ASSERT_FALSE(barSport.empty());

    // 2026: not over Bar Sport; under the free code, AE, which no company holds (the companies of the
    // installation, whose 2026 holds no registration, are offered too).
    std::vector<std::string> choices;
    ChooseInBack3(0, choices);
    Restore(ferramenta.at(kYear), {core::kResultNo, core::kResultYes});
    EXPECT_EQ(choices, (std::vector<std::string>{
                           "Una nuova azienda, con il codice libero AE",
                           "Azienda di prova (codice AB), anno 2026 senza registrazioni: sarà sostituito",
                           "Azienda AAAAAAAAA (codice AC), anno 2026 senza registrazioni: sarà sostituito"}));
    ASSERT_EQ(messages.texts().size(), 4u) << messages.texts().back();
    EXPECT_EQ(messages.texts()[2], "Ripristino effettuato");
    EXPECT_EQ(messages.texts()[3], UnlistedText("AE", "anno 2026"));
    messages.clear();
    QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
    TypeInto(Child(apriaz, "text1"), "Ferramenta Rossi Srl");
    TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
    messages.answer(core::kResultYes);
    Click(apriaz, "command1");
    ASSERT_EQ(messages.texts().size(), 1u);
    EXPECT_EQ(messages.texts()[0].rfind("Con il codice azienda AE esistono già gli archivi dell'anno 2026", 0), 0u);

    // 2025: Ferramenta is chosen by the keyboard among the codes that hold no 2025, then named.
    ChooseInBack3(3, choices);
    Restore(ferramenta.at("2025"), {core::kResultNo, core::kResultYes, core::kResultYes});
    EXPECT_EQ(choices, (std::vector<std::string>{"Una nuova azienda, con il codice libero AF", "Azienda di prova (codice AB)",
                                                 "Azienda AAAAAAAAA (codice AC)", "Ferramenta Rossi Srl (codice AE)"}));
    ASSERT_EQ(messages.messages().size(), 4u) << messages.texts().back();
    EXPECT_EQ(messages.messages()[2],
              (Message{"Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di "
                       "questa azienda dell'elenco aziende:\n- Ferramenta Rossi Srl (codice AE): beni ammortizzabili e "
                       "dati proposti nelle registrazioni sostituiti; archivi dell'anno 2025 aggiunti\nConfermare "
                       "l'operazione?",
                       292, "Attenzione"}));
    EXPECT_EQ(messages.texts()[3], "Ripristino effettuato");

    // Both years of Ferramenta as they were, Bar Sport as it was.
    EXPECT_TRUE(Books(two, "AE", "2025") == books2025);
    EXPECT_TRUE(Books(two, "AE", kYear) == books2026);
    for (const auto &[name, bytes] : barSport) EXPECT_TRUE(Files(two).at(name) == bytes) << name;

    // The next invoice and the next movement of Ferramenta's 2026 follow the last.
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Choose("Ferramenta Rossi Srl", kYear));
    ASSERT_EQ(core::State().CompanyCode, "AE");
    ASSERT_NO_FATAL_FAILURE(ExpectNextInvoiceAfterTheLast(books2026.at("iv")));
    core::CounterRecord mcc;
    ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "mcc", mcc), 0);
    const auto movement = bank::RegisterBankMovement(std::string("99999"), "21/03/" + kYear, "Prelievo", 0, 50);
    ASSERT_EQ(movement.outcome, bank::Outcome::Done);
    char expected[16];
    std::snprintf(expected, sizeof expected, "%08d", static_cast<int>(mcc.Value + 1));
    EXPECT_EQ(movement.numbers, std::vector<std::string>{expected});
    core::CounterRecord dues;
    ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "scaclird", dues), 0);
    schedule::ScheduleEntry due;
    due.partyName = "ROSSI MARIO";
    due.customerInvoiceNumber = 3;
    due.invoiceDate = "15/03/" + kYear;
    due.amount = 122;
    due.dueDate = "15/04/" + kYear;
    const auto stored = schedule::RegisterScheduleEntry(due);
    ASSERT_TRUE(stored.stored);
    std::snprintf(expected, sizeof expected, "%08d", static_cast<int>(dues.Value + 1));
    EXPECT_EQ(stored.key, expected);
    core::CounterRecord protocol;
    ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "prot1", protocol), 0);
    EXPECT_EQ(registrations::ProposeProtocol(), std::to_string(protocol.Value + 1));
}

// "Nuova azienda" made first, its books restored after: Ferramenta Rossi Srl (AE) is made in a folder whose
// Bar Sport Snc has Ferramenta's code AD, before Ferramenta's 2026 comes. Put under the free code, the books
// are told with the road to take, not "Nuova azienda" alone (which refuses a name that is listed); taken,
// that road offers Ferramenta, whose 2026 holds no registration (Azienda di prova, whose 2026 holds one, is
// not offered), names what it replaces, and gives Ferramenta its books whole.
TEST_F(MovedBooks, ACompanyMadeBeforeItsBooksAreRestoredTakesThemByTheRoadTheWordsName) {
    const auto ferramenta = FerramentaBackups();
    const auto books2026 = Books(one, "AD", kYear);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Scrivania", 300));   // Azienda di prova's
    ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", kYear));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Ferramenta Rossi Srl", kYear));
    ASSERT_EQ(core::State().CompanyCode, "AE");

    // Under the free code, chosen first in the list.
    std::vector<std::string> choices;
    ChooseInBack3(0, choices);
    Restore(ferramenta.at(kYear), {core::kResultNo, core::kResultYes});
    const std::string ferramentaOffered = "Ferramenta Rossi Srl (codice AE), anno 2026 senza registrazioni: sarà sostituito";
    EXPECT_EQ(choices, (std::vector<std::string>{
                           "Una nuova azienda, con il codice libero AF",
                           "Azienda AAAAAAAAA (codice AC), anno 2026 senza registrazioni: sarà sostituito",
                           ferramentaOffered}));
    ASSERT_EQ(messages.texts().size(), 4u) << messages.texts().back();
    EXPECT_EQ(messages.texts()[3], UnlistedText("AF", "anno 2026"));

    // "Nuova azienda" with Ferramenta's name is refused, as the words say.
    messages.clear();
    QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
    TypeInto(Child(apriaz, "text1"), "Ferramenta Rossi Srl");
    TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
    Click(apriaz, "command1");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Archivi già creati"});
    shell::CloseAllForms();

    // The road the words name: the backup restored again, No, Sì, and Ferramenta chosen; what it replaces
    // is named, and confirmed.
    ChooseInBack3(2, choices);
    Restore(ferramenta.at(kYear), {core::kResultNo, core::kResultYes, core::kResultYes});
    EXPECT_EQ(choices, (std::vector<std::string>{
                           "Una nuova azienda, con il codice libero AG",
                           "Azienda AAAAAAAAA (codice AC), anno 2026 senza registrazioni: sarà sostituito",
                           ferramentaOffered}));
    ASSERT_EQ(messages.messages().size(), 4u) << messages.texts().back();
    EXPECT_EQ(messages.messages()[2],
              (Message{"Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con il codice di "
                       "questa azienda dell'elenco aziende:\n- Ferramenta Rossi Srl (codice AE): archivi dell'anno 2026 "
                       "sostituiti; beni ammortizzabili sostituiti; dati proposti nelle registrazioni aggiunti\n"
                       "Confermare l'operazione?",
                       292, "Attenzione"}));
    EXPECT_EQ(messages.texts()[3], "Ripristino effettuato");
    EXPECT_TRUE(Books(two, "AE", kYear) == books2026);
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Choose("Ferramenta Rossi Srl", kYear));
    EXPECT_EQ(core::State().CompanyCode, "AE");
}

// Into a code that no company lists, the confirmation names what stands there and would be replaced: the
// year's archives, the fixed assets and the entry defaults. Ferramenta's 2026 put back under its own code
// AD, which no company of the new folder lists, and restored again: named, and "No" to both questions
// changes nothing.
TEST_F(MovedBooks, IntoACodeNoCompanyListsTheConfirmationNamesAllItWouldReplace) {
    const auto ferramenta = FerramentaBackups();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Install(two));
    Restore(ferramenta.at(kYear), {core::kResultYes});
    ASSERT_EQ(messages.texts().size(), 3u);
    ASSERT_EQ(messages.texts()[2], UnlistedText("AD", "anno 2026"));
    const auto before = Files(two);

    Restore(ferramenta.at(kYear), {core::kResultNo, core::kResultNo});
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{
                  {"Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con un codice che "
                   "nessuna azienda dell'elenco aziende ha, sotto il quale esistono già archivi:\n- codice AD: archivi "
                   "dell'anno 2026 sostituiti; beni ammortizzabili e dati proposti nelle registrazioni sostituiti\n"
                   "Confermare l'operazione?",
                   292, "Attenzione"},
                  {"Gli archivi con il codice azienda AD non sono stati modificati.\nRipristinare il backup con un altro "
                   "codice azienda, lasciando come sono gli archivi con il codice azienda AD?",
                   292, "Attenzione"}}));
    EXPECT_TRUE(Files(two) == before);
}

// Verdi Srl (code AD) with a budget and the entry defaults of its invoices, deleted with its only year
// through "Cancellazione archivi": the budget and the entry defaults stay in the folder, as the deletion
// leaves them.
class DeletedCompany : public MovedBooks {
protected:
    void SetUp() override {
        MovedBooks::SetUp();
        ASSERT_NO_FATAL_FAILURE(Install(one));
        core::CompanyRecord verdi;
        verdi.Name = "Verdi Srl";
        ASSERT_EQ(company::CreateCompany(verdi, kYear), company::DataChange::Saved);
        ASSERT_NO_FATAL_FAILURE(Choose("Verdi Srl"));
        ASSERT_EQ(core::State().CompanyCode, "AD");
        ASSERT_NO_FATAL_FAILURE(KeepBooks());
        reports::BudgetMonths january{};
        january[0] = 12345;
        ASSERT_TRUE(reports::SaveBudget("00052", reports::LoadBudget("00052"), january));
        ASSERT_FALSE(Contents(one + "ADnx").empty());
        ASSERT_FALSE(Contents(one + kYear + "ADbp").empty());
        ASSERT_NO_FATAL_FAILURE(Choose("Azienda di prova"));

        QWidget *cancella = testsupport::OpenAsTheMenuDoes<QWidget>("cancella");
        auto *companies = Child<QComboBox>(cancella, "Combo1");
        companies->setCurrentIndex(companies->findText("Verdi Srl"));
        auto *years = Child<QComboBox>(cancella, "combo2");
        years->setCurrentIndex(years->findText(QString::fromStdString(kYear)));
        messages.answer(core::kResultYes);
        messages.answer(core::kResultYes);
        Click(cancella, "command1");
        ASSERT_EQ(messages.texts(), (std::vector<std::string>{"Confermare la cancellazione ?",
                                                              "Riconfermare la cancellazione. I dati saranno "
                                                              "completamente persi."}));
        ASSERT_EQ(shell::OpenForm("cancella"), nullptr);
        ASSERT_FALSE(std::filesystem::exists(one + kYear + "ADct.ISD"));
        ASSERT_FALSE(Contents(one + "ADnx").empty());
        ASSERT_FALSE(Contents(one + kYear + "ADbp").empty());
        messages.clear();
    }

    // "Nuova azienda" for the year through its window, every message answered Sì; the code it took.
    std::string NewCompany(const QString &name) {
        QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
        TypeInto(Child(apriaz, "text1"), name);
        TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
        messages.answer(core::kResultYes);
        Click(apriaz, "command1");
        EXPECT_EQ(shell::OpenForm("APRIAZ"), nullptr);
        core::CompanyRecord slot;
        return core::ArchiveGet(core::State().hCompanies, 1, isam::kReadKey, name.toStdString(), slot) == 0
                   ? core::State().PrimaryKeyOut
                   : std::string();
    }
};

// A never-used slot comes first, and then the deleted company's code, with nothing of it: no question
// about archives standing, and the company's budget and entry defaults empty.
TEST_F(DeletedCompany, ItsBudgetAndEntryDefaultsAreNoBooksAndGoToNoNewCompany) {
    EXPECT_EQ(NewCompany("Bianchi Srl"), "AE");
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;

    // No never-used slot left: the deleted company's code is the first free one.
    auto &s = core::State();
    core::CompanyRecord slot;
    for (const std::string &code : company::SlotKeys())
        if (core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, code, slot) == 0 && slot.SlotUsed == 0) {
            slot.SlotUsed = 1;
            ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, code, slot, isam::kPutRewrite), 0);
        }
    EXPECT_EQ(NewCompany("Neri Srl"), "AD");
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_TRUE(Contents(one + "ADnx").empty());
    EXPECT_TRUE(Contents(one + kYear + "ADbp").empty());
    ASSERT_NO_FATAL_FAILURE(Choose("Neri Srl"));
    EXPECT_EQ(reports::LoadBudget("00052"), reports::BudgetMonths{});
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
}


// The free code the choice offered is given to a new company at another workstation while the user
// chooses: the restore says so and writes nothing under it.
TEST_F(MovedBooks, AFreeCodeTakenMeanwhileByAnotherWorkstationReceivesNothing) {
    const auto ferramenta = FerramentaBackups();
    messages.clear();
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", kYear));
    std::map<std::string, isam::Record> altra;
    OnModalForm("BACK3", [&](QWidget *back3) {
        core::CompanyRecord other;
        other.Name = "Altra Srl";
        ASSERT_EQ(company::CreateCompany(other, "2025"), company::DataChange::Saved);
        altra = Contents(two + "2025AEct");
        ASSERT_FALSE(altra.empty());
        QTest::keyClick(Child<QListWidget>(back3, "List1"), Qt::Key_Return);
    });
    const auto before = Files(two);
    Restore(ferramenta.at("2025"), {core::kResultNo, core::kResultYes});
    ASSERT_EQ(messages.texts().size(), 3u);
    EXPECT_EQ(messages.texts()[2], "Il codice azienda AE è stato assegnato nel frattempo a un'altra azienda da "
                                   "un'altra postazione: il ripristino non è stato effettuato.");
    EXPECT_TRUE(Contents(two + "2025AEct") == altra);
    EXPECT_TRUE(Contents(two + "AEba").empty());
    EXPECT_TRUE(Contents(two + "2025ADct").empty());
    EXPECT_FALSE(before.count("2025AEct.ISD"));
}


// The restore there holds AE right after its last check; "Nuova azienda" here waits for it (its window
// after a while), finds Ferramenta's books under AE once they stand, and takes AF, telling so.
TEST_F(HeldCodes, NuovaAziendaWaitsForARestoreHoldingTheFreeCodeAndTakesTheNextOne) {
    ASSERT_NO_FATAL_FAILURE(BarSportFolder("due"));
    int turns = 0;
    const auto there = RestoreThereHeld(ferramenta, turns);
    NuovaAzienda("Altra Srl");
    EXPECT_GT(turns, 0);
    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Con il codice azienda AE esistono archivi di un'azienda che non è nell'elenco "
                                     "aziende: sono stati lasciati come sono, e la nuova azienda ha il codice AF.",
                                     64, "Attenzione"}}));
    EXPECT_EQ(there->Told(), (std::vector<std::string>{"Ripristino effettuato", UnlistedText("AE", "anno 2025")}));
    EXPECT_TRUE(Books(two, "AE", "2025") == ferramentaBooks);
    EXPECT_EQ(Listed("AE"), "");
    EXPECT_EQ(Listed("AF"), "Altra Srl");
    ExpectNewCompany(two, "AF", "2025");
    EXPECT_TRUE(FilesOf(two, "AD") == barSport);
}

// "Nuova azienda" there holds AE while it makes the archives, stopped after the fifth; the restore here,
// AE chosen before, waits for it and is refused in words that say why, writing nothing.
TEST_F(HeldCodes, ARestoreWaitsForNuovaAziendaHoldingTheFreeCodeAndIsRefusedWithWords) {
    ASSERT_NO_FATAL_FAILURE(BarSportFolder("due"));
    const auto there = NuovaAziendaThere(true);
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    int turns = 0;
    RestoreUnderTheFreeCode(ferramenta, [&] {
        there->Say('S');
        ASSERT_TRUE(there->Heard('H'));
        LetGoOnOnTheFirstWait(*there, turns);
    });
    EXPECT_GT(turns, 0);
    ASSERT_EQ(messages.texts().size(), 3u) << messages.texts().back();
    EXPECT_EQ(messages.messages()[2], (Message{"Il codice azienda AE è stato assegnato nel frattempo a un'altra azienda "
                                               "da un'altra postazione: il ripristino non è stato effettuato.",
                                               48, "Attenzione"}));
    EXPECT_EQ(there->Told(), std::vector<std::string>{});
    EXPECT_EQ(Listed("AE"), "Altra Srl");
    ExpectNewCompany(two, "AE", "2025");
    EXPECT_TRUE(FilesOf(two, "AD") == barSport);
    EXPECT_FALSE(std::filesystem::exists(two + "2025ADct.ISD"));
    EXPECT_FALSE(std::filesystem::exists(two + "AFba.ISD"));
}

// "Nuova azienda" at two workstations at once, the same first year: what the one there has made of AE
// so far is no books to be offered here; the one here waits for AE, finds it listed, and takes AF,
// telling nothing. Both companies have every archive.
TEST_F(HeldCodes, TwoNewCompaniesAtOnceTakeTwoCodesAndTheOneHereIsNotOfferedTheOtherOnesArchives) {
    ASSERT_NO_FATAL_FAILURE(BarSportFolder("due"));
    const auto there = NuovaAziendaThere(false);
    ASSERT_TRUE(there->Heard('H'));
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    int turns = 0;
    LetGoOnOnTheFirstWait(*there, turns);
    NuovaAzienda("Bianchi Srl");
    EXPECT_GT(turns, 0);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(there->Told(), std::vector<std::string>{});
    EXPECT_EQ(Listed("AE"), "Altra Srl");
    EXPECT_EQ(Listed("AF"), "Bianchi Srl");
    ExpectNewCompany(two, "AE", "2025");
    ExpectNewCompany(two, "AF", "2025");
}

// The books no company lists under AE, chosen as the target in BACK3, are taken up just after by "Nuova
// azienda" at another workstation, which holds AE while it lists them: the restore waits for it and then
// finds the code given to a company, and says so, writing nothing.
TEST_F(HeldCodes, ATargetChangedWhileTheRestoreWaitsForItsCodeIsRefusedWithWords) {
    ASSERT_NO_FATAL_FAILURE(BarSportFolder("due"));
    ASSERT_TRUE(Open(two));
    ASSERT_TRUE(company::CreateCompanyYearArchives("AE", kYear).empty());
    const auto unlisted = FilesOf(two, "AE");
    isam::VmxCloseAll();
    testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
        if (w.Receive() != 'S' || !Open(two)) ::_exit(3);
        core::SetMessageAnswerer([](const std::string &, int, const std::string &) { return core::kResultYes; });
        company::SetProgressDisplay({[&w](int) {
                                         w.Send('H');
                                         w.Receive();
                                     },
                                     {}, {}});
        core::CompanyRecord altra;
        altra.Name = "Altra Srl";
        if (company::CreateCompany(altra, kYear) != company::DataChange::Saved) ::_exit(5);
    });
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    int turns = 0;
    OnModalForm("BACK3", [&](QWidget *back3) {
        auto *list = Child<QListWidget>(back3, "List1");
        ASSERT_EQ(list->item(list->count() - 1)->text().toStdString(), "Archivi non in elenco con codice AE, anno 2026");
        list->setCurrentRow(list->count() - 1);
        there.Say('S');
        ASSERT_TRUE(there.Heard('H'));
        LetGoOnOnTheFirstWait(there, turns);
        QTest::keyClick(list, Qt::Key_Return);
    });
    Restore(ferramenta, {core::kResultNo, core::kResultYes, core::kResultYes});
    EXPECT_GT(turns, 0);
    ASSERT_EQ(messages.texts().size(), 4u) << messages.texts().back();
    EXPECT_EQ(messages.texts()[2], "Gli archivi saranno sostituiti con quelli di backup.\nIl backup contiene archivi con "
                                   "un codice che nessuna azienda dell'elenco aziende ha, sotto il quale esistono già "
                                   "archivi:\n- codice AE: beni ammortizzabili sostituiti; archivi dell'anno 2025 "
                                   "aggiunti; dati proposti nelle registrazioni aggiunti\nConfermare l'operazione?");
    EXPECT_EQ(messages.messages()[3], (Message{"Il codice azienda AE è stato assegnato nel frattempo a un'altra azienda "
                                               "da un'altra postazione: il ripristino non è stato effettuato.",
                                               48, "Attenzione"}));
    EXPECT_EQ(there.Told(), std::vector<std::string>{});
    EXPECT_EQ(Listed("AE"), "Altra Srl");
    EXPECT_TRUE(FilesOf(two, "AE") == unlisted);
    EXPECT_TRUE(FilesOf(two, "AD") == barSport);
}

// Two clients' backups of the same code restored at two workstations at once, in both orders, by both
// roads: as they are, into a folder where their code AD is free, and brought in under the free code AE
// where AD is Bar Sport's. The first to hold the free code puts its client's books there, every archive as
// backed up; the other waits for it and is refused in words that say why, its client's books nowhere in
// the folder.
TEST_F(HeldCodes, TwoRestoresUnderTheSameFreeCodeLeaveOneClientsBooksWholeAndRefuseTheOtherWithWords) {
    // Panificio Bianchi Snc, the other client, has the code AD in its own folder too.
    const std::string tre = dir.path() + "tre/";
    std::filesystem::create_directories(tre);
    ASSERT_NO_FATAL_FAILURE(Install(tre));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Panificio Bianchi Snc", "2025"));
    ASSERT_NO_FATAL_FAILURE(KeepBooks("2025"));
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Forno", 9000));
    const std::string panificio = BackUp("Panificio Bianchi Snc", "2025");
    const auto panificioBooks = Books(tre, "AD", "2025");
    ASSERT_FALSE(panificioBooks == ferramentaBooks);

    for (const bool asTheyAre : {true, false}) {
        SCOPED_TRACE(asTheyAre ? "as they are" : "under another code");
        const std::string code = asTheyAre ? "AD" : "AE";
        const std::string usedMeanwhile = "Il codice azienda " + code + " è stato usato nel frattempo da un'altra "
                                          "postazione per gli archivi di un'altra azienda: il ripristino non è stato "
                                          "effettuato.";
        const auto folder = [&](const std::string &name) {
            if (asTheyAre) FreshFolder(name + "a");
            else BarSportFolder(name);
        };
        const auto restoreHere = [&](const std::string &zip) {
            if (asTheyAre) Restore(zip, {core::kResultYes});
            else RestoreUnderTheFreeCode(zip);
        };
        const RestoreThere restoreThere = [asTheyAre](const std::string &zip, const maintenance::Progress &progress) {
            if (asTheyAre) maintenance::RunRestore(zip, false, progress);
            else RestoreThereUnderTheFreeCode(zip, progress);
        };
        const std::size_t asked = asTheyAre ? 1 : 2;   // the questions before the restore runs
        // Nothing else of the folder changes: the company listed under AD stays as it was, no other code.
        const auto othersAsTheyWere = [&] {
            if (!asTheyAre) {
                EXPECT_TRUE(FilesOf(two, "AD") == barSport);
            }
            EXPECT_TRUE(FilesOf(two, asTheyAre ? "AE" : "AF").empty());
        };

        // There first: it holds the code right after its check; the restore here waits for it.
        {
            SCOPED_TRACE("there first");
            ASSERT_NO_FATAL_FAILURE(folder("due1"));
            int turns = 0;
            const auto there = RestoreThereHeld(panificio, turns, restoreThere);
            restoreHere(ferramenta);
            core::SetLockWaitHook(nullptr);
            EXPECT_GT(turns, 0);
            ASSERT_EQ(messages.texts().size(), asked + 1) << messages.texts().back();
            EXPECT_EQ(messages.messages()[asked], (Message{usedMeanwhile, 48, "Attenzione"}));
            EXPECT_EQ(there->Told(), (std::vector<std::string>{"Ripristino effettuato", UnlistedText(code, "anno 2025")}));
            EXPECT_TRUE(Books(two, code, "2025") == panificioBooks);
            othersAsTheyWere();
        }
        // Here first: the restore here holds the code; the one there, which found it free, waits for it.
        {
            SCOPED_TRACE("here first");
            ASSERT_NO_FATAL_FAILURE(folder("due2"));
            testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
                if (!Open(two) || w.Receive() != 'G') ::_exit(3);
                core::SetLockWaitHook(TellTheFirstWait(w));
                restoreThere(panificio, {});
            });
            ASSERT_NO_FATAL_FAILURE(OpenHere());
            HoldAtTheFirstFile(there, 'W');
            restoreHere(ferramenta);
            maintenance::SetRestoreLimits({});
            ASSERT_EQ(messages.texts().size(), asked + 2) << messages.texts().back();
            EXPECT_EQ(messages.texts()[asked], "Ripristino effettuato");
            EXPECT_EQ(messages.texts()[asked + 1], UnlistedText(code, "anno 2025"));
            EXPECT_EQ(there.Told(), std::vector<std::string>{usedMeanwhile});
            EXPECT_TRUE(Books(two, code, "2025") == ferramentaBooks);
            othersAsTheyWere();
        }
    }
}

// One company's backup whose code AD is free here, restored as it is (the way of moving a company into a
// new folder) while "Nuova azienda" at another workstation takes the same free code, in both orders: the
// first to hold AD writes under it. The restore that comes second is refused in words, writing nothing;
// the new company that comes second takes the next code, and says so. The new company always has its own
// archives, and the client's books stand whole where "Ripristino effettuato" was told.
TEST_F(HeldCodes, ARestoreAsItIsAndNuovaAziendaAtAnotherWorkstationNeverShareTheFreeCode) {
    const Message confirmation{"Gli archivi saranno sostituiti con quelli di backup. Confermare l'operazione?", 292,
                               "Attenzione"};
    // "Nuova azienda" there first: held after its fifth archive, holding AD; the restore here, confirmed,
    // waits for it and finds AD given to the new company.
    {
        SCOPED_TRACE("Nuova azienda first");
        ASSERT_NO_FATAL_FAILURE(FreshFolder("nuova1"));
        ASSERT_NO_FATAL_FAILURE(RestoreWhileNuovaAziendaHoldsAD(ferramenta));
        EXPECT_EQ(messages.messages()[0], confirmation);
        EXPECT_EQ(WorkFiles(two), std::vector<std::string>{});
    }
    // The restore here first: held after its check, holding AD; "Nuova azienda" there waits for it, finds
    // the client's books under AD, and takes AE.
    {
        SCOPED_TRACE("restore first");
        ASSERT_NO_FATAL_FAILURE(FreshFolder("nuova2"));
        testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
            if (!Open(two) || w.Receive() != 'G') ::_exit(3);
            core::SetLockWaitHook(TellTheFirstWait(w));
            core::CompanyRecord altra;
            altra.Name = "Altra Srl";
            if (company::CreateCompany(altra, "2025") != company::DataChange::Saved) ::_exit(5);
        });
        ASSERT_NO_FATAL_FAILURE(OpenHere());
        HoldAtTheFirstFile(there, 'W');
        Restore(ferramenta, {core::kResultYes});
        maintenance::SetRestoreLimits({});
        EXPECT_EQ(messages.messages(), (std::vector<Message>{confirmation,
                                                             {"Ripristino effettuato", 64, ""},
                                                             {UnlistedText("AD", "anno 2025"), 64, "Attenzione"}}));
        EXPECT_EQ(there.Told(), std::vector<std::string>{"Con il codice azienda AD esistono archivi di un'azienda che "
                                                         "non è nell'elenco aziende: sono stati lasciati come sono, e "
                                                         "la nuova azienda ha il codice AE."});
        EXPECT_TRUE(Books(two, "AD", "2025") == ferramentaBooks);
        EXPECT_EQ(Listed("AD"), "");
        EXPECT_EQ(Listed("AE"), "Altra Srl");
        ExpectNewCompany(two, "AE", "2025");
    }
}

// The backup of the whole folder one (Azienda di prova, Azienda AAAAAAAAA and Ferramenta Rossi Srl under
// AD), restored without the company list into a new folder while "Nuova azienda" at another workstation
// holds AD, the first free code there: the restore, confirmed, waits for it and is refused in words once
// AD is the new company's, replacing nothing; the new company has its own archives.
TEST_F(HeldCodes, AWholeFolderRestoreWaitsForNuovaAziendaHoldingACodeOfItsBackupAndIsRefusedWithWords) {
    ASSERT_TRUE(Open(one));
    const std::string wholeFolder = WholeFolderBackup();

    ASSERT_NO_FATAL_FAILURE(FreshFolder("intera"));
    const auto before = Files(two);
    ASSERT_NO_FATAL_FAILURE(RestoreWhileNuovaAziendaHoldsAD(wholeFolder));
    // Nothing else of the folder was replaced.
    for (const auto &[name, bytes] : before)
        if (maintenance::CompanyCodeOf(name) != "AD" && name.rfind("dataz", 0) != 0) {
            EXPECT_TRUE(Files(two).at(name) == bytes) << name;
        }
}

// Ferramenta Rossi Srl made first in folder two with "Nuova azienda" (code AE, first year 2025, its customer
// and revenue account in the chart, no registration), beside Bar Sport Snc under the backup's code AD; its
// books restored into that year through BACK3 while the other workstation registers a sales invoice in it,
// in both orders. A registration told posted is never replaced: the restore is refused in words, and the
// invoice stands.
class YearWithoutRegistrations : public HeldCodes {
protected:
    void SetUp() override {
        HeldCodes::SetUp();
        ASSERT_NO_FATAL_FAILURE(FreshFolder("senza"));
        ASSERT_TRUE(Open(two));
        ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", "2025"));
        ASSERT_NO_FATAL_FAILURE(NewCompany("Ferramenta Rossi Srl", "2025"));
        ASSERT_EQ(core::State().CompanyCode, "AE");
        for (const auto &[code, name, kind] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"00051", "ROSSI MARIO", "c"}, {"00052", "RICAVI VENDITE", "cc"}}) {
            core::AccountRecord a;
            a.Description = name;
            a.Kind = kind;
            ASSERT_NO_FATAL_FAILURE(Put(core::State().hChartOfAccounts, code, a));
        }
        isam::VmxCloseAll();
    }

    // The other workstation at work in Ferramenta's 2025: false when it could not be chosen.
    bool WorkInFerramenta() {
        if (!Open(two)) return false;
        auto &s = core::State();
        for (std::int32_t *h : {&s.hCt, &s.hChartOfAccounts, &s.hProgressivi}) {
            core::ArchiveClose(*h);
            *h = 0;
        }
        if (!company::ChooseCompanyYear("Ferramenta Rossi Srl", "2025")) return false;
        company::OpenChosenYear();
        return true;
    }
    // A sales invoice to ROSSI MARIO registered there: whether it was told posted.
    static bool RegisterInvoice() {
        registrations::SalesDocument doc;
        doc.registrationDate = doc.documentDate = "20/03/2025";
        doc.number = "1";
        doc.customer = "ROSSI MARIO";
        doc.rows[0] = {"RICAVI VENDITE", "50,00", 50, "22", "11,00", 11};
        doc.totalText = "61,00";
        doc.total = 61;
        return registrations::PostSalesDocument(doc, {}).outcome == registrations::PostingOutcome::Posted;
    }
    // "Ripristino archivi" of Ferramenta's 2025 here into Ferramenta's year, chosen in BACK3 (`meanwhile`
    // runs as BACK3 shows) and confirmed.
    void RestoreIntoFerramenta(const std::function<void()> &meanwhile = {}) {
        OnModalForm("BACK3", [meanwhile](QWidget *back3) {
            auto *list = Child<QListWidget>(back3, "List1");
            const auto found = list->findItems("Ferramenta Rossi Srl (codice AE), anno 2025 senza registrazioni: sarà "
                                               "sostituito",
                                               Qt::MatchExactly);
            ASSERT_EQ(found.size(), 1);
            if (meanwhile) meanwhile();
            list->setCurrentItem(found[0]);
            QTest::keyClick(list, Qt::Key_Return);
        });
        Restore(ferramenta, {core::kResultNo, core::kResultYes, core::kResultYes});
    }
    // What the restore here was told after its three questions, and the invoice standing alone in
    // Ferramenta's year.
    void ExpectRefusedAndTheInvoiceStanding(testsupport::OtherWorkstation &there) {
        ASSERT_EQ(messages.messages().size(), 4u) << messages.texts().back();
        EXPECT_EQ(messages.messages()[3],
                  (Message{"Gli archivi dell'anno 2025 di Ferramenta Rossi Srl (codice AE) sono stati modificati nel "
                           "frattempo da un'altra postazione: il ripristino non è stato effettuato.",
                           48, "Attenzione"}));
        EXPECT_EQ(there.Told(), std::vector<std::string>{});
        const auto lines = Contents(two + "2025AEiv");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_FALSE(Books(two, "AE", "2025") == ferramentaBooks);
        EXPECT_EQ(WorkFiles(two), std::vector<std::string>{});
    }
};

// The invoice first, held in the middle of its commit: the restore, confirmed, waits for the year's
// posting lock (its window after a while), then finds the year written and is refused in words.
TEST_F(YearWithoutRegistrations, AnInvoiceUnderWayLandsFirstAndTheRestoreIsRefusedWithWords) {
    testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
        if (!WorkInFerramenta() || w.Receive() != 'S') ::_exit(3);
        isam::faults::Install();
        isam::faults::CallAt(1, [&w] {
            w.Send('H');
            w.Receive();
        });
        if (!RegisterInvoice()) ::_exit(5);
    });
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    int turns = 0;
    RestoreIntoFerramenta([&] {
        there.Say('S');
        ASSERT_TRUE(there.Heard('H'));
        LetGoOnOnTheFirstWait(there, turns);
    });
    core::SetLockWaitHook(nullptr);
    EXPECT_GT(turns, 0);
    ExpectRefusedAndTheInvoiceStanding(there);
}

// The restore first, held after its last check as it writes its first file: the invoice there is told
// posted meanwhile, and the other workstation leaves the company; the restore, seeing the year once more
// as it holds it for the swap, finds it written and is refused in words, replacing nothing.
TEST_F(YearWithoutRegistrations, AnInvoicePostedWhileTheRestoreRunsIsNeverReplaced) {
    testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
        if (!WorkInFerramenta() || w.Receive() != 'G') ::_exit(3);
        if (!RegisterInvoice()) ::_exit(5);
        isam::VmxCloseAll();
        w.Send('D');
    });
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    HoldAtTheFirstFile(there, 'D');
    RestoreIntoFerramenta();
    maintenance::SetRestoreLimits({});
    ExpectRefusedAndTheInvoiceStanding(there);
}

// Ferramenta's 2025 brought in for Azienda AAAAAAAAA (AC), chosen in BACK3, while the other workstation
// deletes that company with its only year, or renames it through the company data's routine: the restore
// is refused in words that say what became of the company, not of its archives, and nothing is restored.
TEST_F(HeldCodes, ACompanyChosenForTheBooksAndDeletedOrRenamedMeanwhileIsToldSo) {
    const std::string notRestored = ": il ripristino non è stato effettuato.";
    const struct {
        bool deleted;
        std::string refusal;
        std::string listed;   // under AC afterwards
    } cases[] = {
        {true,
         "L'azienda Azienda AAAAAAAAA (codice AC) è stata cancellata nel frattempo da un'altra postazione" + notRestored,
         ""},
        {false,
         "L'azienda Azienda AAAAAAAAA (codice AC) è stata rinominata nel frattempo da un'altra postazione in Bianchi "
         "Srl" + notRestored,
         "Bianchi Srl"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.deleted ? "deleted" : "renamed");
        ASSERT_NO_FATAL_FAILURE(BarSportFolder(c.deleted ? "offered-deleted" : "offered-renamed"));
        testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
            if (w.Receive() != 'G' || !Open(two)) ::_exit(3);
            if (c.deleted) {
                if (maintenance::DeleteCompanyYear("Azienda AAAAAAAAA", kYear) !=
                    maintenance::DeletionOutcome::CompanyDeleted)
                    ::_exit(5);
            } else {
                if (!company::ChooseCompanyYear("Azienda AAAAAAAAA", kYear)) ::_exit(4);
                const core::CompanyRecord loaded = core::State().CompanyRec;
                if (company::ChangeCompanyData(loaded, "Bianchi Srl", loaded.Address, loaded.City,
                                               loaded.VatNumber) != company::DataChange::Saved)
                    ::_exit(5);
            }
            isam::VmxCloseAll();
            w.Send('D');
        });
        ASSERT_NO_FATAL_FAILURE(OpenHere());
        const auto before = FilesOf(two, "AC");
        std::vector<std::string> choices;
        OnModalForm("BACK3", [&](QWidget *back3) {
            auto *list = Child<QListWidget>(back3, "List1");
            for (int i = 0; i < list->count(); ++i) choices.push_back(list->item(i)->text().toStdString());
            while (list->currentItem() && list->currentItem()->text() != "Azienda AAAAAAAAA (codice AC)" &&
                   list->currentRow() + 1 < list->count())
                QTest::keyClick(list, Qt::Key_Down);
            there.Say('G');
            ASSERT_TRUE(there.Heard('D'));
            QTest::keyClick(list, Qt::Key_Return);
        });
        Restore(ferramenta, {core::kResultNo, core::kResultYes, core::kResultYes});
        EXPECT_EQ(there.Told(), std::vector<std::string>{});
        ASSERT_NE(std::find(choices.begin(), choices.end(), "Azienda AAAAAAAAA (codice AC)"), choices.end());
        ASSERT_FALSE(messages.messages().empty());
        EXPECT_EQ(messages.messages().back(), (Message{c.refusal, 48, "Attenzione"}));
        EXPECT_EQ(Listed("AC"), c.listed);
        if (!c.deleted) {
            EXPECT_TRUE(FilesOf(two, "AC") == before);
        }
        EXPECT_EQ(WorkFiles(two), std::vector<std::string>{});
        isam::VmxCloseAll();
    }
}

// The backup of the whole folder one (Azienda di prova, Azienda AAAAAAAAA, Ferramenta Rossi Srl under AD),
// restored into a copy of the folder with its company list ("Ripristina dati elenco aziende") while the
// other workstation makes "Nuova azienda" (Altra Srl, AE), sets the password of Azienda di prova (AB)
// through PASSW's routine, saves the parameters, a row of the VAT table or a page of the agenda through
// their windows' routines, deletes Azienda AAAAAAAAA (AC) with its only year, or renames Azienda di prova
// through the company data's routine, and then closes. What lands while the user reads the confirmation, or after
// the restore's check as it writes its first file, is never undone in silence: the restore is refused in
// words that name it (a company deleted or renamed told so), writing nothing, and what the other
// workstation wrote stands (the new company listed with its archives, the password, the parameter, the
// row, the page, the company gone or renamed); so too without the list for
// the shared archives it puts back all the same. What lands before the window names what it replaces is
// replaced as the confirmation says, and the other workstation only opening the folder meanwhile changes
// nothing of the restore.
TEST_F(HeldCodes, AWholeFolderRestoreWithItsListNeverUndoesTheListChangedMeanwhileAtAnotherWorkstation) {
    ASSERT_TRUE(Open(one));
    const std::string wholeFolder = WholeFolderBackup();
    isam::VmxCloseAll();
    enum class Work { NewCompany, Password, Parameters, VatCode, AgendaPage, DeleteCompany, Rename, OpenOnly };
    enum class Lands { Before, WhileTheUserReads, AfterTheCheck };
    const std::int32_t day = office::DayNumber(2026, 12, 12);
    const std::string listChanged = "L'elenco delle aziende è stato modificato nel frattempo da un'altra postazione";
    const std::string notRestored = ": il ripristino non è stato effettuato.";
    const std::map<Work, std::string> refusals{
        {Work::NewCompany, listChanged + ", che ha creato l'azienda Altra Srl (codice AE)" + notRestored},
        {Work::Password, listChanged + ", che ha cambiato la password di Azienda di prova (codice AB)" + notRestored},
        {Work::Parameters, "I parametri di gestione sono stati modificati nel frattempo da un'altra postazione" + notRestored},
        {Work::VatCode, "La tabella Iva è stata modificata nel frattempo da un'altra postazione" + notRestored},
        {Work::AgendaPage, "L'agenda è stata modificata nel frattempo da un'altra postazione" + notRestored},
        {Work::DeleteCompany,
         "L'azienda Azienda AAAAAAAAA (codice AC) è stata cancellata nel frattempo da un'altra postazione" +
             notRestored},
        {Work::Rename, "L'azienda Azienda di prova (codice AB) è stata rinominata nel frattempo da un'altra "
                       "postazione in Prova Srl" +
                           notRestored}};
    const struct {
        Work work;
        Lands lands;
        bool withTheList = true;
    } cases[] = {{Work::NewCompany, Lands::Before},          {Work::NewCompany, Lands::WhileTheUserReads},
                 {Work::NewCompany, Lands::AfterTheCheck},   {Work::Password, Lands::Before},
                 {Work::Password, Lands::WhileTheUserReads}, {Work::Password, Lands::AfterTheCheck},
                 {Work::Parameters, Lands::WhileTheUserReads}, {Work::VatCode, Lands::AfterTheCheck},
                 {Work::VatCode, Lands::WhileTheUserReads, false}, {Work::AgendaPage, Lands::WhileTheUserReads},
                 {Work::DeleteCompany, Lands::WhileTheUserReads}, {Work::DeleteCompany, Lands::AfterTheCheck},
                 {Work::Rename, Lands::WhileTheUserReads},          {Work::Rename, Lands::AfterTheCheck},
                 {Work::OpenOnly, Lands::WhileTheUserReads}};
    int n = 0;
    for (const auto &[work, lands, withTheList] : cases) {
        SCOPED_TRACE(std::string(work == Work::NewCompany   ? "Nuova azienda"
                                 : work == Work::Password   ? "Cambio password"
                                 : work == Work::Parameters ? "Parametri di gestione"
                                 : work == Work::VatCode    ? "Registrazione tabella Iva"
                                 : work == Work::AgendaPage ? "Agenda"
                                 : work == Work::DeleteCompany ? "Cancellazione azienda"
                                 : work == Work::Rename     ? "Dati aziendali"
                                                            : "the folder opened") +
                     (lands == Lands::Before              ? ", before the window"
                      : lands == Lands::WhileTheUserReads ? ", while the user reads the confirmation"
                                                          : ", after the restore's check") +
                     (withTheList ? "" : ", without the list"));
        const std::string folder = dir.path() + "elenco" + std::to_string(n++) + "/";
        std::filesystem::copy(one, folder);
        testsupport::OtherWorkstation there([&, work](const testsupport::Channel &w) {
            if (w.Receive() != 'G' || !Open(folder)) ::_exit(3);
            core::CompanyRecord altra;
            altra.Name = "Altra Srl";
            if (work == Work::NewCompany && company::CreateCompany(altra, "2025") != company::DataChange::Saved)
                ::_exit(5);
            if (work == Work::Password &&
                company::ChangeCompanyPassword("segreta", "segreta") != company::PasswordChange::Saved)
                ::_exit(5);
            if (work == Work::Parameters) {
                company::LoadParameters();
                core::ParamRecord edited = core::State().ParamRec;
                edited.FontSize = 14;
                company::SaveParameters(core::State().ParamRec, edited);
            }
            if (work == Work::VatCode) {
                const masterdata::VatCodeRows loaded = masterdata::ReadVatCodeTable(0);
                std::array<core::VatCodeRecord, masterdata::kVatCodeRows> rows;
                for (int i = 0; i < masterdata::kVatCodeRows; ++i) rows[i] = loaded[i].value_or(core::VatCodeRecord{});
                rows[24] = {"Z9", 5, 0, "Aliquota della postazione"};
                if (!masterdata::WriteVatCodeTable(loaded, rows, 0)) ::_exit(5);
            }
            if (work == Work::AgendaPage) {
                office::OpenAgendaArchive();
                if (!office::WriteDayPage(day, "Riunione", "<p>Riunione</p>")) ::_exit(5);
                office::CloseAgendaArchive();
            }
            if (work == Work::DeleteCompany &&
                maintenance::DeleteCompanyYear("Azienda AAAAAAAAA", kYear) != maintenance::DeletionOutcome::CompanyDeleted)
                ::_exit(5);
            if (work == Work::Rename) {
                const core::CompanyRecord loaded = core::State().CompanyRec;
                if (company::ChangeCompanyData(loaded, "Prova Srl", loaded.Address, loaded.City, loaded.VatNumber) !=
                    company::DataChange::Saved)
                    ::_exit(5);
            }
            isam::VmxCloseAll();
            w.Send('D');
        });
        std::map<std::string, std::string> afterTheOther;   // the folder as the other workstation left it
        const auto otherWorks = [&] {
            there.Say('G');
            ASSERT_TRUE(there.Heard('D'));
            afterTheOther = Files(folder);
            std::erase_if(afterTheOther, [](const auto &file) { return file.first.rfind(".pivra-", 0) == 0; });
        };
        ASSERT_TRUE(Open(folder));
        messages.clear();
        if (lands == Lands::Before) otherWorks();
        maintenance::RestoreLimits limits;
        if (lands == Lands::AfterTheCheck)
            limits.fileOp = [&, first = true](maintenance::RestoreLimits::FileOp) mutable {
                if (std::exchange(first, false)) otherWorks();
                return true;
            };
        maintenance::SetRestoreLimits(limits);
        {
            const OnTheFirstQuestion meanwhile(lands == Lands::WhileTheUserReads ? otherWorks : std::function<void()>());
            Restore(wholeFolder, {core::kResultYes}, withTheList);
        }
        maintenance::SetRestoreLimits({});
        EXPECT_EQ(there.Told(), std::vector<std::string>{});
        // A company made before the window drops out of the list restored, and is named at its end.
        const bool dropped = lands == Lands::Before && work == Work::NewCompany;
        ASSERT_EQ(messages.messages().size(), dropped ? 3u : 2u) << messages.texts().back();
        if (dropped) {
            EXPECT_NE(messages.texts()[2].find("\n- Altra Srl (codice AE): archivi dell'anno 2025 rimasti come sono con "
                                               "il codice azienda AE, fuori dall'elenco aziende\n"),
                      std::string::npos)
                << messages.texts()[2];
        }
        core::CompanyRecord ab;
        ASSERT_EQ(core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, "AB", ab), 0);
        if (lands == Lands::Before || work == Work::OpenOnly) {
            // Restored as confirmed: the list is the backup's.
            EXPECT_EQ(messages.messages()[1], (Message{"Ripristino effettuato", 64, ""}));
            EXPECT_EQ(Listed("AE"), "");
            EXPECT_EQ(ab.Password, "");
            continue;
        }
        // Renamed after the check, the company list is found changed first, and tells the renaming.
        const std::string refusal =
            work == Work::Rename && lands == Lands::AfterTheCheck
                ? listChanged + ", che ha rinominato l'azienda Azienda di prova (codice AB) in Prova Srl" + notRestored
                : refusals.at(work);
        EXPECT_EQ(messages.messages()[1], (Message{refusal, 48, "Attenzione"}));
        EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
        EXPECT_TRUE(Files(folder) == afterTheOther);
        if (work == Work::NewCompany) {
            EXPECT_EQ(Listed("AE"), "Altra Srl");
            ExpectNewCompany(folder, "AE", "2025");
        } else if (work == Work::Password) {
            EXPECT_TRUE(company::PasswordMatches("segreta", ab.Password));
        } else if (work == Work::Parameters) {
            company::LoadParameters();
            EXPECT_EQ(core::State().ParamRec.FontSize, 14);
        } else if (work == Work::DeleteCompany) {
            EXPECT_EQ(Listed("AC"), "");
        } else if (work == Work::Rename) {
            EXPECT_EQ(Listed("AB"), "Prova Srl");
        } else if (work == Work::VatCode) {
            core::VatCodeRecord row;
            ASSERT_EQ(core::ArchiveGet(core::State().hVatCodes, 0, isam::kReadKey, "24", row), 0);
            EXPECT_EQ(row.Description, "Aliquota della postazione");
        } else {
            office::OpenAgendaArchive();
            EXPECT_TRUE(office::ReadDayPage(day));
            office::CloseAgendaArchive();
        }
    }
}

// One desk: the VAT table saved in another window of this desk while the user reads the confirmation of
// a whole-folder restore. The restore is refused, writing nothing, in words that name no workstation:
// this desk wrote the table, and the program cannot tell whether another workstation wrote it too.
TEST_F(HeldCodes, ARestoreRefusedForATableThisDeskSavedMeanwhileNamesNoOtherWorkstation) {
    ASSERT_TRUE(Open(one));
    const std::string wholeFolder = WholeFolderBackup();
    isam::VmxCloseAll();
    const std::string folder = dir.path() + "unadesk/";
    std::filesystem::copy(one, folder);
    ASSERT_TRUE(Open(folder));
    messages.clear();
    {
        const OnTheFirstQuestion meanwhile([] {
            const masterdata::VatCodeRows loaded = masterdata::ReadVatCodeTable(0);
            std::array<core::VatCodeRecord, masterdata::kVatCodeRows> rows;
            for (int i = 0; i < masterdata::kVatCodeRows; ++i) rows[i] = loaded[i].value_or(core::VatCodeRecord{});
            rows[24] = {"Z9", 5, 0, "Aliquota di questa postazione"};
            EXPECT_TRUE(masterdata::WriteVatCodeTable(loaded, rows, 0));
        });
        Restore(wholeFolder, {core::kResultYes}, true);
    }
    ASSERT_FALSE(messages.messages().empty());
    EXPECT_EQ(messages.messages().back(),
              (Message{"La tabella Iva è stata modificata nel frattempo: il ripristino non è stato effettuato.", 48,
                       "Attenzione"}));
    EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
    core::VatCodeRecord row;
    ASSERT_EQ(core::ArchiveGet(core::State().hVatCodes, 0, isam::kReadKey, "24", row), 0);
    EXPECT_EQ(row.Description, "Aliquota di questa postazione");
}


// A whole-folder backup restored with its company list after a company was made since: the question names
// the company that drops out of the list and says that its archives stay; the end names it again with
// the years of its archives. "Nuova azienda" of another name, offered them, says whose they were, and No
// leaves them whole; the company made again under its own name takes them up as they stand.
TEST_F(MovedBooks, AWholeFolderRestoreWithAListThatLacksACompanyMadeSinceNamesItAndWhoseItsBooksAre) {
    ASSERT_NO_FATAL_FAILURE(Install(one));
    const std::string zip = WholeFolderBackup();
    ASSERT_NO_FATAL_FAILURE(NewCompany("Ferramenta Rossi Srl", "2025"));
    const std::string code = core::State().CompanyCode;
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Trapano", 120));
    ASSERT_NO_FATAL_FAILURE(Choose("Azienda di prova"));
    const auto books = FilesOf(one, code);
    Restore(zip, {core::kResultYes}, true);
    const std::vector<std::string> told = messages.texts();
    ASSERT_EQ(told.size(), 3u) << told.back();
    EXPECT_NE(told[0].find("\nL'elenco aziende del backup non contiene questa azienda dell'elenco aziende in uso, che "
                           "non sarà più nell'elenco; i suoi archivi restano nella cartella dei dati come sono:\n- "
                           "Ferramenta Rossi Srl (codice " + code + ")\n"),
              std::string::npos)
        << told[0];
    EXPECT_EQ(told[1], "Ripristino effettuato");
    EXPECT_EQ(told[2], "L'elenco aziende ripristinato non contiene queste aziende, che erano nell'elenco aziende prima "
                       "del ripristino:\n- Ferramenta Rossi Srl (codice " + code + "): archivi dell'anno 2025 rimasti "
                       "come sono con il codice azienda " + code + ", fuori dall'elenco aziende\nPer riprendere gli archivi di un'azienda così come sono scegliere \"Nuova "
                       "azienda\", inserire la sua ragione sociale e uno degli anni indicati, e rispondere Sì alla domanda "
                       "sugli archivi già esistenti, che nomina l'azienda.");
    EXPECT_EQ(Listed(code), "");
    EXPECT_EQ(FilesOf(one, code), books);

    const std::string offered = "Con il codice azienda " + code + " esistono già gli archivi dell'anno 2025 "
                                "dell'azienda \"Ferramenta Rossi Srl\", che non è più nell'elenco aziende dopo il "
                                "ripristino di un elenco aziende che non la conteneva. Inserire \"";
    const std::string asThey = "\" nell'elenco aziende con questi archivi, lasciandoli come sono?\nRispondendo No la "
                               "nuova azienda riceve archivi nuovi con un altro codice.";
    for (const auto &[name, answer] : {std::pair{"Bar Sport Snc", core::kResultNo},
                                       std::pair{"Ferramenta Rossi Srl", core::kResultYes}}) {
        SCOPED_TRACE(name);
        messages.clear();
        messages.answer(answer);
        core::CompanyRecord data;
        data.Name = name;
        ASSERT_EQ(company::CreateCompany(data, "2025"), company::DataChange::Saved);
        ASSERT_FALSE(messages.texts().empty());
        EXPECT_EQ(messages.texts()[0], offered + name + asThey);
        if (answer == core::kResultNo) {
            EXPECT_EQ(Listed(code), "");
            EXPECT_EQ(FilesOf(one, code), books);
        }
    }
    EXPECT_EQ(Listed(code), "Ferramenta Rossi Srl");
    EXPECT_EQ(WorkFiles(one), std::vector<std::string>{});
}

// A duplication here and a cash movement registered at another workstation meanwhile, the duplication
// held as it is about to read the year's bank accounts (the counters already read): the copy is of one
// moment, the movement in every archive it wrote (the counter, the account's balance, the movement) or in
// none, so that the copy never numbers a movement again.
TEST_F(MovedBooks, ADuplicationIsACopyOfOneMomentWhatLandsMeanwhileInAllOrNone) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(KeepBooks());
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Furgone", 18000));
    const auto before = Books(two, "AB", kYear);
    isam::VmxCloseAll();
    testsupport::OtherWorkstation there([&](const testsupport::Channel &ch) {
        isam::VmxCloseAll();
        if (!Open(two) || ch.Receive() != 'g') ::_exit(3);
        bool waited = false;
        isam::VmxSetWaitCallback([&] {
            if (!waited) ch.Send('w');
            waited = true;
            return true;
        });
        const auto stored = bank::RegisterBankMovement(std::string("99999"), "21/03/" + kYear, "Cassa", 50, 0);
        if (!waited) ch.Send('w');
        ch.Send(stored.outcome == bank::Outcome::Done ? 'p' : 'n');
        isam::VmxCloseAll();
    });
    isam::faults::Install();
    ASSERT_TRUE(Open(two));
    isam::faults::CallAtLock(kYear + "abcc.ISD", SQLITE_LOCK_SHARED, [&] {
        there.Say('g');
        EXPECT_TRUE(there.Heard('w'));   // the movement landed, or waits for the duplication's reads
    });
    std::string code, passedOver;
    EXPECT_EQ(maintenance::DuplicateCompany("COPIA Azienda di prova", code, passedOver),
              maintenance::DuplicateOutcome::Duplicated);
    isam::faults::CallAtLock("", 0, nullptr);
    EXPECT_TRUE(there.Heard('p'));
    EXPECT_EQ(there.Told(), std::vector<std::string>{});
    const auto after = Books(two, "AB", kYear);
    ASSERT_FALSE(after.at("cx") == before.at("cx"));
    const auto copy = Books(two, code, kYear);
    const auto &moment = copy.at("cx") == after.at("cx") ? after : before;
    for (const char *archive : {"pr", "cc", "cx"}) EXPECT_TRUE(copy.at(archive) == moment.at(archive)) << archive;
}

// "Nuova azienda" at another workstation switched off once its archives stand, under AE, before its name
// is written. This workstation, working since before, does not offer AE to a restore as books no company
// lists, and refuses the restore of Panificio's year 2025, whose code is AE, in words. Another
// workstation that does not look restores it all the same, replacing the fixed assets the creation made
// there. The next start removes what the creation made of 2026 and leaves the restored books whole.
TEST_F(MovedBooks, ANewCompanyCutShortLeavesWhatWasRestoredUnderItsCodeSinceToTheNextStart) {
    const std::string ferramenta = FerramentaBackups().at("2025");
    ASSERT_NO_FATAL_FAILURE(NewCompany("Panificio Bianchi Snc", "2025"));
    ASSERT_EQ(core::State().CompanyCode, "AE");
    ASSERT_NO_FATAL_FAILURE(MovementAndAsset("Forno", 9000));
    const std::string panificio = BackUp("Panificio Bianchi Snc", "2025");
    const auto panificioBooks = Books(one, "AE", "2025");
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", kYear));
    ASSERT_TRUE(Open(two));
    ASSERT_NO_FATAL_FAILURE(NuovaAziendaThereSwitchedOff(two, static_cast<int>(company::kFirstYearArchives)));
    messages.clear();
    const auto targets = maintenance::MoveTargets(maintenance::SurveyBackup(ferramenta, false));
    ASSERT_FALSE(targets.empty());
    EXPECT_EQ(targets[0].label, "Una nuova azienda, con il codice libero AF");
    for (const auto &target : targets) EXPECT_NE(target.code, "AE") << target.label;
    Restore(panificio, {core::kResultYes});
    EXPECT_EQ(messages.texts(), (std::vector<std::string>{messages.texts().front(), CutShortText("AE")}));
    ASSERT_EQ(maintenance::RestoreBackup(panificio, two, false, {}, {}).code, maintenance::kRestored);
    ASSERT_NO_FATAL_FAILURE(NextStart(two));
    EXPECT_EQ(Listed("AE"), "");
    EXPECT_TRUE(Books(two, "AE", "2025") == panificioBooks);
    for (const std::string &base : company::FirstYearArchives("AE", kYear))
        EXPECT_EQ(isam::VmxExists(two + base), base == "AEba") << base;
}

// A start at this workstation that finds the note of a restore under way at another one, and whose look
// at it is held, at each of its looks in turn, until that restore has ended whole: the start never calls
// it interrupted, and opens the folder as the restore left it.
TEST_F(MovedBooks, AStartThatSeesARestoreEndBetweenItsLooksNeverCallsItInterrupted) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    const std::string zip = BackUp("Azienda di prova", kYear);
    SetCounter("zz", 7);   // written after the backup: the restore takes it away
    isam::VmxCloseAll();
    // Until the look numbered so comes only once the start waits for the restore.
    bool atALook = true;
    for (int look = 1; atALook; ++look) {
        SCOPED_TRACE(look);
        const std::string folder = dir.path() + "look" + std::to_string(look) + "/";
        std::filesystem::copy(two, folder);
        const auto there = RestoreThereStoppedInItsSwap(zip, folder);
        std::vector<std::string> told;
        bool ended = false;
        const auto end = [&] {
            if (ended) return;
            ended = true;
            there->Say('G');
            told = there->Told();
        };
        int looks = 0;
        atALook = false;
        core::SetRestoreNoteFoundHook([&](const std::string &) {
            if (++looks != look || ended) return;
            atALook = true;
            end();
        });
        core::SetLockWaitHook([&](std::string_view) {
            end();
            return true;
        });
        messages.clear();
        EXPECT_EQ(StartTheProgram(folder), shell::StartupResult::Working);
        core::SetRestoreNoteFoundHook({});
        core::SetLockWaitHook(nullptr);
        ASSERT_TRUE(ended);
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        EXPECT_EQ(told, std::vector<std::string>{});
        isam::VmxCloseAll();
        EXPECT_TRUE(Contents(folder + kYear + "ABpr").count("zz") == 0);
        EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
    }
}

// A start at this workstation while the restore at another one is in the middle of its swap (its note
// stands, its files half replaced): the start waits for it, its window after a while, and never calls it
// interrupted; the wait left with "Annulla", the start says that a restore is under way elsewhere and
// ends, touching nothing. An archive opened at a workstation already working waits for it as well.
TEST_F(MovedBooks, AStartWhileARestoreRunsAtAnotherWorkstationWaitsForItAndNeverCallsItInterrupted) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    const std::string zip = BackUp("Azienda di prova", kYear);
    SetCounter("zz", 7);   // written after the backup: the restore takes it away
    isam::VmxCloseAll();
    enum class At { Start, StartLeft, Open };
    for (const At at : {At::Start, At::StartLeft, At::Open}) {
        SCOPED_TRACE(static_cast<int>(at));
        const std::string folder = dir.path() + "start" + std::to_string(static_cast<int>(at)) + "/";
        std::filesystem::copy(two, folder);
        // A workstation already working, at the company choice: the registry open.
        if (at == At::Open) {
            Start(folder);
            ASSERT_EQ(core::ArchiveOpen(folder + "dataz", core::State().hCompanies), 0);
        }
        const auto there = RestoreThereStoppedInItsSwap(zip, folder);
        ASSERT_TRUE(core::RestoreNotesIn(folder) == core::RestoreNotes::UnderWay);
        int turns = 0;
        core::SetLockWaitHook([&](std::string_view awaited) {
            EXPECT_EQ(awaited, core::kAwaitingRestoreText);
            if (turns++ == 0 && at != At::StartLeft) there->Say('G');
            return at != At::StartLeft;
        });
        messages.clear();
        if (at == At::Open) {
            std::int32_t pr = 0;
            EXPECT_EQ(core::ArchiveOpen(folder + kYear + "ABpr", pr), 0);
            core::CounterRecord zz;
            EXPECT_EQ(core::ArchiveGet(pr, 0, isam::kReadKey, "zz", zz), 1);
            core::ArchiveClose(pr);
        } else {
            EXPECT_EQ(StartTheProgram(folder),
                      at == At::StartLeft ? shell::StartupResult::Fatal : shell::StartupResult::Working);
        }
        core::SetLockWaitHook(nullptr);
        EXPECT_EQ(turns > 0, true);
        if (at == At::StartLeft) {
            EXPECT_EQ(messages.messages(),
                      (std::vector<Message>{{"Un ripristino è in corso in un'altra postazione: avviare di nuovo il "
                                             "programma quando sarà concluso",
                                             48, "Attenzione"}}));
            there->Say('G');
        } else {
            EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        }
        EXPECT_EQ(there->Told(), std::vector<std::string>{});
        // The restore done: the counter written after the backup is gone, nothing of the restore stays.
        isam::VmxCloseAll();
        EXPECT_TRUE(Contents(folder + kYear + "ABpr").count("zz") == 0);
        EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
    }
}


// The other workstation lists the name first; this one, which checked the name before, checks it again
// as it lists the company and is refused with the window's words: the name is listed once, the other's
// company under AD is whole, and nothing of this one stays under AE. Every pair of roads, in both orders.
TEST_F(OneName, TheSecondToListIsRefusedWithTheWordsAndNothingOfItStays) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("nomi"));
    const std::string fresh = two;
    const auto original = Books(fresh, "AB", kYear);
    for (const auto &[first, second] : std::vector<std::pair<Road, Road>>{{Road::NuovaAzienda, Road::NuovaAzienda},
                                                                          {Road::Duplica, Road::Duplica},
                                                                          {Road::Duplica, Road::NuovaAzienda},
                                                                          {Road::NuovaAzienda, Road::Duplica}}) {
        SCOPED_TRACE(std::string(RoadName(first)) + " there, then " + RoadName(second) + " here");
        two = dir.path() + "nomi" + std::to_string(static_cast<int>(first)) + std::to_string(static_cast<int>(second)) + "/";
        std::filesystem::copy(fresh, two);
        const auto there = ListingThereHeld(first, two);
        ASSERT_NO_FATAL_FAILURE(OpenHere());
        ListHere(second, *there);
        EXPECT_EQ(there->Told(), std::vector<std::string>{});
        if (second == Road::NuovaAzienda) {
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Archivi già creati", 48, "Errore"}}));
            EXPECT_NE(shell::OpenForm("APRIAZ"), nullptr);
        } else {
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Confermare l'operazione ?", 292, ""},
                                                                 {"Archivi già creati con la stessa descrizione", 48,
                                                                  "Errore"}}));
            EXPECT_NE(shell::OpenForm("DUPLICA"), nullptr);
        }
        shell::CloseAllForms();
        EXPECT_EQ(ListedNames(), (std::multiset<std::string>{"Azienda di prova", "Azienda AAAAAAAAA", kName}));
        EXPECT_EQ(Listed("AD"), kName);
        if (first == Road::NuovaAzienda) ExpectNewCompany(two, "AD", kYear);
        else {
            auto copy = Books(two, "AD", kYear);
            copy.erase("nx");
            auto expected = original;
            expected.erase("nx");
            EXPECT_TRUE(copy == expected);
        }
        EXPECT_EQ(Listed("AE"), "");
        EXPECT_EQ(FilesOf(two, "AE"), (std::map<std::string, std::string>{}));
        EXPECT_EQ(WorkFiles(two), std::vector<std::string>{});
        isam::VmxCloseAll();
    }
}

// A company renamed in its data ("Dati aziendali") to the name that "Nuova azienda" lists at another
// workstation at the same moment: the other holds its name checked, just before its write of the registry,
// when this workstation saves the new name. The rename waits for the names' lock, then finds the name
// listed and is refused with the window's words: the name is listed once, and the renamed company keeps
// its own.
TEST_F(OneName, ARenameMeetingANewCompanyOfTheNameIsRefusedWithTheWords) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("rinomina"));
    auto there = std::make_unique<testsupport::OtherWorkstation>([this](const testsupport::Channel &w) {
        isam::faults::Install();
        if (!Open(two)) ::_exit(3);
        isam::faults::CallAtLock("dataz.ISD", SQLITE_LOCK_RESERVED, [&w] {
            w.Send('H');
            if (w.Receive() != 'G') ::_exit(4);
        });
        core::CompanyRecord data;
        data.Name = kName;
        if (company::CreateCompany(data, kYear) != company::DataChange::Saved) ::_exit(5);
    });
    ASSERT_TRUE(there->Heard('H'));
    ASSERT_NO_FATAL_FAILURE(OpenHere());
    core::State().CompanyCode = "AB";
    int turns = 0;
    LetGoOnOnTheFirstWait(*there, turns);
    QWidget *regdati = testsupport::OpenAsTheMenuDoes<QWidget>("REGDATI");
    TypeInto(Child(regdati, "text1"), kName);
    Click(regdati, "command1");
    core::SetLockWaitHook(nullptr);
    if (turns == 0) there->Say('G');
    EXPECT_GT(turns, 0);
    EXPECT_EQ(there->Told(), std::vector<std::string>{});
    EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Ragione sociale già registrata", 48, "Errore"}}));
    shell::CloseAllForms();
    EXPECT_EQ(ListedNames(), (std::multiset<std::string>{"Azienda di prova", "Azienda AAAAAAAAA", kName}));
    EXPECT_EQ(Listed("AB"), "Azienda di prova");
    EXPECT_EQ(Listed("AD"), kName);
    isam::VmxCloseAll();
}


// "Nuova azienda" and "Duplica archivi" (of a company with its invoices) at another workstation, its
// process killed at each step of its archives' placing in turn (before each stands under its name, and
// once it stands) and then at each synchronous write, until one is let through whole. Each work cut
// short is settled by a start that sees the folder under another device number, and a copy of the
// folder as it was left (its files under other inode numbers too) in turn by a start at the same mount
// and by "Nuova azienda" at a workstation of another mount working since before. Each removes what the
// work made and leaves no note: the company is listed whole or nothing of it stands, no books are left
// to offer to a new company, and "Nuova azienda" asks nothing and gives its company archives of its own,
// under the code of the work when that was not listed.
class OneNameSettledAnywhere : public InRanges<OneName> {};

TEST_P(OneNameSettledAnywhere, AWorkCutShortAtAnyWriteIsSettledAtAnyWorkstationAndItsLeftoversAreNeverOfferedAsBooks) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("ovunque"));
    ASSERT_TRUE(Open(two));
    ASSERT_NO_FATAL_FAILURE(KeepBooks());
    isam::VmxCloseAll();
    const std::string fresh = two;
    // The folder settled: the work listed whole, or nothing of it left and nothing offered.
    const auto expectSettled = [&](const std::string &folder) {
        EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
        if (Listed("AD") == kName) {
            for (const std::string &base : company::FirstYearArchives("AD", kYear))
                EXPECT_TRUE(isam::VmxExists(folder + base)) << base;
            return;
        }
        EXPECT_EQ(Listed("AD"), "");
        EXPECT_EQ(FilesOf(folder, "AD"), (std::map<std::string, std::string>{}));
        EXPECT_EQ(company::UnlistedBooks(kYear), std::vector<std::string>{});
    };
    const Road road = GetParam().road;
    const Kill kill = GetParam().kill;
    TryEachMoment([&](int step, bool &whole) {
        SCOPED_TRACE(std::string(RoadName(road)) + (kill == Kill::AtPlacing ? ", placing " : ", write ") +
                     std::to_string(step));
        const std::string folder = dir.path() + "ovunque" + std::to_string(static_cast<int>(road)) +
                                   std::to_string(static_cast<int>(kill)) + "-" + std::to_string(step) + "/";
        const std::string copy = folder.substr(0, folder.size() - 1) + "-copia/";
        std::filesystem::copy(fresh, folder);
        {
            testsupport::ChildProcess there([&](const testsupport::Channel &) {
                isam::VmxCloseAll();
                isam::faults::Install();
                if (!Open(folder)) ::_exit(3);
                if (kill == Kill::AtPlacing) isam::faults::KillAtPlacing(step);
                else isam::faults::KillAt(step);
                bool done = false;
                if (road == Road::NuovaAzienda) {
                    core::CompanyRecord data;
                    data.Name = kName;
                    done = company::CreateCompany(data, kYear) == company::DataChange::Saved;
                } else {
                    std::string code, passedOver;
                    done = maintenance::DuplicateCompany(kName, code, passedOver) ==
                           maintenance::DuplicateOutcome::Duplicated;
                }
                ::_exit(done ? 0 : 5);
            });
            const int exit = there.WaitExit();
            ASSERT_TRUE(exit == 0 || exit == -1) << exit;
            whole = exit == 0;
        }
        std::filesystem::copy(folder, copy);
        {
            const Mount elsewhere(true);
            ASSERT_NO_FATAL_FAILURE(NextStart(folder));
            expectSettled(folder);
        }
        isam::VmxCloseAll();
        if (step % 2 == 1) {
            ASSERT_NO_FATAL_FAILURE(NextStart(copy));
            expectSettled(copy);
        } else {
            ASSERT_TRUE(Open(copy));
            messages.clear();
            const Mount elsewhere(true);
            core::CompanyRecord nuova;
            nuova.Name = "Nuova Srl";
            EXPECT_EQ(company::CreateCompany(nuova, kYear), company::DataChange::Saved);
            EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
            EXPECT_EQ(WorkFiles(copy), std::vector<std::string>{});
            const std::string code = Listed("AD") == kName ? "AE" : "AD";
            EXPECT_EQ(Listed(code), "Nuova Srl");
            ExpectNewCompany(copy, code, kYear);
        }
        isam::VmxCloseAll();
        std::filesystem::remove_all(folder);
        std::filesystem::remove_all(copy);
    });
}
INSTANTIATE_TEST_SUITE_P(Moments, OneNameSettledAnywhere,
                         ::testing::ValuesIn(Ranges(1, 21, 10, Road::NuovaAzienda, Kill::AtPlacing) +
                                             Ranges(1, 111, 10, Road::NuovaAzienda, Kill::AtWrite) +
                                             Ranges(1, 21, 10, Road::Duplica, Kill::AtPlacing) +
                                             Ranges(1, 21, 10, Road::Duplica, Kill::AtWrite)),
                         RangeName);

// "Nuova azienda" at another workstation killed once its second archive stands, its year record held
// open at a third: a start that sees the folder under another device number removes the chart of
// accounts the work made and keeps the note, since the year record stands unsettled. Meanwhile the code
// is no books: "Nuova azienda" here asks and tells nothing about it and takes the next code. Once the
// year record is closed, the next start removes it and the note.
TEST_F(OneName, ANoteStaysWhileAnArchiveOfTheWorkIsOpenElsewhereAndItsCodeIsNoBooksMeanwhile) {
    ASSERT_NO_FATAL_FAILURE(FreshFolder("tenuto"));
    {
        testsupport::ChildProcess there([&](const testsupport::Channel &) {
            isam::VmxCloseAll();
            isam::faults::Install();
            if (!Open(two)) ::_exit(3);
            isam::faults::KillAtPlacing(5);   // before the third archive stands
            core::CompanyRecord data;
            data.Name = kName;
            company::CreateCompany(data, kYear);
            ::_exit(5);
        });
        ASSERT_EQ(there.WaitExit(), -1);
    }
    const std::string ct = two + kYear + "ADct", pc = two + kYear + "ADpc";
    ASSERT_TRUE(isam::VmxExists(ct) && isam::VmxExists(pc));
    {
        const Mount elsewhere(true);
        testsupport::OpenElsewhere held(ct);
        Start(two);
        messages.clear();
        app::SettleDataFolderAtStart(two);
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        EXPECT_EQ(WorkFiles(two).size(), 1u);
        EXPECT_TRUE(isam::VmxExists(ct));
        EXPECT_FALSE(isam::VmxExists(pc));
        ASSERT_TRUE(Open(two));
        EXPECT_EQ(company::UnlistedBooks(kYear), std::vector<std::string>{});
        core::CompanyRecord nuova;
        nuova.Name = "Nuova Srl";
        EXPECT_EQ(company::CreateCompany(nuova, kYear), company::DataChange::Saved);
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        EXPECT_EQ(Listed("AD"), "");
        EXPECT_EQ(Listed("AE"), "Nuova Srl");
        isam::VmxCloseAll();
    }
    ASSERT_NO_FATAL_FAILURE(NextStart(two));
    EXPECT_EQ(FilesOf(two, "AD"), (std::map<std::string, std::string>{}));
    ExpectNewCompany(two, "AE", kYear);
}

// A note of the previous release, which noted each archive as it was placed by the identity of its data
// file (device, inode and birth), here the first seven of a new company's archives, the fourth replaced
// since by another file: a start that sees the folder under another device number removes the six still
// the files noted, and leaves the other file and every archive the note does not name as made.
TEST_F(MovedBooks, ANoteByFileIdentitySettlesAtAnotherMountOnlyTheFilesItNoted) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_TRUE(company::CreateCompanyYearArchives("AD", kYear).empty());
    isam::VmxCloseAll();
    const std::vector<std::string> bases = company::FirstYearArchives("AD", kYear);
    const std::size_t noted = 7, replaced = 3;
    std::string note = "AD\n";
    for (const std::string &base : bases) note += base + "\n";
    note += ".\n";
    for (std::size_t made = 0; made < noted; ++made) {
        isam::FileIdentity identity;
        ASSERT_TRUE(isam::VmxIdentity(two + bases[made], identity)) << bases[made];
        note += bases[made] + " @" + std::to_string(identity.device) + " " + std::to_string(identity.inode) + " " +
                std::to_string(identity.bornSec) + " " + std::to_string(identity.bornNsec) + "\n";
    }
    std::ofstream(two + ".pivra-creation-1x2.lock", std::ios::binary) << note;
    ASSERT_EQ(isam::VmxCopy(two + bases[replaced], two + "copia"), 0);
    ASSERT_EQ(isam::VmxKill(two + bases[replaced]), 0);
    ASSERT_EQ(isam::VmxCopy(two + "copia", two + bases[replaced]), 0);
    {
        const Mount elsewhere(true);
        ASSERT_NO_FATAL_FAILURE(NextStart(two));
    }
    for (std::size_t i = 0; i < bases.size(); ++i)
        EXPECT_EQ(isam::VmxExists(two + bases[i]), i == replaced || i >= noted) << bases[i];
}

// A note of the previous release: each archive made whole noted by the size and time of its data file,
// here the first seven of a new company's archives, the VAT balances written since. The next start
// removes those still as noted; the VAT balances stay, and so does every archive the note does not name
// as made (the one after the last noted among them: the work may have been making it when it was cut
// short, or a file may have been put there since).
TEST_F(MovedBooks, ANoteOfThePreviousReleaseSettlesOnlyTheArchivesStillAsItNotedThem) {
    ASSERT_NO_FATAL_FAILURE(Install(two));
    ASSERT_TRUE(company::CreateCompanyYearArchives("AD", kYear).empty());
    const std::vector<std::string> bases = company::FirstYearArchives("AD", kYear);
    const std::size_t vatBalances = 6;
    ASSERT_EQ(bases[vatBalances], kYear + "ADsi");
    std::string note = "AD\n";
    for (const std::string &base : bases) note += base + "\n";
    note += ".\n";
    for (std::size_t made = 0; made <= vatBalances; ++made) {
        struct stat st {};
        ASSERT_EQ(::stat(isam::VmxDataFile(two + bases[made]).c_str(), &st), 0) << bases[made];
        note += bases[made] + " " + std::to_string(st.st_size) + " " + std::to_string(st.st_mtim.tv_sec) + " " +
                std::to_string(st.st_mtim.tv_nsec) + "\n";
    }
    std::ofstream(two + ".pivra-creation-1x2.lock", std::ios::binary) << note;
    core::VatBalanceRecord written;
    written.Period1 = 5;
    std::int32_t si = 0;
    ASSERT_EQ(core::ArchiveOpen(two + bases[vatBalances], si), 0);
    Put(si, "1", written);
    core::ArchiveClose(si);
    isam::VmxCloseAll();
    ASSERT_NO_FATAL_FAILURE(NextStart(two));
    for (std::size_t i = 0; i < bases.size(); ++i) EXPECT_EQ(isam::VmxExists(two + bases[i]), i >= vatBalances) << bases[i];
}

}  // namespace
