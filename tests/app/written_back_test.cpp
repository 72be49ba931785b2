// Windows that fill from what the program read before (at its start, or when the window opened) and
// write it back: the reminder letter's texts and the protocol counter of "Progressivi contabili". Another
// workstation saves the same record while the window shows what was read before: its save lands whole
// first, or is held in its commit until this workstation's save waits for it. What the other stored
// stands, and what the user changed lands too; the program-wide buffer shows what stands.
#include "app/program.h"
#include "company/settings.h"
#include "meanwhile_roads.h"
#include "print_settings.h"
#include "saves_meeting.h"
#include "schedule/forms/schedulechangewindow.h"
#include "schedule/payment.h"
#include "schedule/reminder.h"
#include "../schedule/listed_due.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/counters.h"
#include "core/message.h"
#include "core/posting.h"
#include "core/state.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/numberbox.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include <functional>
#include <map>

namespace {

using testsupport::Message;
using testsupport::OtherSave;

template <class W = QLineEdit>
W *Child(QWidget *form, const char *name) {
    auto *child = form->findChild<W *>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
void Press(QWidget *form, const char *button) { QTest::mouseClick(Child<QAbstractButton>(form, button), Qt::LeftButton); }
// Types over what the box holds.
void Retype(QWidget *form, const char *box, const QString &text) {
    QLineEdit *line = Child(form, box);
    line->setFocus(Qt::TabFocusReason);
    line->selectAll();
    QTest::keyClicks(line, text);
}

// The reminder letter's texts as stored before either workstation saves.
const char *const kLetter[12] = {"Gentile cliente,", "dai nostri archivi risultano non pagate", "le fatture qui elencate.",
                                 "", "", "", "", "Distinti saluti", "", "", "", ""};
constexpr const char *kTerm = "Vi preghiamo di provvedere entro 10 giorni.";

schedule::ReminderTexts StoredLetter() {
    schedule::ReminderTexts texts;
    texts.skipLines = 3;
    for (std::size_t i = 0; i < 12; ++i) texts.lines[i] = kLetter[i];
    return texts;
}

// A purchase registered at another workstation takes the next protocol number, 42.
void PurchaseTakesProtocol42() {
    auto &s = core::State();
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
    core::Posting posting;
    ASSERT_EQ(core::AdvanceCounter("prot1", 1, 2), std::optional<std::int32_t>(42));
    posting.Commit("pr", 2);
}

core::ParamRecord StoredParameters() {
    return testsupport::StoredRecord<core::ParamRecord>("param", "1").value_or(core::ParamRecord{});
}

// A window, what another workstation saves of the record it shows, what the user does in it before its
// save, and what then stands.
struct Window {
    const char *name;
    const char *menuKey;
    bool opensFirst;                            // opened before the other's save (else after it, or while held)
    std::function<void()> otherSaves;           // at the other workstation, its archives opened by itself
    std::function<void(QWidget *)> userSaves;   // the user's change and the button that saves
    std::function<void()> stands;               // what stands afterwards
};

class WrittenBack : public testsupport::ScheduleWindowFixture {
protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        auto &s = core::State();
        s.TodayDate = "20/03/2024";
        testsupport::UseTestPrintSettings();
        AddSampleDues();
        SetCounter("prot1", 41, "testo");
        SetCounter("regia1", 0, "3");
        SetCounter("regiv1", 0, "");
        for (const std::int32_t handle : {s.hChartOfAccounts, s.hProgressivi}) ASSERT_EQ(core::ArchiveFlush(handle), 0);
        ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("param"), *core::FindArchive("param")), 0);
        core::ParamRecord r;
        r.PrinterFont = "Courier New";
        r.FontSize = 10;
        r.BackupDays = 4;
        r.ReminderText[13] = "non usata";
        for (std::size_t i = 0; i < 12; ++i) r.ReminderText[i + 1] = kLetter[i];
        r.ReminderSkipLines = 3;
        r.PreviewZoom = "100";
        core::OpenParamArchive();
        ASSERT_EQ(core::ArchivePut(s.hParam, "1", r, isam::kPutWrite), 0);
        core::CloseParamArchive();
        // As the start-up read it; the write buffer as an earlier write of the run left it.
        s.ParamRec = r;
        s.ParamRec.AutoComplete = 0;
        s.ParamRecW.SpareText10 = "scritta prima";
        app::RegisterProgramForms();
        messages.clear();
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        testsupport::EndTestPrintSettings();
        ScheduleWindowFixture::TearDown();
    }

    QWidget *Open(const Window &window) {
        shell::DispatchMenuKey(window.menuKey);
        QWidget *form = shell::OpenForm(QString::fromUtf8(window.name));
        EXPECT_NE(form, nullptr) << window.name;
        if (form) {
            form->activateWindow();
            EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        }
        return form;
    }

    // "Sollecito pagamenti" opened over the parameters `param` stored, the program holding `held`.
    QWidget *OpenLetter(const core::ParamRecord &param, const core::ParamRecord &held) {
        core::OpenParamArchive();
        EXPECT_EQ(core::ArchivePut(core::State().hParam, "1", param, isam::kPutWrite), 0);
        core::CloseParamArchive();
        core::State().ParamRec = held;
        QWidget *form = Open({"SOLL", "g5", true, nullptr, nullptr, nullptr});
        EXPECT_NE(form, nullptr);
        return form;
    }

    // A letter to Rossi Mario, "OK" clicked.
    static void PrintLetter(QWidget *form) {
        Retype(form, "text1", ScheduleFixture::kRossi);
        Press(form, "command1");
    }
};

