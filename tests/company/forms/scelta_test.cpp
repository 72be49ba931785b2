// The company and year choice SCELTA, and the first start of an installation that leads to it.
#include "child_process.h"
#include "company/choice.h"
#include "company/forms/scelta.h"
#include "company/progress.h"
#include "disk_filled.h"
#include "focus_mark.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "window_fixture.h"

#include <QLabel>

#include <cctype>
#include <filesystem>
#include <set>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::CompanyTest;
using companytest::TypeInto;
using testsupport::ChildProcess;
using testsupport::Message;

class Choice : public CompanyTest {
protected:
    // The control archive of a company year: what makes the choice offer the year.
    void AddYear(const std::string &code, const std::string &year) {
        ASSERT_EQ(core::ArchiveCreate(dir.path() + year + code + "ct", *core::FindArchive("ct")), 0);
    }

    static QStringList Items(QComboBox *combo) {
        QStringList items;
        for (int i = 0; i < combo->count(); ++i) items << combo->itemText(i);
        return items;
    }

    // The choice as it loads, without a modal window of its own.
    std::unique_ptr<company::SCELTA> Load() {
        auto form = std::make_unique<company::SCELTA>();
        form->show();
        return form;
    }

    // Shows the choice modally; `act` chooses and confirms. Every modal window that appears is recorded.
    QStringList Choose(std::function<void(QWidget *)> act) {
        Watch("SCELTA", std::move(act));
        shell::ShowFormModal("SCELTA");
        return modalsSeen;
    }

    // Records the modal windows opened from the choice and closes each with its OK.
    void WatchModal(const QString &name, std::function<void(QWidget *)> act) {
        Watch(name, [this, name, act](QWidget *form) {
            modalsSeen << name;
            act(form);
        });
    }

    QStringList modalsSeen;
};

