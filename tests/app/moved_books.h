// The fixture of the tests that move a company's books between data folders by backups and restores
// (tests/app/moved_books_test.cpp, and the tests of works cut short at every moment and met by a backup):
// two data folders, the folder of the zips, the program's windows on them, the helpers that read what
// stands there, the moments at which a work is cut short, and the two workstations that hold codes and
// names against each other.
#pragma once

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
#include "isam/faults.h"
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

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace movedbooks {


using testsupport::Message;

const std::string kYear = "2026";   // the calendar year of the fixture's date

// What the restore tells of the books it put back under a code no company lists (`code`, `years`), and
// why no company lists them (`why`: by default, the backup of a company year carries no company list).
inline std::string UnlistedText(const std::string &code, const std::string &years,
                                const std::string &why = "dell'elenco aziende di questa cartella: il backup di "
                                                         "un'azienda e di un anno non contiene l'elenco aziende") {
    return "Gli archivi ripristinati con codice azienda " + code + " (" + years +
           ") non appartengono a nessuna azienda " + why + ".\nPer riprenderli così come sono scegliere \"Nuova azienda\", "
           "inserire la ragione sociale dell'azienda e l'anno contabile indicato, e rispondere Sì alla domanda sugli "
           "archivi già esistenti.\nSe l'azienda è già nell'elenco aziende, \"Nuova azienda\" non la inserisce di "
           "nuovo: ripristinare allora il backup un'altra volta, rispondere No alla conferma e Sì alla domanda sul "
           "ripristino con un altro codice azienda, e scegliere l'azienda, che è proposta quando i suoi archivi "
           "dell'anno non contengono registrazioni (altrimenti cancellare prima quell'anno con \"Cancellazione "
           "archivi\").";
}

// The refusal of a restore under the code of a new company's creation under way or cut short.
inline std::string CutShortText(const std::string &code) {
    return "La creazione degli archivi con il codice azienda " + code +
           " (nuova azienda o duplicazione) è in corso o è stata interrotta: il ripristino non è stato effettuato. "
           "Una creazione interrotta viene sistemata al prossimo avvio del programma; ripetere allora il ripristino.";
}

class MovedBooks : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        app::RegisterProgramForms();
        shell::RegisterShellForms();
        one = dir.path() + "uno/";
        two = dir.path() + "due/";
        zips = dir.path() + "zip/";
        for (const std::string &folder : {one, two, zips}) std::filesystem::create_directories(folder);
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        ProgramFixture::TearDown();
    }

    // The program's state on `folder`, nothing open yet.
    static void Start(const std::string &folder) {
        isam::VmxCloseAll();
        core::ResetState();
        auto &s = core::State();
        s.DataPath = s.ProgramPath = folder;
        s.TodayDate = "12/12/" + kYear;
    }
    // The data folder `folder` as a workstation's start leaves it: its registry, VAT codes and parameters
    // open, and the company year "Azienda di prova" `kYear` chosen as the company choice leaves it; false
    // when something of it did not open.
    static bool Open(const std::string &folder) {
        Start(folder);
        auto &s = core::State();
        if (core::ArchiveOpen(folder + "dataz", s.hCompanies) != 0 || core::ArchiveOpen(folder + "civa", s.hVatCodes) != 0 ||
            core::ArchiveOpen(folder + "param", s.hParam) != 0 ||
            core::ArchiveGet(s.hParam, 0, isam::kReadKey, "1", s.ParamRec) != 0 ||
            !company::ChooseCompanyYear("Azienda di prova", kYear))
            return false;
        company::OpenChosenYear();
        s.ParamRec.AutoComplete = 0;
        return true;
    }
    // A new installation in `folder`, opened.
    void Install(const std::string &folder) {
        Start(folder);
        ASSERT_TRUE(shell::CreateInstallationArchives(folder));
        company::CreateInitialCompanyArchives(folder);
        ASSERT_TRUE(Open(folder));
        ASSERT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    }
    void Choose(const std::string &name, const std::string &year = kYear) {
        auto &s = core::State();
        for (std::int32_t *h : {&s.hCt, &s.hChartOfAccounts, &s.hProgressivi}) {
            if (*h) core::ArchiveClose(*h);
            *h = 0;
        }
        ASSERT_TRUE(company::ChooseCompanyYear(name, year));
        company::OpenChosenYear();
        s.ParamRec.AutoComplete = 0;
        ASSERT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    }

    void Put(std::int32_t handle, const std::string &key, const auto &record) {
        ASSERT_EQ(core::ArchivePut(handle, key, record, isam::kPutWrite), 0) << key;
        core::ArchiveFlush(handle);
    }
    void PutInto(const std::string &archive, const std::string &key, const auto &record) {
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath(archive), h), 0) << archive;
        Put(h, key, record);
        core::ArchiveClose(h);
    }
    void SetCounter(const std::string &key, std::int32_t value) {
        core::CounterRecord c;
        c.Value = value;
        Put(core::State().hProgressivi, key, c);
    }

    // The books of Rossi Srl in folder one: a customer and a revenue account, two invoices registered, and
    // counters, VAT balances and the year record moved on by the work of a year.
    void KeepBooks(const std::string &year = kYear) {
        auto &s = core::State();
        for (const auto &[code, name, kind] : std::vector<std::tuple<std::string, std::string, std::string>>{
                 {"00051", "ROSSI MARIO", "c"}, {"00052", "RICAVI VENDITE", "cc"}}) {
            core::AccountRecord a;
            a.Description = name;
            a.Kind = kind;
            Put(s.hChartOfAccounts, code, a);
        }
        for (const auto &[key, value] : std::vector<std::pair<std::string, int>>{
                 {"conto", 63}, {"mcc", 4}, {"prot1", 3}, {"mra", 1}, {"scafornrd", 3}})
            SetCounter(key, value);
        for (const char *number : {"1", "2"}) {
            registrations::SalesDocument doc;
            doc.registrationDate = "15/03/" + year;
            doc.number = number;
            doc.documentDate = doc.registrationDate;
            doc.customer = "ROSSI MARIO";
            doc.rows[0] = {"RICAVI VENDITE", "100,00", 100, "22", "22,00", 22};
            doc.totalText = "122,00";
            doc.total = 122;
            registrations::PostingOptions options;
            options.saveEntryDefaults = true;
            ASSERT_EQ(registrations::PostSalesDocument(doc, options).outcome, registrations::PostingOutcome::Posted);
        }
        core::VatBalanceRecord balances;
        balances.Period1 = 44;
        balances.Period3 = -12.5;
        PutInto("si", "1", balances);
        core::CompanyYearRecord control;
        control.DuesCarried = "n";
        Put(s.hCt, "1", control);
        ASSERT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    }

    // Every record of an archive by primary key.
    static std::map<std::string, isam::Record> Contents(const std::string &path) {
        std::map<std::string, isam::Record> out;
        std::int32_t h = 0;
        if (isam::VmxOpen(path, 0, 0, h) != 0) return out;
        isam::Record r;
        std::string ik, pk;
        while (isam::VmxGet(h, 0, isam::kReadNext, "", ik, pk, r) == 0) out[pk] = r;
        isam::VmxClose(h);
        return out;
    }

    template <class W = QWidget>
    static W *Child(QWidget *form, const char *name) {
        W *w = form ? form->findChild<W *>(name) : nullptr;
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    static void TypeInto(QWidget *field, const QString &text) {
        field->setFocus(Qt::TabFocusReason);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    static void Tab() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab); }
    static void Click(QWidget *form, const char *button) {
        QTest::mouseClick(Child(form, button), Qt::LeftButton);
    }

    // The next invoice of the company year chosen, typed in the sales invoice window, takes the
    // registration number after the last; `before` are the VAT lines it held.
    void ExpectNextInvoiceAfterTheLast(const std::map<std::string, isam::Record> &before) {
        core::CounterRecord iv;
        ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "iv", iv), 0);
        ASSERT_GT(iv.Value, 0);
        QWidget *mcfv = testsupport::OpenAsTheMenuDoes<QWidget>("mcfv");
        Child(mcfv, "text1")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(QApplication::focusWidget(), "1503");
        Tab();
        QTest::keyClicks(QApplication::focusWidget(), "3");
        Tab();
        Tab();
        QTest::keyClicks(QApplication::focusWidget(), "ROSSI MARIO");
        Tab();
        TypeInto(Child(mcfv, "controp_0"), "RICAVI VENDITE");
        Tab();
        TypeInto(Child(mcfv, "imponibile_0"), "100,00");
        Tab();
        TypeInto(Child(mcfv, "codiva_0"), "22");
        Tab();
        Click(mcfv, "command1");
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08d", static_cast<int>(iv.Value + 1));
        // The registration numbers of the lines before and of the new ones.
        std::set<std::string> earlier, latest;
        std::int32_t h = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), h), 0);
        core::SalesVatLine line;
        while (core::ArchiveGet(h, 0, isam::kReadNext, "", line) == 0)
            (before.count(core::State().PrimaryKeyOut) ? earlier : latest).insert(line.RegistrationNumber);
        core::ArchiveClose(h);
        EXPECT_EQ(latest, std::set<std::string>{expected});
        EXPECT_EQ(earlier.size(), 2u);
        EXPECT_FALSE(earlier.count(expected));
    }

    // A company of the folder installed last, `name` with its first year `year`, chosen.
    void NewCompany(const std::string &name, const std::string &year) {
        core::CompanyRecord data;
        data.Name = name;
        ASSERT_EQ(company::CreateCompany(data, year), company::DataChange::Saved);
        ASSERT_NO_FATAL_FAILURE(Choose(name, year));
    }
    // A cash movement and a fixed asset of the company chosen.
    void MovementAndAsset(const std::string &asset, double amount) {
        auto &s = core::State();
        const auto stored = bank::RegisterBankMovement(std::string("99999"), "20/03/" + s.AccountingYear, asset, amount, 0);
        ASSERT_EQ(stored.outcome, bank::Outcome::Done);
        core::FixedAssetRecord a;
        a.Description = asset;
        a.Amount = amount;
        a.PurchaseDate = "20/03/" + s.AccountingYear;
        PutInto("ba", "00001", a);
    }
    // "Backup archivi" of the company year `year` of the company `name` into the folder of the zips.
    std::string BackUp(const std::string &name, const std::string &year) {
        QWidget *back1 = testsupport::OpenAsTheMenuDoes<QWidget>("BACK1");
        auto *years = Child<QComboBox>(back1, "combo2");
        years->setCurrentIndex(years->findText(QString::fromStdString(year)));
        TypeInto(Child(back1, "Dir1"), QString::fromStdString(zips));
        Click(back1, "command1");
        EXPECT_EQ(messages.texts(), std::vector<std::string>{"Operazione effettuata"});
        messages.clear();
        shell::CloseAllForms();
        const std::string zip = zips + "Backup archivi " + name + " " + year + ".zip";
        EXPECT_TRUE(std::filesystem::exists(zip)) << zip;
        return zip;
    }
    // Ferramenta Rossi Srl in folder one (code AD) keeps its books of 2025 and of 2026, a cash movement
    // and the asset "Furgone", and backs up each of `years`: the zips by year.
    std::map<std::string, std::string> FerramentaBackups(const std::vector<std::string> &years = {"2025", kYear}) {
        std::map<std::string, std::string> backups;
        EXPECT_NO_FATAL_FAILURE(Install(one));
        EXPECT_NO_FATAL_FAILURE(NewCompany("Ferramenta Rossi Srl", "2025"));
        EXPECT_EQ(core::State().CompanyCode, "AD");
        EXPECT_NO_FATAL_FAILURE(KeepBooks("2025"));
        EXPECT_NO_FATAL_FAILURE(MovementAndAsset("Furgone", 18000));
        EXPECT_TRUE(company::OpenNextYear());
        EXPECT_NO_FATAL_FAILURE(Choose("Ferramenta Rossi Srl", kYear));
        EXPECT_NO_FATAL_FAILURE(KeepBooks(kYear));
        for (const std::string &year : years) backups[year] = BackUp("Ferramenta Rossi Srl", year);
        return backups;
    }
    // "Backup archivi" of every archive of the folder open here into the folder of the zips, which tells
    // `told`.
    std::string WholeFolderBackup(const std::vector<std::string> &told = {"Operazione effettuata"}) {
        QWidget *back1 = testsupport::OpenAsTheMenuDoes<QWidget>("BACK1");
        Child<QCheckBox>(back1, "Check3")->setChecked(true);
        TypeInto(Child(back1, "Dir1"), QString::fromStdString(zips));
        Click(back1, "command1");
        EXPECT_EQ(messages.texts(), told);
        messages.clear();
        shell::CloseAllForms();
        const std::string zip = zips + "Backup archivi directory Pivra.zip";
        EXPECT_TRUE(std::filesystem::exists(zip));
        return zip;
    }
    // "Ripristino archivi" of `zip`, the messages answered by `answers` in turn; with `withTheList`,
    // "Ripristina dati elenco aziende" ticked.
    void Restore(const std::string &zip, const std::vector<int> &answers, bool withTheList = false) {
        messages.clear();
        for (int answer : answers) messages.answer(answer);
        QWidget *back2 = testsupport::OpenAsTheMenuDoes<QWidget>("BACK2");
        TypeInto(Child(back2, "text1"), QString::fromStdString(zip));
        if (withTheList) QTest::mouseClick(Child<QCheckBox>(back2, "Check1"), Qt::LeftButton);
        Click(back2, "Command2");
        shell::CloseAllForms();
    }
    // The names of the files of `folder` that `wanted` takes, with their bytes; only those are read.
    static std::map<std::string, std::string> FilesWhere(const std::string &folder,
                                                         const std::function<bool(const std::string &)> &wanted) {
        std::map<std::string, std::string> files;
        for (const std::string &name : testsupport::FileNames(folder))
            if (wanted(name)) files[name] = testsupport::ReadFile(folder + name);
        return files;
    }
    // Every file of `folder` by name, with its bytes.
    static std::map<std::string, std::string> Files(const std::string &folder) {
        return FilesWhere(folder, [](const std::string &) { return true; });
    }
    // The files of `folder` under the company code `code`, with their bytes.
    static std::map<std::string, std::string> FilesOf(const std::string &folder, const std::string &code) {
        return FilesWhere(folder, [&code](const std::string &name) { return maintenance::CompanyCodeOf(name) == code; });
    }
    // Every record of the company's books in `folder`: each archive of `year` and the company's own.
    static std::map<std::string, std::map<std::string, isam::Record>> Books(const std::string &folder,
                                                                        const std::string &code,
                                                                        const std::string &year) {
        std::map<std::string, std::map<std::string, isam::Record>> books;
        for (const char *archive : {"ct", "pc", "pr", "iv", "ia", "ic", "tt", "si", "sd", "sf", "cc", "cx", "ra"})
            books[archive] = Contents(folder + year + code + archive);
        for (const char *archive : {"ba", "nx"}) books[archive] = Contents(folder + code + archive);
        return books;
    }
    // The archives of a new company's first year under `code` in `folder`, every one of them, as "Nuova
    // azienda" makes them.
    static void ExpectNewCompany(const std::string &folder, const std::string &code, const std::string &year) {
        const auto books = Books(folder, code, year);
        for (const char *seeded : {"ct", "si", "cc"}) EXPECT_EQ(books.at(seeded).size(), 1u) << seeded;
        EXPECT_EQ(books.at("pr").size(), 61u);
        for (const char *empty : {"pc", "iv", "ia", "ic", "tt", "sd", "sf", "cx", "ra", "ba"})
            EXPECT_TRUE(books.at(empty).empty()) << empty;
        for (const std::string &base : company::FirstYearArchives(code, year))
            EXPECT_TRUE(isam::VmxExists(folder + base)) << base;
    }
    // The registry's name of the slot `code` ("?" when it cannot be read).
    static std::string Listed(const std::string &code) {
        core::CompanyRecord slot;
        return core::ArchiveGet(core::State().hCompanies, 0, isam::kReadKey, code, slot) == 0 ? slot.Name : "?";
    }
    // The work files of the program in `folder` (".pivra-..."), by name.
    static std::vector<std::string> WorkFiles(const std::string &folder) { return testsupport::FileNames(folder, ".pivra-"); }

    // Acts on the modal form `name` once it is shown.
    static void OnModalForm(const char *name, std::function<void(QWidget *)> act) {
        auto *timer = new QTimer;
        timer->setInterval(10);
        QObject::connect(timer, &QTimer::timeout, [timer, name, act] {
            QWidget *modal = QApplication::activeModalWidget();
            QWidget *form = modal ? modal->findChild<QWidget *>(name) : nullptr;
            if (!form) return;
            timer->stop();
            timer->deleteLater();
            act(form);
        });
        timer->start();
    }

    // The next start on `folder`, the work cut short settled, telling nothing and leaving no work file;
    // the folder opened then.
    void NextStart(const std::string &folder) {
        Start(folder);
        messages.clear();
        app::SettleDataFolderAtStart(folder);
        EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
        EXPECT_EQ(WorkFiles(folder), std::vector<std::string>{});
        ASSERT_TRUE(Open(folder));
    }

    // "Nuova azienda" of Nuova Srl, first year kYear, at another workstation on `folder`, switched off at
    // the step `step` of its creation: as it begins (0), once the archive numbered so stands (1 to 14), or
    // while it tells the code it passed over, its name written (kTelling).
    static constexpr int kTelling = company::kFirstYearArchives + 1;
    void NuovaAziendaThereSwitchedOff(const std::string &folder, int step) {
        testsupport::OtherWorkstation there([&](const testsupport::Channel &w) {
            if (!Open(folder)) ::_exit(3);
            const auto stop = [&w] {
                w.Send('H');
                w.Receive();
            };
            company::SetProgressDisplay({[&](int) { if (step == 0) stop(); },
                                         [&](int done, int) { if (done == step) stop(); },
                                         {}});
            if (step == kTelling)
                core::SetMessageAnswerer([&](const std::string &, int, const std::string &) {
                    stop();
                    return 1;
                });
            core::CompanyRecord nuova;
            nuova.Name = "Nuova Srl";
            company::CreateCompany(nuova, kYear);
            ::_exit(6);
        });
        ASSERT_TRUE(there.Heard('H'));
        there.Kill();
    }

    // The program's start on `folder`, the work cut short settled first; the company choice is closed as
    // it shows.
    static shell::StartupResult StartTheProgram(const std::string &folder) {
        Start(folder);
        shell::SetDataFolderHook(app::SettleDataFolderAtStart);
        company::SetProgramEndHook([] {});
        QTimer closeTheChoice;
        QObject::connect(&closeTheChoice, &QTimer::timeout, [] {
            QWidget *modal = QApplication::activeModalWidget();
            if (modal && modal->objectName() == "SCELTA_dialog") modal->close();
        });
        closeTheChoice.start(10);
        shell::MDIForm1 window;
        const shell::StartupResult result = shell::RunStartup(window, QString::fromStdString(folder));
        closeTheChoice.stop();
        shell::SetDataFolderHook(nullptr);
        company::SetProgramEndHook({});
        shell::CloseAllForms();
        return result;
    }

    // The restore of `zip` into `folder` at another workstation, stopped in the middle of its swap (at its
    // first rename, its note on the disk) until it is told to go on.
    static std::unique_ptr<testsupport::OtherWorkstation> RestoreThereStoppedInItsSwap(const std::string &zip,
                                                                                      const std::string &folder) {
        auto there = std::make_unique<testsupport::OtherWorkstation>([zip, folder](const testsupport::Channel &w) {
            Start(folder);
            maintenance::RestoreLimits limits;
            limits.fileOp = [&w, renames = 0](maintenance::RestoreLimits::FileOp op) mutable {
                if (op == maintenance::RestoreLimits::FileOp::Rename && ++renames == 2) {
                    w.Send('H');
                    w.Receive();
                }
                return true;
            };
            if (maintenance::RestoreBackup(zip, folder, false, limits, {}).code != maintenance::kRestored) ::_exit(5);
        });
        EXPECT_TRUE(there->Heard('H'));
        return there;
    }

    // Chooses the line `row` of BACK3 by the keyboard once it shows; `choices` receives its lines.
    static void ChooseInBack3(int row, std::vector<std::string> &choices) {
        choices.clear();
        OnModalForm("BACK3", [&choices, row](QWidget *back3) {
            auto *list = Child<QListWidget>(back3, "List1");
            for (int i = 0; i < list->count(); ++i) choices.push_back(list->item(i)->text().toStdString());
            for (int i = 0; i < row; ++i) QTest::keyClick(list, Qt::Key_Down);
            QTest::keyClick(list, Qt::Key_Return);
        });
    }

    std::string one, two, zips;
};