TEST_F(WrittenBack, WhatAnotherWorkstationSavedMeanwhileStandsAndTheUsersChangeLandsToo) {
    const Window windows[] = {
        {"SOLL", "g5", false,
         [] {
             // The other workstation skips more lines at the top of the letter and prints one.
             schedule::ReminderTexts typed = StoredLetter();
             typed.skipLines = 5;
             schedule::SaveReminderTexts(StoredLetter(), typed);
         },
         [](QWidget *form) {
             Retype(form, "Testo_4", kTerm);
             PrintLetter(form);
         },
         [] {
             const core::ParamRecord stored = StoredParameters();
             for (std::size_t i = 1; i <= 12; ++i)
                 EXPECT_EQ(stored.ReminderText[i], i == 4 ? kTerm : kLetter[i - 1]) << i;
             EXPECT_EQ(stored.ReminderText[13], "non usata");
             EXPECT_EQ(stored.ReminderSkipLines, 5);
             EXPECT_EQ(stored.BackupDays, 4);
             EXPECT_EQ(stored.SpareText10, "");   // never copied: written empty, whatever the run wrote before
             EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(stored));
         }},
        {"PROGRES", "c3a", true,
         PurchaseTakesProtocol42,
         [](QWidget *form) {
             // "&Variazione", and "OK" with the number as shown.
             Press(form, "command1");
             Press(form, "Command2");
         },
         [] {
             const auto prot = testsupport::StoredRecord<core::CounterRecord>("pr", "prot1");
             ASSERT_TRUE(prot);
             EXPECT_EQ(prot->Value, 42);
         }},
        {"PROGRES", "c3a", true,
         PurchaseTakesProtocol42,
         [](QWidget *form) {
             // The number corrected by the user is the one stored.
             Press(form, "command1");
             Retype(form, "nprot", "50");
             Press(form, "Command2");
         },
         [] {
             const auto prot = testsupport::StoredRecord<core::CounterRecord>("pr", "prot1");
             ASSERT_TRUE(prot);
             EXPECT_EQ(prot->Value, 50);
         }},
    };
    const core::ParamRecord param = StoredParameters();
    const core::ParamRecord start = core::State().ParamRec;
    for (const Window &window : windows)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(window.name) + ", " + testsupport::Named(when));
            // Both records as they stood before, and the program as it started.
            core::OpenParamArchive();
            ASSERT_EQ(core::ArchivePut(core::State().hParam, "1", param, isam::kPutWrite), 0);
            core::CloseParamArchive();
            SetCounter("prot1", 41, "testo");
            ASSERT_EQ(core::ArchiveFlush(core::State().hProgressivi), 0);
            core::State().ParamRec = start;
            QWidget *form = window.opensFirst ? Open(window) : nullptr;
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(when, window.otherSaves, [&] {
                if (!form) form = Open(window);
                if (form) window.userSaves(form);
            });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            window.stands();
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
}