TEST_F(Choice, ListsTheCompaniesByNameAndPreselectsTheOneOfWww) {
    company::CreateInitialCompanyArchives(dir.path());
    struct Case {
        const char *renameAc;  // nullptr: the installation's name
        const char *www;       // nullptr: no file
        QString company;
        QStringList years;
    };
    const Case cases[] = {
        {nullptr, nullptr, "", {}},
        {nullptr, "Azienda di prova", "Azienda di prova", {"2026"}},
        {nullptr, "Ditta Scomparsa", "", {}},
        {"Rossi, Bianchi & C. Snc", "Rossi, Bianchi & C. Snc", "Rossi, Bianchi & C. Snc", {"2026"}},
    };
    for (const auto &c : cases) {
        SetSlot("AC", c.renameAc ? c.renameAc : "Azienda AAAAAAAAA", 1, 1);
        std::filesystem::remove(dir.file("www"));
        if (c.www) core::WriteOneLine(dir.file("www"), c.www);
        auto form = Load();
        auto *combo1 = Child<QComboBox>(form.get(), "Combo1");
        auto *combo2 = Child<QComboBox>(form.get(), "combo2");
        const QString ac = c.renameAc ? c.renameAc : "Azienda AAAAAAAAA";
        QStringList names{ac, "Azienda di prova"};
        names.sort(Qt::CaseInsensitive);
        EXPECT_EQ(Items(combo1), names);
        EXPECT_EQ(combo1->currentText(), c.company) << c.www;
        EXPECT_EQ(Items(combo2), c.years) << c.www;
        EXPECT_EQ(combo2->currentText(), c.years.isEmpty() ? "" : c.years.back());
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Choice, PreselectsTheCurrentCalendarYearElseTheLatest) {
    struct Case {
        std::vector<std::string> years;  // of company "AD"
        std::string today;
        QStringList listed;
        QString chosen;
    };
    const Case cases[] = {
        {{"2015", "2016"}, "10/05/2016", {"2015", "2016"}, "2016"},
        {{"2015", "2016"}, "10/05/2017", {"2015", "2016"}, "2016"},
        {{"2016", "2018"}, "10/05/2017", {"2016", "2018"}, "2018"},
        {{"2016", "2018"}, "31/12/2016", {"2016", "2018"}, "2016"},
        {{"1989", "1990", "2050", "2051"}, "10/05/2017", {"1990", "2050"}, "2050"},
        {{}, "10/05/2017", {}, ""},
    };
    int n = 0;
    for (const auto &c : cases) {
        const std::string code = company::SlotKeys()[static_cast<std::size_t>(10 + n++)];
        const std::string name = "Ditta " + code;
        SetSlot(code, name, 1, 1);
        for (const auto &year : c.years) AddYear(code, year);
        core::WriteOneLine(dir.file("www"), name);
        core::State().TodayDate = c.today;
        auto form = Load();
        EXPECT_EQ(Child<QComboBox>(form.get(), "Combo1")->currentText(), QString::fromStdString(name));
        auto *combo2 = Child<QComboBox>(form.get(), "combo2");
        EXPECT_EQ(Items(combo2), c.listed) << c.today;
        EXPECT_EQ(combo2->currentText(), c.chosen) << c.today;
    }
}

TEST_F(Choice, OkOpensTheChosenCompanyYearAndLabelsTheMainWindow) {
    shell::MDIForm1 window;
    company::CreateCompanyYearArchives("AB", "2016");
    company::CreateCompanyYearArchives("AC", "2016");
    core::State().TodayDate = "03/04/2016";
    Choose([](QWidget *form) {
        auto *combo1 = Child<QComboBox>(form, "Combo1");
        combo1->setFocus();
        QTest::keyClick(combo1, Qt::Key_Down);  // "Azienda AAAAAAAAA"
        QTest::keyClick(combo1, Qt::Key_Down);  // "Azienda di prova"
        EXPECT_EQ(combo1->currentText(), "Azienda di prova");
        EXPECT_EQ(Child<QComboBox>(form, "combo2")->currentText(), "2016");
        Click(form, "command1");
    });
    EXPECT_TRUE(modalsSeen.isEmpty());  // no password, no tips
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(messages.messages().empty());
    const auto &s = core::State();
    EXPECT_EQ(s.CompanyCode, "AB");
    EXPECT_EQ(s.AccountingYear, "2016");
    EXPECT_EQ(s.YearDateMask, "__/__/2016");
    EXPECT_EQ(s.YearStartDate, "01/01/2016");
    EXPECT_EQ(s.CompanyRec.Name, "Azienda di prova");
    auto *panel = window.findChild<QWidget *>("XPPanel3");
    auto *label2 = panel->findChild<QLabel *>("Label2");
    EXPECT_EQ(label2->text(), "2016");
    EXPECT_EQ(label2->toolTip(), "Anno contabile corrente: 2016");
    EXPECT_EQ(panel->findChild<QLabel *>("Label4")->text(), "Azienda di prova");
    EXPECT_EQ(shell::OpenForm("SCELTA"), nullptr);

    // The three archives of the year are open on their shared handles.
    core::CounterRecord conto;
    EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", conto), 0);
    EXPECT_EQ(conto.Value, 50);
    core::CompanyYearRecord control;
    EXPECT_EQ(core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", control), 0);
    core::AccountRecord account;
    EXPECT_EQ(core::ArchiveGet(s.hChartOfAccounts, 0, isam::kReadNext, "", account), isam::kNotFound);
}

// The company year in use stays open until a choice is taken: then its archives pc, pr and ct are closed
// and the chosen year's open in their place, the same year chosen again included. A close that fails
// (the handles no longer open) is reported with its position, 106 pc, 107 pr, 108 ct, and the choice goes
// on.
TEST_F(Choice, TakingAChoiceClosesTheYearInUseAndGoesOnWhenItCannot) {
    company::CreateCompanyYearArchives("AB", "2016");
    company::CreateCompanyYearArchives("AC", "2016");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    core::State().TodayDate = "03/04/2016";
    const auto yearsOpen = [] {
        std::set<std::string> open;
        for (const std::string &file : isam::VmxOpenFiles()) {
            const std::string stem = std::filesystem::path(file).stem().string();
            if (!stem.empty() && std::isdigit(static_cast<unsigned char>(stem[0])))
                open.insert(QString::fromStdString(stem).toLower().toStdString());
        }
        return open;
    };
    struct Case {
        const char *name;
        const char *inUse;   // the company in use before the choice
        bool stillOpen;      // its archives still open, else their handles no longer open
    };
    const Case cases[] = {
        {"another company", "Azienda AAAAAAAAA", true},
        {"the same company year", "Azienda di prova", true},
        {"handles no longer open", "Azienda AAAAAAAAA", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto &s = core::State();
        ASSERT_TRUE(company::ChooseCompanyYear(c.inUse, "2016"));
        company::OpenChosenYear();
        if (!c.stillOpen) {
            std::int32_t stale = 99990;
            for (std::int32_t *h : {&s.hChartOfAccounts, &s.hProgressivi, &s.hCt}) {
                core::ArchiveClose(*h);
                *h = ++stale;
            }
        }
        messages.clear();
        const int beepsBefore = beeps.count();
        Choose([](QWidget *form) { Click(form, "command1"); });
        EXPECT_EQ(s.CompanyCode, "AB");
        EXPECT_EQ(yearsOpen(), (std::set<std::string>{"2016abct", "2016abpc", "2016abpr"}));
        core::CounterRecord conto;
        EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", conto), 0);
        core::CompanyYearRecord control;
        EXPECT_EQ(core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", control), 0);
        EXPECT_TRUE(messages.messages().empty());
        EXPECT_EQ(beeps.count() - beepsBefore, c.stillOpen ? 0 : 3);
        if (!c.stillOpen) {
            EXPECT_EQ(s.LastArchiveErrorLine, "Errore:  100 Operazione: chiusura file Archivio: ct Posizione:  108");
        }
        EXPECT_EQ(programEnds, 0);
        for (std::int32_t *h : {&s.hCt, &s.hChartOfAccounts, &s.hProgressivi}) {
            core::ArchiveClose(*h);
            *h = 0;
        }
    }
}

TEST_F(Choice, ANameOrYearWithoutArchivesIsRefusedAndEmptyListsDoNothing) {
    company::CreateCompanyYearArchives("AB", "2016");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    struct Case {
        QString company;
        QString year;
        bool refused;
    };
    const Case cases[] = {
        {"Azienda di prova", "2099", true},
        {"Azienda di prova", "2015", true},
        {"Ditta Ignota", "2016", true},
        {"Azienda di prova", "", false},
        {"", "2016", false},
    };
    for (const auto &c : cases) {
        messages.clear();
        auto form = Load();
        auto *combo1 = Child<QComboBox>(form.get(), "Combo1");
        auto *combo2 = Child<QComboBox>(form.get(), "combo2");
        EXPECT_EQ(combo2->currentText(), "2016");
        TypeInto(combo1->lineEdit(), c.company);
        TypeInto(combo2->lineEdit(), c.year);
        Click(form.get(), "command1");
        const std::vector<Message> expected =
            c.refused ? std::vector<Message>{{"Archivi azienda non aperti", 48, "Errore"}} : std::vector<Message>{};
        EXPECT_EQ(messages.messages(), expected) << c.company.toStdString() << " " << c.year.toStdString();
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(core::State().CompanyCode, "");
        EXPECT_EQ(core::State().hProgressivi, 0);
    }
}

// Another workstation deletes the company year being chosen (all its archives held at once, then taken
// away) at the moment that matters to the choice: while the choice looks for the year, which waits and
// then tells that the year's archives are not opened, choosing nothing; or once the choice has found the
// year and waits for its counters (held there, as a rebuild of them holds them), when the deletion is
// refused, the year being in use here, and the choice opens the year whole.
TEST_F(Choice, AYearAnotherWorkstationDeletesMeanwhileIsToldGoneOrKeptFromTheDeletion) {
    for (const bool deletionFirst : {true, false}) {
        SCOPED_TRACE(deletionFirst ? "the deletion first" : "the choice first");
        company::CreateCompanyYearArchives("AB", "2016");
        std::vector<std::string> year;
        for (const std::string &name : company::FirstYearArchives("AB", "2016"))
            if (name.rfind("2016", 0) == 0) year.push_back(dir.path() + name);
        const std::string counters = core::CompanyYearPath("2016", "AB", "pr", dir.path());
        ChildProcess other([&](const testsupport::Channel &ch) {
            std::int32_t held = 0, deletion = 0;
            if (isam::VmxHoldExclusive(deletionFirst ? year : std::vector<std::string>{counters}, held) != 0) ::_exit(3);
            ch.Send('h');
            ch.Receive();
            int st = deletionFirst ? 0 : isam::VmxHoldExclusive(year, deletion);
            if (st == 0)
                for (const std::string &archive : year) st = st ? st : isam::VmxKill(archive);
            isam::VmxReleaseExclusive(held);
            isam::VmxReleaseExclusive(deletion);
            ch.Send(st);
        });
        ASSERT_EQ(other.Receive(), 'h');
        int waits = 0, deleted = -1;
        isam::VmxSetWaitCallback([&] {
            if (++waits == 1) {
                other.Send('g');
                deleted = other.Receive();
            }
            return true;
        });
        messages.clear();
        const bool chosen = company::ChooseCompanyYear("Azienda di prova", "2016");
        isam::VmxSetWaitCallback(nullptr);
        EXPECT_EQ(other.WaitExit(), 0);
        EXPECT_GE(waits, 1);
        auto &s = core::State();
        if (deletionFirst) {
            EXPECT_EQ(deleted, 0);
            EXPECT_FALSE(chosen);
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{"Archivi azienda non aperti", 48, "Errore"}}));
            EXPECT_EQ(s.CompanyCode, "");
            EXPECT_EQ(s.hProgressivi, 0);
        } else {
            EXPECT_EQ(deleted, isam::kInUse);
            EXPECT_TRUE(chosen);
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            EXPECT_EQ(s.CompanyCode, "AB");
            company::OpenChosenYear();
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            core::CompanyYearRecord control;
            EXPECT_EQ(core::ArchiveGet(s.hCt, 0, isam::kReadKey, "1", control), 0);
            for (std::int32_t *handle : {&s.hCt, &s.hProgressivi, &s.hChartOfAccounts}) {
                core::ArchiveClose(*handle);
                *handle = 0;
            }
            s.CompanyCode = s.AccountingYear = "";
        }
        for (const std::string &archive : year) ASSERT_EQ(isam::VmxKill(archive), 0);
    }
}

// The year box takes digits only and cuts no key: "20161" stays as typed, and "OK" (a click) or Enter in
// the box (which presses no button) refuses it with the range of four digits, opening nothing and keeping
// it as typed, for correction.
TEST_F(Choice, AYearPastFourDigitsIsRefusedWithTheRangeAndOpensNothing) {
    company::CreateCompanyYearArchives("AB", "2016");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    for (const bool byEnter : {false, true}) {
        SCOPED_TRACE(byEnter ? "Enter" : "click");
        messages.clear();
        auto form = Load();
        auto *combo2 = Child<QComboBox>(form.get(), "combo2");
        ASSERT_EQ(combo2->currentText(), "2016");
        TypeInto(combo2->lineEdit(), "/../20161");
        EXPECT_EQ(combo2->currentText(), "20161");
        if (byEnter) QTest::keyClick(combo2->lineEdit(), Qt::Key_Return);
        else Click(form.get(), "command1");
        QApplication::processEvents();
        EXPECT_EQ(messages.messages(),
                  (std::vector<Message>{{"Il valore deve essere compreso tra 0 e 9.999", 48, "Errore"}}));
        EXPECT_EQ(combo2->currentText(), "20161");
        EXPECT_TRUE(form->isVisible());
        EXPECT_EQ(core::State().CompanyCode, "");
        EXPECT_EQ(core::State().hProgressivi, 0);
    }
}

TEST_F(Choice, ThePasswordDialogComesOnlyForACompanyWithAPassword) {
    company::CreateCompanyYearArchives("AB", "2026");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    for (const char *password : {"abc", ""}) {
        SetSlot("AB", "Azienda di prova", 1, 1, *company::ScramblePassword(password));
        modalsSeen.clear();
        core::State().CompanyCode.clear();
        WatchModal("PASS", [](QWidget *form) {
            QTest::keyClicks(Child(form, "text1"), "abc");
            Click(form, "command1");
        });
        Choose([](QWidget *form) { Click(form, "command1"); });
        EXPECT_EQ(modalsSeen, *password ? QStringList{"PASS"} : QStringList{}) << password;
        EXPECT_EQ(core::State().CompanyCode, "AB");
        EXPECT_EQ(programEnds, 0);
        core::ArchiveClose(core::State().hCt);
        core::ArchiveClose(core::State().hChartOfAccounts);
        core::ArchiveClose(core::State().hProgressivi);
        core::State().hProgressivi = 0;
        StopWatching();
    }
}

// The start by the keyboard alone: Return in the company goes on to the year, Return there to OK, which it
// then presses; the password typed, Return goes on to OK and presses it. A wrong password is refused
// (a beep, the field emptied and entered again) and the right one then passes. Before each Return the
// control that has the focus is drawn with the focus mark.
TEST_F(Choice, ReturnAloneGoesThroughTheChoiceAndThePassword) {
    company::CreateCompanyYearArchives("AB", "2026");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    SetSlot("AB", "Azienda di prova", 1, 1, *company::ScramblePassword("abc"));
    std::vector<std::string> pressedIn;   // the control that had the focus at each Return, "(unmarked)" if not marked
    const auto pressReturn = [&pressedIn] {
        QWidget *focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        pressedIn.push_back(focus->objectName().toStdString() + (testsupport::FocusMarked(focus) ? "" : " (unmarked)"));
        QTest::keyClick(focus, Qt::Key_Return);
    };
    // A window the keys did not pass is closed, which ends the program.
    const auto closeIfOpen = [](const char *name) {
        if (shell::Form *form = shell::OpenForm(name)) form->window()->close();
    };
    WatchModal("PASS", [&](QWidget *) {
        for (const char *typed : {"xyz", "abc"}) {
            QTest::keyClicks(QApplication::focusWidget(), typed);
            pressReturn();
            pressReturn();
        }
        closeIfOpen("PASS");
    });
    Choose([&](QWidget *) {
        for (int i = 0; i < 3; ++i) pressReturn();
        closeIfOpen("SCELTA");
    });
    EXPECT_EQ(pressedIn,
              (std::vector<std::string>{"Combo1", "combo2", "command1", "text1", "command1", "text1", "command1"}));
    EXPECT_EQ(modalsSeen, QStringList{"PASS"});
    EXPECT_EQ(core::State().CompanyCode, "AB");
    EXPECT_EQ(core::State().AccountingYear, "2026");
    EXPECT_EQ(programEnds, 0);
    EXPECT_EQ(beeps.count(), 1);   // the wrong password
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_EQ(shell::OpenForm("SCELTA"), nullptr);
}

TEST_F(Choice, AVersionNineCounterWarnsAndTheTipsFollowSugg5y) {
    company::CreateCompanyYearArchives("AB", "2026");
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    const Message warning{
        "Risulta installata la versione 9 del programma. Non deve essere più utilizzata la versione precedente.", 48,
        "ATTENZIONE"};
    struct Case {
        const char *version;  // nullptr: no counter "versione"
        const char *tips;     // nullptr: no sugg5y.dat
        bool warns;
        bool showsTips;
    };
    const Case cases[] = {
        {"9.0.1", "nn", true, false}, {"8.0.16", "nn", false, false}, {nullptr, "nn", false, false},
        {"", nullptr, false, true},   {nullptr, "si", false, true},   {"90", "nn,altro", true, false},
    };
    for (const auto &c : cases) {
        auto &s = core::State();
        std::int32_t pr = 0;
        ASSERT_EQ(core::ArchiveOpen(dir.file("2026ABpr"), pr), 0);
        core::CounterRecord version;
        if (c.version) {
            version.Text = c.version;
            core::ArchivePut(pr, "versione", version, isam::kPutWrite);
        } else {
            core::ArchiveDelete(pr, "versione");
        }
        core::ArchiveClose(pr);
        std::filesystem::remove(dir.file("sugg5y.dat"));
        if (c.tips) core::WriteOneLine(dir.file("sugg5y.dat"), c.tips);
        messages.clear();
        modalsSeen.clear();
        WatchModal("INFO5", [](QWidget *form) { Click(form, "command1"); });
        Choose([](QWidget *form) { Click(form, "command1"); });
        StopWatching();
        EXPECT_EQ(messages.messages(), c.warns ? std::vector<Message>{warning} : std::vector<Message>{})
            << (c.version ? c.version : "none");
        EXPECT_EQ(modalsSeen, c.showsTips ? QStringList{"INFO5"} : QStringList{}) << (c.tips ? c.tips : "none");
        EXPECT_EQ(s.CompanyCode, "AB");
        for (auto *h : {&s.hCt, &s.hChartOfAccounts, &s.hProgressivi}) {
            core::ArchiveClose(*h);
            *h = 0;
        }
    }
    EXPECT_EQ(programEnds, 0);
}

TEST_F(Choice, ClosingTheWindowEndsTheProgramAndEscDoesNotCloseIt) {
    company::CreateInitialCompanyArchives(dir.path());
    core::WriteOneLine(dir.file("www"), "Azienda di prova");
    bool openAfterEsc = false;
    Choose([&openAfterEsc](QWidget *form) {
        QTest::keyClick(Child(form, "Combo1"), Qt::Key_Escape);
        openAfterEsc = form->isVisible();
        form->window()->close();
    });
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(programEnds, 1);
    EXPECT_EQ(core::State().CompanyCode, "");
    EXPECT_EQ(core::State().hProgressivi, 0);
}

// A newcomer's first start: the two companies of the registry have the archives of the current year, and
// "Azienda di prova" opens at once.
TEST_F(Choice, AFirstStartOpensTheTrialCompanyInTheCurrentYear) {
    shell::SetNewInstallationHook(company::CreateInitialCompanyArchives);
    const std::string folder = dir.file("program/");
    shell::MDIForm1 window;
    QStringList companies, years;
    Watch("SCELTA", [&](QWidget *form) {
        auto *combo1 = Child<QComboBox>(form, "Combo1");
        auto *combo2 = Child<QComboBox>(form, "combo2");
        companies = Items(combo1);
        combo1->setFocus();
        QTest::keyClick(combo1, Qt::Key_Down);
        QTest::keyClick(combo1, Qt::Key_Down);
        years = Items(combo2);
        Click(form, "command1");
    });
    // The tips open on "OK": Return, the newcomer's first key, closes them.
    WatchModal("INFO5", [](QWidget *form) {
        EXPECT_EQ(form->focusWidget(), Child(form, "command1"));
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(shell::RunStartup(window, QString::fromStdString(folder)), shell::StartupResult::Working);
    shell::SetNewInstallationHook(nullptr);

    EXPECT_EQ(companies, (QStringList{"Azienda AAAAAAAAA", "Azienda di prova"}));
    EXPECT_EQ(years, QStringList{"2026"});
    EXPECT_EQ(modalsSeen, QStringList{"INFO5"});  // a new installation has no sugg5y.dat
    EXPECT_EQ(programEnds, 0);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    const auto &s = core::State();
    EXPECT_EQ(s.CompanyCode, "AB");
    EXPECT_EQ(s.AccountingYear, "2026");
    for (const char *code : {"AB", "AC"}) {
        for (const auto &layout : companytest::YearLayouts())
            EXPECT_TRUE(companytest::HasLayout(folder + "2026" + code + layout.name, layout.keyLength, layout.spec));
        EXPECT_TRUE(companytest::HasLayout(folder + code + "ba", 5, companytest::kAssetSpec));
    }
    core::CounterRecord conto;
    EXPECT_EQ(core::ArchiveGet(s.hProgressivi, 0, isam::kReadKey, "conto", conto), 0);
    EXPECT_EQ(conto.Value, 50);
}

// A first start whose disk lets no file grow as the counters' archive of Azienda AAAAAAAAA, the last of
// the new folder's archives, is made: the failure is told once, then that the folder was not prepared, and
// the program ends; nothing of the new installation stays, so the next start prepares it whole.
TEST_F(Choice, AFirstStartThatCannotPrepareTheFolderTellsItOnceAndLeavesNothingOfIt) {
    shell::SetNewInstallationHook(company::CreateInitialCompanyArchives);
    const std::string folder = dir.file("program/");
    const testsupport::DiskFilled disk;
    int steps = 0;
    company::SetProgressDisplay({{}, [&](int, int) { if (++steps == 14 + 13) disk.Fill(); }, {}});
    {
        shell::MDIForm1 window;
        EXPECT_EQ(shell::RunStartup(window, QString::fromStdString(folder)), shell::StartupResult::Fatal);
    }
    company::SetProgressDisplay({});
    disk.Empty();
    EXPECT_EQ(messages.messages(),
              companytest::FullDiskAtCreation("progressivi", 706,
                                              {"La cartella dei dati non è stata preparata: non è stato possibile "
                                               "scrivere tutti i dati dei suoi archivi, e gli archivi creati sono stati "
                                               "rimossi. Avviare di nuovo il programma per prepararla.",
                                               16, ""}));
    for (const std::string &name : testsupport::FileNames(folder))
        EXPECT_TRUE(name == "--.isx") << name;   // the error log of the failure alone
    isam::VmxCloseAll();
    core::State().hCompanies = 0;

    messages.clear();
    WatchModal("SCELTA", [](QWidget *form) {
        auto *combo1 = Child<QComboBox>(form, "Combo1");
        combo1->setCurrentIndex(combo1->findText("Azienda di prova"));
        Click(form, "command1");
    });
    WatchModal("INFO5", [](QWidget *form) { QTest::keyClick(form->focusWidget(), Qt::Key_Return); });
    shell::MDIForm1 window;
    ASSERT_EQ(shell::RunStartup(window, QString::fromStdString(folder)), shell::StartupResult::Working);
    shell::SetNewInstallationHook(nullptr);
    EXPECT_TRUE(messages.messages().empty()) << messages.messages()[0].text;
    EXPECT_EQ(company::CompanyNames(), (std::vector<std::string>{"Azienda AAAAAAAAA", "Azienda di prova"}));
    EXPECT_TRUE(isam::VmxExists(folder + "2026ACpr"));
}

// A first start in a folder that holds a company's books but none of the installation archives (the
// company's files copied in alone): its books stay as they are, the user is told once, and it opens on them.
TEST_F(Choice, AFirstStartKeepsTheBooksThatStandAndSaysSoOnce) {
    shell::SetNewInstallationHook(company::CreateInitialCompanyArchives);
    const std::string folder = dir.file("program/");
    std::filesystem::create_directories(folder);
    ASSERT_TRUE(company::CreateCompanyYearArchives("AB", "2026").empty());
    for (const auto &entry : std::filesystem::directory_iterator(dir.path())) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("2026ab", 0) == 0 || name.rfind("abba", 0) == 0)
            std::filesystem::copy_file(entry.path(), folder + name);
    }
    std::int32_t pr = 0;
    ASSERT_EQ(core::ArchiveOpen(folder + "2026ABpr", pr), 0);
    core::CounterRecord iv;
    iv.Value = 23;
    ASSERT_EQ(core::ArchivePut(pr, "iv", iv, isam::kPutWrite), 0);
    core::ArchiveClose(pr);
    isam::VmxCloseAll();
    messages.clear();

    shell::MDIForm1 window;
    Watch("SCELTA", [&](QWidget *form) {
        auto *combo1 = Child<QComboBox>(form, "Combo1");
        combo1->setCurrentIndex(combo1->findText("Azienda di prova"));
        Click(form, "command1");
    });
    // The tips open on "OK": Return, the newcomer's first key, closes them.
    WatchModal("INFO5", [](QWidget *form) {
        EXPECT_EQ(form->focusWidget(), Child(form, "command1"));
        QTest::keyClick(form->focusWidget(), Qt::Key_Return);
    });
    ASSERT_EQ(shell::RunStartup(window, QString::fromStdString(folder)), shell::StartupResult::Working);
    shell::SetNewInstallationHook(nullptr);

    EXPECT_EQ(messages.messages(),
              (std::vector<Message>{{"Esistevano già tutti gli archivi dell'anno 2026 con codice azienda AB: sono "
                                     "stati lasciati come sono, senza modificarne alcun dato.",
                                     64, "Attenzione"}}));
    EXPECT_EQ(core::State().CompanyCode, "AB");
    core::CounterRecord counter;
    ASSERT_EQ(core::ArchiveGet(core::State().hProgressivi, 0, isam::kReadKey, "iv", counter), 0);
    EXPECT_EQ(counter.Value, 23);
    EXPECT_TRUE(companytest::HasLayout(folder + "2026ACpr", 10, "&,$"));
}

}  // namespace