// The works of a new company's archives that another workstation may cut short, and where it is cut
// short: at a synchronous write, or at a step of the placing of its archives.
enum class Road { NuovaAzienda, Duplica };
enum class Kill { AtPlacing, AtWrite };

// The moments at which a work is cut short that one test tries: `first` to `last`, each in turn. A test
// whose road runs until the work is let through whole stops at that moment; its last range is open
// (kUntilWhole) and expects that moment to come. The moments of a road are split into ranges so that the
// ranges run side by side, each in a test of its own.
constexpr int kUntilWhole = 1999;
struct Moments {
    int first;
    int last;
    Road road = Road::NuovaAzienda;
    Kill kill = Kill::AtWrite;
};
// The ranges of `size` moments from `first`, the last of them open from `lastFirst` on.
inline std::vector<Moments> Ranges(int first, int lastFirst, int size, Road road = Road::NuovaAzienda,
                                   Kill kill = Kill::AtWrite) {
    std::vector<Moments> ranges;
    for (int from = first; from < lastFirst; from += size)
        ranges.push_back({from, std::min(from + size, lastFirst) - 1, road, kill});
    ranges.push_back({lastFirst, kUntilWhole, road, kill});
    return ranges;
}
inline std::vector<Moments> operator+(std::vector<Moments> a, const std::vector<Moments> &b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
inline void PrintTo(const Moments &m, std::ostream *os) {
    *os << m.first << " to " << (m.last == kUntilWhole ? std::string("whole") : std::to_string(m.last));
}
// A test's name for a range: its moments, and for a test of both roads its road and where it kills.
inline std::string StepsName(const ::testing::TestParamInfo<Moments> &info) {
    const Moments &m = info.param;
    return "Steps" + std::to_string(m.first) + "To" +
           (m.last == kUntilWhole ? std::string("Whole") : std::to_string(m.last));
}
inline std::string RangeName(const ::testing::TestParamInfo<Moments> &info) {
    const Moments &m = info.param;
    return std::string(m.road == Road::NuovaAzienda ? "NuovaAzienda" : "Duplica") +
           (m.kill == Kill::AtPlacing ? "Placing" : "Write") + StepsName(info);
}

// A fixture of `Base` whose test tries the moments of one range (its parameter).
template <class Base>
class InRanges : public Base, public ::testing::WithParamInterface<Moments> {
protected:
    // `at(step, whole)` for each moment of the range in turn, until one lets the work through whole
    // (`whole` set); the range that ends the road expects that moment to come.
    void TryEachMoment(const std::function<void(int step, bool &whole)> &at) {
        const Moments &moments = this->GetParam();
        bool whole = false;
        for (int step = moments.first; !whole && step <= moments.last; ++step) {
            at(step, whole);
            if (this->HasFatalFailure()) return;
        }
        if (moments.last == kUntilWhole) {
            EXPECT_TRUE(whole);
        }
    }
};

// Two workstations on one data folder, the moment after one's last check of a free code held open with a
// pipe: the restore of a company's backup under another code holds the code until its files stand, and
// "Nuova azienda" holds it until its archives stand, so that neither ever lands on the other. Folder two
// has Bar Sport Snc under the code AD of the backups; the free code is AE.
class HeldCodes : public MovedBooks {
protected:
    void SetUp() override {
        MovedBooks::SetUp();
        ferramenta = FerramentaBackups().at("2025");
        ferramentaBooks = Books(one, "AD", "2025");
        messages.clear();
    }
    void TearDown() override {
        core::SetLockWaitHook(nullptr);
        maintenance::SetRestoreLimits({});
        MovedBooks::TearDown();
    }

    // Folder `name`, a new installation whose first free code is AD, the backups' own, as Install leaves it.
    void InstallFolder(const std::string &name) {
        two = dir.path() + name + "/";
        std::filesystem::create_directories(two);
        messages.clear();
        ASSERT_NO_FATAL_FAILURE(Install(two));
    }
    // Folder `name` with Bar Sport Snc in its first code, as the parent leaves it for the other
    // workstation: nothing of it open.
    void BarSportFolder(const std::string &name) {
        ASSERT_NO_FATAL_FAILURE(InstallFolder(name));
        ASSERT_NO_FATAL_FAILURE(NewCompany("Bar Sport Snc", kYear));
        ASSERT_EQ(core::State().CompanyCode, "AD");
        barSport = FilesOf(two, "AD");
        isam::VmxCloseAll();
    }
    // Folder `name` as InstallFolder makes it: nothing of it open.
    void FreshFolder(const std::string &name) {
        ASSERT_NO_FATAL_FAILURE(InstallFolder(name));
        isam::VmxCloseAll();
    }
    // The parent's workstation on folder two.
    void OpenHere() {
        ASSERT_TRUE(Open(two));
        messages.clear();
    }

    // "Ripristino archivi" of `zip` here, declined and brought in under the free code chosen in BACK3
    // (the first line); `meanwhile` runs as BACK3 shows, the choice made.
    void RestoreUnderTheFreeCode(const std::string &zip, const std::function<void()> &meanwhile = {}) {
        OnModalForm("BACK3", [meanwhile](QWidget *back3) {
            auto *list = back3->findChild<QListWidget *>("List1");
            ASSERT_NE(list, nullptr);
            ASSERT_EQ(list->currentItem()->text().toStdString(), "Una nuova azienda, con il codice libero AE");
            if (meanwhile) meanwhile();
            QTest::keyClick(list, Qt::Key_Return);
        });
        Restore(zip, {core::kResultNo, core::kResultYes});
    }
    // The other workstation's restore of `zip` under the free code it is offered, as the windows make it.
    static void RestoreThereUnderTheFreeCode(const std::string &zip, const maintenance::Progress &progress) {
        const maintenance::BackupSurvey survey = maintenance::SurveyBackup(zip, false);
        const std::vector<maintenance::MoveTarget> targets = maintenance::MoveTargets(survey);
        if (targets.empty() || !targets[0].fresh) ::_exit(4);
        maintenance::RunRestoreUnderCode(zip, survey, targets[0], maintenance::RestoreTouched(survey, targets[0].code),
                                         false, progress);
    }
    // A progress of the restore there that stops once, at its first step, until the parent lets it go.
    static maintenance::Progress StopOnce(const testsupport::Channel &there) {
        return [&there, stopped = false](int) mutable {
            if (!stopped) {
                stopped = true;
                there.Send('H');
                there.Receive();
            }
            return true;
        };
    }
    // The other workstation's first wait for another's hold is told to the parent ('W').
    static core::LockWaitHook TellTheFirstWait(const testsupport::Channel &w) {
        return [&w, first = true](std::string_view) mutable {
            if (first) w.Send('W');
            first = false;
            return true;
        };
    }
    // The restore here, held after its last check (as it writes its first file), lets the other
    // workstation go on ('G') and goes on once it hears `heard` from it.
    static void HoldAtTheFirstFile(testsupport::OtherWorkstation &there, char heard) {
        maintenance::RestoreLimits limits;
        limits.fileOp = [&there, heard, first = true](maintenance::RestoreLimits::FileOp) mutable {
            if (first) {
                first = false;
                there.Say('G');
                EXPECT_TRUE(there.Heard(heard));
            }
            return true;
        };
        maintenance::SetRestoreLimits(limits);
    }
    // Runs `meanwhile` as the first question of this workstation is answered (a restore's confirmation),
    // then answers it as scripted.
    class OnTheFirstQuestion {
    public:
        explicit OnTheFirstQuestion(std::function<void()> meanwhile)
            : scripted_(core::CurrentMessageAnswerer()), meanwhile_(std::move(meanwhile)) {
            core::SetMessageAnswerer([this](const std::string &text, int style, const std::string &title) {
                if (core::IsYesNoStyle(style) && meanwhile_) std::exchange(meanwhile_, nullptr)();
                return scripted_(text, style, title);
            });
        }
        ~OnTheFirstQuestion() { core::SetMessageAnswerer(scripted_); }
        OnTheFirstQuestion(const OnTheFirstQuestion &) = delete;
        OnTheFirstQuestion &operator=(const OnTheFirstQuestion &) = delete;

    private:
        core::MessageAnswerer scripted_;
        std::function<void()> meanwhile_;
    };
    // A wait here for the code that another workstation holds lets it go on at its first turn.
    static void LetGoOnOnTheFirstWait(testsupport::OtherWorkstation &there, int &turns) {
        core::SetLockWaitHook([&there, &turns](std::string_view) {
            if (turns++ == 0) there.Say('G');
            return true;
        });
    }
    // The other workstation's restore of `zip` by `restore` (under the free code AE when none is given),
    // held right after its last check; then this workstation opened on folder two, whose wait for the code
    // (counted in `turns`) lets the other go on.
    using RestoreThere = std::function<void(const std::string &zip, const maintenance::Progress &progress)>;
    std::unique_ptr<testsupport::OtherWorkstation> RestoreThereHeld(const std::string &zip, int &turns,
                                                                         const RestoreThere &restore = {}) {
        auto there = std::make_unique<testsupport::OtherWorkstation>([&, restore](const testsupport::Channel &w) {
            if (!Open(two)) ::_exit(3);
            (restore ? restore : RestoreThere(RestoreThereUnderTheFreeCode))(zip, StopOnce(w));
        });
        EXPECT_TRUE(there->Heard('H'));
        EXPECT_TRUE(Open(two));
        messages.clear();
        LetGoOnOnTheFirstWait(*there, turns);
        return there;
    }
    // "Nuova azienda" of Altra Srl, first year 2025, at the other workstation, held after its fifth
    // archive (its code AE held); with `awaitStart`, it begins when told.
    std::unique_ptr<testsupport::OtherWorkstation> NuovaAziendaThere(bool awaitStart) {
        return std::make_unique<testsupport::OtherWorkstation>([this, awaitStart](const testsupport::Channel &w) {
            if ((awaitStart && w.Receive() != 'S') || !Open(two)) ::_exit(3);
            int made = 0;
            company::SetProgressDisplay({{}, [&](int, int) {
                                             if (++made == 5) {
                                                 w.Send('H');
                                                 w.Receive();
                                             }
                                         },
                                         {}});
            core::CompanyRecord altra;
            altra.Name = "Altra Srl";
            if (company::CreateCompany(altra, "2025") != company::DataChange::Saved) ::_exit(5);
        });
    }
    // "Nuova azienda" of Altra Srl at the other workstation takes AD, the first free code of folder two,
    // as the restore of `zip` here is confirmed, and holds it while it makes the archives: the restore waits
    // for it (its window after a while), then is refused in words, the code given to the new company, which
    // has its own archives.
    void RestoreWhileNuovaAziendaHoldsAD(const std::string &zip) {
        const auto there = NuovaAziendaThere(true);
        ASSERT_NO_FATAL_FAILURE(OpenHere());
        int turns = 0;
        {
            const OnTheFirstQuestion meanwhile([&] {
                there->Say('S');
                ASSERT_TRUE(there->Heard('H'));
                LetGoOnOnTheFirstWait(*there, turns);
            });
            Restore(zip, {core::kResultYes});
        }
        core::SetLockWaitHook(nullptr);
        EXPECT_GT(turns, 0);
        ASSERT_EQ(messages.messages().size(), 2u) << messages.texts().back();
        EXPECT_EQ(messages.messages()[1], (Message{"Il codice azienda AD è stato assegnato nel frattempo a un'altra "
                                                   "azienda da un'altra postazione: il ripristino non è stato "
                                                   "effettuato.",
                                                   48, "Attenzione"}));
        EXPECT_EQ(there->Told(), std::vector<std::string>{});
        EXPECT_EQ(Listed("AD"), "Altra Srl");
        ExpectNewCompany(two, "AD", "2025");
    }
    // "Nuova azienda" through its window: `name` with its first year 2025.
    static void NuovaAzienda(const QString &name) {
        QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
        TypeInto(Child(apriaz, "text1"), name);
        TypeInto(Child(apriaz, "text5"), "2025");
        Click(apriaz, "command1");
        EXPECT_EQ(shell::OpenForm("APRIAZ"), nullptr);
    }

    std::string ferramenta;
    std::map<std::string, std::map<std::string, isam::Record>> ferramentaBooks;
    std::map<std::string, std::string> barSport;
};

// Two workstations list a new company of one name at once, by "Nuova azienda" or by "Duplica archivi",
// in folder two: the other workstation holds its code AD, its archives made, before it lists the company.
class OneName : public HeldCodes {
protected:
    static constexpr const char *kName = "COPIA Azienda di prova";   // the name DUPLICA proposes

    // The folders of the tests, made by each: none uses the backups of Ferramenta Rossi Srl but the one
    // that makes them itself.
    void SetUp() override { MovedBooks::SetUp(); }

    static const char *RoadName(Road road) { return road == Road::NuovaAzienda ? "Nuova azienda" : "Duplica archivi"; }

    // `road` of kName at the other workstation on `folder`: held ('H') as it holds its code, its early
    // check of the name made and its archives made (a creation) or begun (a duplication, as it reads the
    // archives it copies), until it is told to go on ('G'); then it lists the company.
    static std::unique_ptr<testsupport::OtherWorkstation> ListingThereHeld(Road road, const std::string &folder) {
        auto there = std::make_unique<testsupport::OtherWorkstation>([road, folder](const testsupport::Channel &w) {
            isam::faults::Install();
            if (!Open(folder)) ::_exit(3);
            const auto hold = [&w] {
                w.Send('H');
                if (w.Receive() != 'G') ::_exit(4);
            };
            bool listed = false;
            if (road == Road::NuovaAzienda) {
                company::SetProgressDisplay(
                    {{}, [&](int done, int) { if (done == static_cast<int>(company::kFirstYearArchives)) hold(); }, {}});
                core::CompanyRecord data;
                data.Name = kName;
                listed = company::CreateCompany(data, kYear) == company::DataChange::Saved;
            } else {
                isam::faults::CallAtLock(kYear + "abct.ISD", SQLITE_LOCK_SHARED, hold);
                std::string code, passedOver;
                listed = maintenance::DuplicateCompany(kName, code, passedOver) == maintenance::DuplicateOutcome::Duplicated;
            }
            if (!listed) ::_exit(5);
        });
        EXPECT_TRUE(there->Heard('H'));
        return there;
    }

    // `road` of kName here, through its window, once the other workstation holds AD: it waits for AD, lets
    // the other go on at its first turn, and takes AE once AD is listed.
    void ListHere(Road road, testsupport::OtherWorkstation &there) {
        int turns = 0;
        LetGoOnOnTheFirstWait(there, turns);
        if (road == Road::NuovaAzienda) {
            QWidget *apriaz = testsupport::OpenAsTheMenuDoes<QWidget>("APRIAZ");
            TypeInto(Child(apriaz, "text1"), kName);
            TypeInto(Child(apriaz, "text5"), QString::fromStdString(kYear));
            Click(apriaz, "command1");
        } else {
            messages.answer(core::kResultYes);
            QWidget *duplica = testsupport::OpenAsTheMenuDoes<QWidget>("DUPLICA");
            EXPECT_EQ(Child<QLineEdit>(duplica, "text1")->text().toStdString(), kName);
            Click(duplica, "command1");
        }
        core::SetLockWaitHook(nullptr);
        EXPECT_GT(turns, 0);
    }

    // The names the registry lists, each as many times as it is listed.
    static std::multiset<std::string> ListedNames() {
        std::multiset<std::string> names;
        core::CompanyRecord slot;
        core::ArchiveBOF(core::State().hCompanies, 0);
        while (core::ArchiveGet(core::State().hCompanies, 0, isam::kReadNext, "", slot) == 0)
            if (!slot.Name.empty()) names.insert(slot.Name);
        return names;
    }
};

// What a workstation sees of the data folder: its own mount, or another device number for the same
// files, as another PC mounting the shared folder sees them (for as long as the object lives).
class Mount {
public:
    explicit Mount(bool another) {
        if (another) isam::faults::SeeFilesOnDevice(0xfeedbeef);
    }
    ~Mount() { isam::faults::SeeFilesOnDevice(0); }
    Mount(const Mount &) = delete;
    Mount &operator=(const Mount &) = delete;
};

}  // namespace movedbooks