// One run of the program: the same window prints a second letter after another workstation changed,
// since the first, the line the user had changed. The second letter keeps it: the user changed nothing
// since the first.
TEST_F(WrittenBack, ASecondLetterKeepsWhatAnotherWorkstationChangedSinceTheFirst) {
    QWidget *form = Open({"SOLL", "g5", true, nullptr, nullptr, nullptr});
    ASSERT_NE(form, nullptr);
    Retype(form, "Testo_4", kTerm);
    PrintLetter(form);
    ASSERT_EQ(StoredParameters().ReminderText[4], kTerm);
    for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        const std::string theirs = std::string("Entro 15 giorni, ") + testsupport::Named(when);
        // The other workstation's window shows line 4 as it stands.
        const std::string standing = StoredParameters().ReminderText[4];
        const testsupport::Meeting meeting = testsupport::MeetOtherSave(
            when,
            [&] {
                schedule::ReminderTexts shown = StoredLetter(), typed;
                shown.lines[3] = standing;
                typed = shown;
                typed.lines[3] = theirs;
                schedule::SaveReminderTexts(shown, typed);
            },
            [&] { Press(form, "command1"); });
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
        const core::ParamRecord stored = StoredParameters();
        EXPECT_EQ(stored.ReminderText[4], theirs);
        EXPECT_EQ(stored.ReminderText[1], kLetter[0]);
        EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(stored));
    }
    EXPECT_EQ(messages.messages(), std::vector<Message>{});
}


// The letter is one text, judged line by line. Another workstation rewrites some lines while this one's
// window, showing the letter as stored, changes some: with the other's save landed first or held in its
// commit, the user's letter lands only when it holds every line the other changed as the other stored it
// (the same line typed alike, with a line only this one changed), so that what lands is the letter the
// window shows; else the save is refused in words naming those lines, nothing is stored, and the window
// keeps what the user typed and shows what stands in every other line, so that a second "OK" lands just
// what it shows. The skip count or another parameter changed there land beside it.
TEST_F(WrittenBack, TheLetterLandsOnlyHoldingEveryLineChangedMeanwhileAndARefusalNamesThem) {
    const char *const kTheirs[3] = {"le fatture qui elencate, di cui vi chiediamo", "il pagamento a mezzo bonifico",
                                    "entro 10 giorni."};
    const char *const kMine = "entro 30 giorni dal ricevimento della presente.";
    const char *const kSigned = "Distinti saluti, l'amministrazione";
    const auto rewritesThreeToFive = [&](schedule::ReminderTexts &t) {
        for (std::size_t i = 0; i < 3; ++i) t.lines[2 + i] = kTheirs[i];
    };
    const auto changesFive = [&](schedule::ReminderTexts &t) { t.lines[4] = kMine; };
    const auto changesThree = [&](schedule::ReminderTexts &t) { t.lines[2] = kTheirs[0]; };
    const auto changesFiveAndTwelve = [&](schedule::ReminderTexts &t) {
        t.lines[4] = kMine;
        t.lines[11] = kSigned;
    };
    // The letter after `change`, line by line.
    const auto letterAfter = [](const std::function<void(schedule::ReminderTexts &)> &change) {
        schedule::ReminderTexts t = StoredLetter();
        if (change) change(t);
        return t;
    };
    // At the other workstation: its window showed the letter as stored.
    const auto savedThere = [&](const std::function<void(schedule::ReminderTexts &)> &change) {
        return [=] { EXPECT_TRUE(schedule::SaveReminderTexts(StoredLetter(), letterAfter(change))); };
    };
    const auto typedHere = [&](const std::function<void(schedule::ReminderTexts &)> &change) {
        return [=](QWidget *form) {
            const schedule::ReminderTexts t = letterAfter(change);
            for (std::size_t i = 0; i < 12; ++i)
                if (t.lines[i] != kLetter[i])
                    Retype(form, ("Testo_" + std::to_string(i + 1)).c_str(), QString::fromUtf8(t.lines[i].c_str()));
        };
    };
    const std::string changed = "Il testo della lettera di sollecito è stato modificato nel frattempo da un'altra postazione (";
    const std::string nothing = "): non è stato registrato nulla";
    // The letter with `theirs` changed and then `mine`.
    const auto both = [&](const std::function<void(schedule::ReminderTexts &)> &theirs,
                          const std::function<void(schedule::ReminderTexts &)> &mine) {
        schedule::ReminderTexts t = letterAfter(theirs);
        mine(t);
        return t;
    };
    struct Case {
        const char *what;
        std::function<void()> other;
        std::function<void(QWidget *)> user;
        std::string told;                  // empty: both land
        schedule::ReminderTexts letter;    // what stands
        schedule::ReminderTexts shown;     // what the window shows then (a second "OK" lands it)
        int skipLines = 3;
        double minVatDebit = 0;
    } cases[] = {
        {"lines 3 to 5 there, line 5 here", savedThere(rewritesThreeToFive), typedHere(changesFive),
         changed + "righe 3, 4, 5" + nothing, letterAfter(rewritesThreeToFive), both(rewritesThreeToFive, changesFive)},
        {"line 5 there, lines 3 to 5 here", savedThere(changesFive), typedHere(rewritesThreeToFive),
         changed + "riga 5" + nothing, letterAfter(changesFive), letterAfter(rewritesThreeToFive)},
        {"line 5 there as typed here", savedThere(changesFive), typedHere(changesFive), "", letterAfter(changesFive),
         letterAfter(changesFive)},
        {"line 5 there, the same line 5 and line 12 here", savedThere(changesFive), typedHere(changesFiveAndTwelve), "",
         letterAfter(changesFiveAndTwelve), letterAfter(changesFiveAndTwelve)},
        {"line 3 there, line 5 here", savedThere(changesThree), typedHere(changesFive), changed + "riga 3" + nothing,
         letterAfter(changesThree), both(changesThree, changesFive)},
        {"the skip count there, line 5 here",
         [] {
             schedule::ReminderTexts typed = StoredLetter();
             typed.skipLines = 6;
             EXPECT_TRUE(schedule::SaveReminderTexts(StoredLetter(), typed));
         },
         typedHere(changesFive), "", letterAfter(changesFive), letterAfter(changesFive), 6},
        {"a parameter there, line 5 here",
         [] {
             company::LoadParameters();
             const core::ParamRecord loaded = core::State().ParamRec;
             core::ParamRecord edited = loaded;
             edited.MinVatDebit = 25.82;
             EXPECT_TRUE(company::SaveParameters(loaded, edited));
         },
         typedHere(changesFive), "", letterAfter(changesFive), letterAfter(changesFive), 3, 25.82},
    };
    const core::ParamRecord param = StoredParameters();
    const core::ParamRecord start = core::State().ParamRec;
    const auto letterStands = [](const schedule::ReminderTexts &letter, int skipLines) {
        const core::ParamRecord stored = StoredParameters();
        for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(stored.ReminderText[i], letter.lines[i - 1]) << i;
        EXPECT_EQ(stored.ReminderSkipLines, skipLines);
        EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(stored));
    };
    for (const Case &c : cases)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::Named(when));
            QWidget *form = OpenLetter(param, start);
            ASSERT_NE(form, nullptr);
            c.user(form);
            const testsupport::Meeting meeting =
                testsupport::MeetOtherSave(when, c.other, [&] { PrintLetter(form); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            const std::vector<Message> told =
                c.told.empty() ? std::vector<Message>{} : std::vector<Message>{{c.told, 48, "Attenzione"}};
            EXPECT_EQ(messages.messages(), told);
            letterStands(c.letter, c.skipLines);
            EXPECT_EQ(StoredParameters().MinVatDebit, c.minVatDebit);
            for (int i = 1; i <= 12; ++i)
                EXPECT_EQ(Child(form, ("Testo_" + std::to_string(i)).c_str())->text().toStdString(),
                          c.shown.lines[static_cast<std::size_t>(i - 1)]) << i;
            if (!c.told.empty()) {
                // "OK" again: what the window shows lands, and nothing is refused.
                messages.clear();
                Press(form, "command1");
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                letterStands(c.shown, c.skipLines);
            }
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
}

// "Sollecito pagamenti" shows the letter as stored and its user changes a line, while another workstation
// and another window of this desk each save the parameter record: one the letter's lines, the other only
// "Segnalazione backup giorni", which rewrites the record as it stands, the other's lines included. The
// refusal names who changed the lines it names, whoever wrote the record last and in either order: the
// other workstation's line 5 is never this desk's own; this desk's line 5 is never the other's; lines
// changed at both are told as either's. The window then shows the lines as they stand beside what was
// typed, and OK again lands what it shows.
TEST_F(WrittenBack, TheLetterRefusedNamesWhoChangedTheLinesItNamesAndOKAgainLandsWhatItShows) {
    const char *const kMine = "entro 30 giorni dal ricevimento della presente.";
    const char *const kTheirs = "entro 10 giorni.";
    const char *const kOwnWindow = "il pagamento a mezzo bonifico";
    // The letter saved with line `line` (1 to 12) rewritten, its window showing the letter as it stands.
    const auto lineSaved = [](int line, const char *text) {
        return [line, text] {
            const schedule::ReminderTexts shown = schedule::TextsOf(StoredParameters());
            schedule::ReminderTexts typed = shown;
            typed.lines[static_cast<std::size_t>(line - 1)] = text;
            EXPECT_TRUE(schedule::SaveReminderTexts(shown, typed));
        };
    };
    const auto backupDays = [] {
        company::LoadParameters();
        const core::ParamRecord loaded = core::State().ParamRec;
        core::ParamRecord edited = loaded;
        edited.BackupDays = 9;
        EXPECT_TRUE(company::SaveParameters(loaded, edited));
    };
    const std::string changed = "Il testo della lettera di sollecito è stato modificato nel frattempo";
    const std::string nothing = ": non è stato registrato nulla";
    const struct {
        const char *what;
        std::function<void()> otherDesk, otherWindow;
        int typedLine;
        std::string told;
        std::map<int, std::string> stands;   // the lines other than as stored once OK landed again
        int backupDays;
    } roads[] = {
        {"line 5 there, the backup days here", lineSaved(5, kTheirs), backupDays, 5,
         changed + " da un'altra postazione (riga 5)" + nothing, {{5, kMine}}, 9},
        {"line 5 here, the backup days there", backupDays, lineSaved(5, kOwnWindow), 5,
         changed + " in un'altra finestra (riga 5)" + nothing, {{5, kMine}}, 9},
        {"line 6 there, line 5 here", lineSaved(6, kTheirs), lineSaved(5, kOwnWindow), 12,
         changed + " (righe 5, 6)" + nothing, {{5, kOwnWindow}, {6, kTheirs}, {12, kMine}}, 4},
    };
    const core::ParamRecord param = StoredParameters();
    const core::ParamRecord start = core::State().ParamRec;
    for (const auto &road : roads)
        for (const testsupport::Moment &moment : testsupport::EveryMoment()) {
            SCOPED_TRACE(std::string(road.what) + ", " + testsupport::Named(moment));
            QWidget *form = OpenLetter(param, start);
            ASSERT_NE(form, nullptr);
            Retype(form, ("Testo_" + std::to_string(road.typedLine)).c_str(), kMine);
            messages.clear();
            const testsupport::Meeting meeting =
                testsupport::MeetAtMoment(moment, road.otherDesk, road.otherWindow, [&] { PrintLetter(form); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(messages.messages(), (std::vector<Message>{{road.told, 48, "Attenzione"}}));
            EXPECT_NE(StoredParameters().ReminderText[static_cast<std::size_t>(road.typedLine)], kMine);

            messages.clear();
            Press(form, "command1");
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            const core::ParamRecord stored = StoredParameters();
            for (int i = 1; i <= 12; ++i) {
                const auto line = road.stands.find(i);
                EXPECT_EQ(stored.ReminderText[static_cast<std::size_t>(i)],
                          line == road.stands.end() ? kLetter[i - 1] : line->second) << i;
            }
            EXPECT_EQ(stored.BackupDays, road.backupDays);
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
}

// "Variazione scadenzario" at this workstation moves the due date of Rossi Mario's due of 1.220,00, or
// deletes the due, while another workstation changes its amount or its due date in the same window, pays
// it, or deletes it: the other's work lands first or is held in its commit. The change is written only
// over the due as it stands and as the user saw it, or as the user typed it (the same due date moved
// there), the deletion deletes only the due as the user saw it; else either is refused in words saying
// what stands, and nothing of it is written. A deletion so refused chooses the due again as it stands:
// "Elimina" again deletes it.
TEST_F(WrittenBack, TheScheduleChangeLaysItsDateOnlyOverTheDueAsListedOrSaysWhatStands) {
    auto &s = core::State();
    core::CreateCashArchivesIfMissing();
    PutBankAccount("99999", "Cassa contante");
    const core::CustomerDueDate listed = *CustomerDue("00000001");
    // At the other workstation: its counters and chart opened by itself, then the work.
    const auto atTheOtherDesk = [](std::function<void()> work) {
        return testsupport::AtTheOtherDesk(std::move(work), true);
    };
    const std::string due = "La scadenza di 1.220,00 del 05/03/2024 della fattura 7 del 10/01/2024";
    const std::string nothing = ": non è stato registrato nulla";
    struct Case {
        const char *what;
        std::function<void()> other;   // none: nothing else changes
        std::string told;               // to this workstation (Attenzione, style 48); empty: nothing
        std::string stands;             // sd 00000001 afterwards; empty: gone
        std::string toldDeleting = {};  // to a deletion, where not `told`
    } cases[] = {
        {"nothing else changed", nullptr, "", "00007|20240110|00074|1220|20240320||0007420240320|rb||||0|0"},
        {"its amount changed there",
         atTheOtherDesk([] {
             EXPECT_FALSE(schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000001"), 1000,
                                                        "05/03/2024").refused);
         }),
         due + " è stata modificata nel frattempo da un'altra postazione e ora è di 1.000,00 del 05/03/2024" + nothing,
         "00007|20240110|00074|1000|20240305||0007420240305|rb||||0|0"},
        {"its due date moved there",
         atTheOtherDesk([] {
             EXPECT_FALSE(schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000001"), 1220,
                                                        "25/03/2024").refused);
         }),
         due + " è stata modificata nel frattempo da un'altra postazione e ora è di 1.220,00 del 25/03/2024" + nothing,
         "00007|20240110|00074|1220|20240325||0007420240325|rb||||0|0"},
        {"its due date moved there to the one typed here",
         atTheOtherDesk([] {
             EXPECT_FALSE(schedule::UpdateScheduleEntry(true, testsupport::ListedDue(true, "00000001"), 1220,
                                                        "20/03/2024").refused);
         }),
         "", "00007|20240110|00074|1220|20240320||0007420240320|rb||||0|0",
         due + " è stata modificata nel frattempo da un'altra postazione e ora è di 1.220,00 del 20/03/2024" + nothing},
        {"paid there",
         atTheOtherDesk([] {
             schedule::Payment payment;
             payment.ticked = {schedule::LoadOpenDues(true, kRossiCode).lines.at(0)};
             payment.date = "18/03/2024";
             payment.amount = 1220;
             payment.description = "Incasso";
             EXPECT_EQ(schedule::RegisterPayment(payment), schedule::PaymentOutcome::Stored);
         }),
         due + " è stata pagata nel frattempo da un'altra postazione, il 18/03/2024 con il movimento 00000008" + nothing,
         "00007|20240110|00074|1220|20240305|20240318|0007420240305|rb|00000008|||0|0"},
        {"deleted there",
         atTheOtherDesk([] { EXPECT_TRUE(schedule::DeleteScheduleEntry(true, testsupport::ListedDue(true, "00000001"))); }),
         due + " è stata cancellata nel frattempo da un'altra postazione" + nothing, ""},
    };
    const Message confirm{"Confermare l'operazione?", 292, ""};
    for (const bool deleting : {false, true})
    for (const Case &c : cases)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            if (!c.other && when == OtherSave::HeldInItsCommit) continue;
            SCOPED_TRACE(std::string(deleting ? "deleted here, " : "due date changed here, ") + c.what + ", " +
                         testsupport::Named(when));
            // The due as it stood before either workstation.
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), s.hCustomerSchedule), 0);
            ASSERT_EQ(core::ArchivePut(s.hCustomerSchedule, "00000001", listed, isam::kPutWrite), 0);
            core::CloseCustomerScheduleArchive();
            std::int32_t movements = 0;
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("cx"), movements), 0);
            core::ArchiveDelete(movements, "00000008");
            core::ArchiveClose(movements);
            SetCounter("mcc", 7);
            // The dues from 01/03/2024 listed, Rossi Mario's chosen and its due date typed over.
            auto *form = qobject_cast<schedule::ScheduleChangeWindow *>(Open({"VARSCA", "f2", true, nullptr, nullptr, nullptr}));
            ASSERT_NE(form, nullptr);
            form->text1->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(form->text1, "0103");
            QTest::keyClick(form->text1, Qt::Key_Tab);
            ASSERT_EQ(form->List1->count(), 2);
            QTest::mouseClick(form->List1->viewport(), Qt::LeftButton, {},
                              form->List1->visualItemRect(form->List1->item(0)).center());
            ASSERT_EQ(form->text2->text(), "1.220,00");
            form->text3->setFocus(Qt::TabFocusReason);
            form->text3->setCursorPosition(0);
            QTest::keyClicks(form->text3, "2003");
            messages.answer(core::kResultYes);
            const auto vary = [&] { QTest::mouseClick(deleting ? form->Command2 : form->command1, Qt::LeftButton); };
            if (c.other) {
                const testsupport::Meeting meeting = testsupport::MeetOtherSave(when, c.other, vary);
                EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
                EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            } else {
                vary();
            }
            std::vector<Message> told;
            if (deleting) told.push_back(confirm);
            const std::string &refusal = deleting && !c.toldDeleting.empty() ? c.toldDeleting : c.told;
            if (!refusal.empty()) told.push_back({refusal, 48, "Attenzione"});
            EXPECT_EQ(messages.messages(), told);
            const std::string stands = deleting && !c.other ? std::string() : c.stands;
            const auto stored = CustomerDue("00000001");
            EXPECT_EQ(stored ? Fields(*stored) : std::string(), stands);
            // The list shows the dues as they stand: read again after a change or a refusal, its line taken
            // away after a deletion.
            EXPECT_EQ(form->List1->count(), stands.empty() ? 1 : 2);
            // A deletion refused chose the due again as it stands: "Elimina" again deletes it.
            if (deleting && !refusal.empty() && !stands.empty()) {
                messages.clear();
                messages.answer(core::kResultYes);
                vary();
                EXPECT_EQ(messages.messages(), std::vector<Message>{confirm});
                EXPECT_FALSE(CustomerDue("00000001"));
                EXPECT_EQ(form->List1->count(), 1);
            }
            shell::CloseAllForms();
            QApplication::processEvents();
            messages.clear();
        }
}

}  // namespace
