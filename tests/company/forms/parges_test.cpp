// Parges: the program parameters shown, checked, saved over what other workstations stored meanwhile,
// applied to the running program, and the network setting of rr.
#include "company/forms/parges.h"
#include "company/settings.h"
#include "saves_meeting.h"
#include "schedule/reminder.h"
#include "shell/appearance.h"
#include "shell/folderchooser.h"
#include "shell/mainwindow.h"
#include "shell/startup.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLabel>
#include <QMdiArea>
#include <QRadioButton>
#include <QTabWidget>

#include <filesystem>

namespace {

using companytest::Child;
using companytest::TypeInto;
using testsupport::Message;
using testsupport::OtherSave;

class ParametersTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        core::State().CurrencyMode = 1;  // as the start-up leaves it
        company::RegisterCompanyForms();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        window = std::make_unique<shell::MDIForm1>();
        window->show();
        shell::SetFolderDialogHook([this](const QString &, const QString &) {
            return folderAnswers.isEmpty() ? QString() : folderAnswers.takeFirst();
        });
        shell::SetColourDialogHook([this](const QColor &initial) {
            shownColours.push_back(initial);
            return colourAnswer;
        });
        company::SetProgramFileDialogHook([this](const QString &) { return programAnswer; });
    }

    void TearDown() override {
        shell::CloseAllForms();
        shell::SetFolderDialogHook(nullptr);
        shell::SetColourDialogHook(nullptr);
        company::SetProgramFileDialogHook(nullptr);
        window.reset();
        ProgramFixture::TearDown();
    }

    // The record as stored, read through a handle of the test's own.
    core::ParamRecord Stored() {
        core::ParamRecord r;
        std::int32_t h = 0;
        EXPECT_EQ(isam::VmxOpen(dir.file("param"), 0, 3, h), 0);
        isam::Record rec;
        std::string k1, k2;
        EXPECT_EQ(isam::VmxGet(h, 0, isam::kReadKey, "1", k1, k2, rec), 0);
        EXPECT_TRUE(core::FromRecord(rec, r));
        isam::VmxClose(h);
        return r;
    }

    // Writes the record as another workstation would, through a handle of its own.
    void Store(const core::ParamRecord &r) {
        std::int32_t h = 0;
        ASSERT_EQ(isam::VmxOpen(dir.file("param"), 0, 3, h), 0);
        ASSERT_EQ(isam::VmxPut(h, "1", core::ToRecord(r), isam::kPutWrite), 0);
        isam::VmxFlush(h);
        isam::VmxClose(h);
    }

    std::string StoredBytes() { return testsupport::ReadFile(dir.file("param.ISD")); }

    QWidget *Open() {
        QWidget *form = shell::ShowForm("Parges");
        EXPECT_NE(form, nullptr);
        return form;
    }

    // Brings the tab that holds the control to the front, so that the control can be clicked.
    template <class W = QWidget>
    W *Control(QWidget *form, const char *name) {
        W *w = Child<W>(form, name);
        auto *tabs = Child<QTabWidget>(form, "SSTab1");
        if (w && tabs)
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->widget(i)->isAncestorOf(w)) tabs->setCurrentIndex(i);
        return w;
    }

    // Clicks a button; a check box or an option on its box, where a click always lands.
    void Click(QWidget *form, const char *name) {
        QWidget *w = Control(form, name);
        if (!w) return;
        if (qobject_cast<QCheckBox *>(w) || qobject_cast<QRadioButton *>(w))
            QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(6, w->height() / 2));
        else QTest::mouseClick(w, Qt::LeftButton);
    }
    // Ticks or unticks a check box by clicking it when it is not as wanted.
    void Tick(QWidget *form, const char *name, bool ticked) {
        if (Child<QAbstractButton>(form, name)->isChecked() != ticked) Click(form, name);
    }
    void Type(QWidget *form, const char *name, const QString &text) { TypeInto(Control(form, name), text); }
    bool Ticked(QWidget *form, const char *name) { return Child<QAbstractButton>(form, name)->isChecked(); }
    QString Text(QWidget *form, const char *name) {
        QWidget *w = Child(form, name);
        if (auto *edit = qobject_cast<QLineEdit *>(w)) return edit->text();
        if (auto *label = qobject_cast<QLabel *>(w)) return label->text();
        if (auto *combo = qobject_cast<QComboBox *>(w))
            return combo->currentIndex() < 0 ? "<none>" : combo->currentText();
        return "<unknown>";
    }
    bool Closed() { return shell::OpenForm("Parges") == nullptr; }

    std::unique_ptr<shell::MDIForm1> window;
    QStringList folderAnswers;
    QColor colourAnswer;
    std::vector<QColor> shownColours;
    QString programAnswer;
};

TEST_F(ParametersTest, SaveAppliesDefaultsClearsTheUncopiedPartsAndKeepsWhatAnotherWorkstationStored) {
    core::ParamRecord r = Stored();
    r.PrinterFont = "Carattere Inesistente";  // not among the printer's fonts: no entry selected
    r.FontSize = 12;
    r.LinesPerPage = 70;
    r.BackupDays = 5;
    r.SpareTextsA[0] = "a0";
    r.SpareTextsA[50] = "a50";
    r.SpareTextsC[0] = "c0";
    r.ReminderText[0] = "zero";
    r.ReminderText[1] = "vecchia riga";
    r.ReminderText[13] = "tredici";
    r.ReminderText[20] = "venti";
    r.SpareNumbers = {1, 2, 3, 4, 5, 6};
    r.SpareText1 = "s1";
    r.SpareText5 = "s5";
    r.SpareAmount5 = 9;
    r.SpareFlag3 = 4;
    r.SpareFlag8 = 7;
    r.SpareFlag12 = 3;
    r.SpareFlag15 = 2;
    r.SpareNumber = 1.5;
    r.SpareFlag14 = 0;
    Store(r);

    QWidget *form = Open();
    EXPECT_EQ(Text(form, "Combo77"), "<none>");
    EXPECT_EQ(Text(form, "text50"), "12");
    Type(form, "text50", "0");
    Type(form, "text51", "0");
    Type(form, "text800", "0");

    // Meanwhile another workstation prints a reminder letter, which stores its text and skip lines.
    core::ParamRecord other = Stored();
    for (int i = 1; i <= 12; ++i) other.ReminderText[static_cast<std::size_t>(i)] = "nuova riga " + std::to_string(i);
    other.ReminderText[0] = "zero di nuovo";
    other.ReminderSkipLines = 9;
    Store(other);

    Click(form, "command1");
    EXPECT_TRUE(Closed());
    EXPECT_TRUE(messages.messages().empty());

    const core::ParamRecord s = Stored();
    EXPECT_EQ(s.FontSize, 10);
    EXPECT_EQ(s.LinesPerPage, 65);
    EXPECT_EQ(s.BackupDays, 1);
    EXPECT_EQ(s.PrinterFont, "Courier New");
    for (int i = 1; i <= 12; ++i)
        EXPECT_EQ(s.ReminderText[static_cast<std::size_t>(i)], "nuova riga " + std::to_string(i));
    EXPECT_EQ(s.ReminderSkipLines, 9);
    EXPECT_EQ(s.ReminderText[13], "tredici");
    EXPECT_EQ(s.ReminderText[20], "venti");
    // Never copied: written empty or zero.
    EXPECT_EQ(s.ReminderText[0], "");
    EXPECT_EQ(s.SpareTextsA[0], "");
    EXPECT_EQ(s.SpareTextsC[0], "");
    EXPECT_EQ(s.SpareNumbers[0], 0);
    // Cleared by the dialog, set to 1, or carried over.
    EXPECT_EQ(s.SpareText1, "");
    EXPECT_EQ(s.SpareText5, "");
    EXPECT_EQ(s.SpareAmount5, 0);
    EXPECT_EQ(s.SpareFlag3, 0);
    EXPECT_EQ(s.SpareFlag14, 1);
    EXPECT_EQ(s.SpareTextsA[50], "a50");
    EXPECT_EQ(s.SpareFlag8, 7);
    EXPECT_EQ(s.SpareFlag12, 3);
    EXPECT_EQ(s.SpareFlag15, 2);
    EXPECT_EQ(s.SpareNumber, 1.5);
    // The program-wide buffer shows what was stored.
    EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(s));
}

// Each record's fields as the controls show them, and what saving without a change stores.
TEST_F(ParametersTest, ControlsShowTheRecordAndAnUnchangedSaveStoresItAgain) {
    struct Case {
        const char *what;
        core::ParamRecord stored;
        core::ParamRecord saved;  // the fields of the dialog as the save stores them
        std::vector<std::pair<const char *, bool>> ticked;
        std::vector<std::pair<const char *, QString>> texts;
    };
    core::ParamRecord a = Stored();
    a.BackColor = 0x336699;
    a.FormBackground = 2;
    a.NotesMode = "2";
    a.ShowPicture5 = 1;
    a.ShowPanel3 = 0;
    a.MdiPicture = 1;
    a.AgendaAtStart = 1;
    a.AutoComplete = 0;
    a.VatSettlementMode = 1;
    a.BackupDays = 7;
    a.PrinterFont = "Courier New";
    a.FontSize = 11;
    a.LinesPerPage = 60;
    a.MarginTopMm = 12;
    a.MarginLeftMm = 18;
    a.PrintOrientation = 1;
    a.PreviewZoom = "75";
    a.MinVatDebit = 25.82;
    a.AutoNonDeductibleCost = 1;
    a.CreditNoteDueNegative = 1;
    a.ImageMode = 12;
    a.ImageFolder = "/srv/immagini";
    a.ImageFormat = 3;
    a.MailClient = 1;
    a.MailClientPath = "/usr/bin/posta";

    // Values outside each choice leave the choice as the window was built, and saving stores that.
    core::ParamRecord b = a;
    b.FormBackground = 7;
    b.NotesMode = "";
    b.ShowPicture5 = 2;
    b.ShowPanel3 = 1;
    b.MdiPicture = 0;
    b.AgendaAtStart = 0;
    b.AutoComplete = 1;
    b.VatSettlementMode = 2;
    b.PrintOrientation = 4;
    b.PreviewZoom = "33";
    b.ImageMode = 5;
    b.ImageFormat = 9;
    b.MailClient = 5;
    core::ParamRecord bSaved = b;
    bSaved.FormBackground = 1;
    bSaved.NotesMode = "1";
    bSaved.ShowPicture5 = 0;
    bSaved.VatSettlementMode = 0;
    bSaved.PrintOrientation = 0;
    bSaved.PreviewZoom = "";
    bSaved.ImageMode = 0;
    bSaved.ImageFormat = 1;
    bSaved.MailClient = 0;

    // clang-format off
    const Case cases[] = {
        {"in range", a, a,
         {{"Option19", true}, {"Option6", false}, {"Option4", true}, {"Check55", true}, {"Check11", false},
          {"Check21", true}, {"Check12", true}, {"Check4A", false}, {"check60", true}, {"Option11", true},
          {"Check28", true}, {"check7", true}, {"Check17", false}, {"Check18", true}, {"Check19", true},
          {"Option9", true}, {"Option242", true}},
         {{"text800", "7"}, {"Combo77", "Courier New"}, {"text50", "11"}, {"text51", "60"}, {"text801", "12"},
          {"text802", "18"}, {"Combo5", "75"}, {"text1", "25,82"}, {"TEXT700", "/srv/immagini"},
          {"Label38", "/usr/bin/posta"}}},
        {"outside", b, bSaved,
         {{"Option6", true}, {"Option3", true}, {"Check55", false}, {"Check11", true}, {"Check21", false},
          {"Check12", false}, {"Check4A", true}, {"check60", false}, {"Option10", true}, {"Check17", false},
          {"Check18", false}, {"Check19", false}, {"Option7", true}, {"Option244", true}},
         {{"Combo5", "<none>"}}},
    };
    // clang-format on
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Store(c.stored);
        QWidget *form = Open();
        for (const auto &[name, ticked] : c.ticked) EXPECT_EQ(Ticked(form, name), ticked) << name;
        for (const auto &[name, text] : c.texts) EXPECT_EQ(Text(form, name), text) << name;
        Click(form, "command1");
        ASSERT_TRUE(Closed());
        EXPECT_EQ(core::ToRecord(Stored()), core::ToRecord(c.saved));
    }
}

// The image boxes store the number of their row of the table and load back as the same boxes.
TEST_F(ParametersTest, ImageSettingsRoundTrip) {
    struct Row {
        bool purchase, sales, confirm;
        double mode;
    };
    const Row rows[] = {{false, false, false, 0}, {true, false, false, 1}, {false, true, false, 2},
                        {true, true, false, 3},   {true, false, true, 11}, {false, true, true, 12},
                        {true, true, true, 13}};
    for (const Row &row : rows) {
        SCOPED_TRACE(row.mode);
        QWidget *form = Open();
        Tick(form, "Check17", row.purchase);
        Tick(form, "Check18", row.sales);
        Tick(form, "Check19", row.confirm);
        Click(form, "command1");
        ASSERT_TRUE(Closed());
        EXPECT_EQ(Stored().ImageMode, row.mode);
        form = Open();
        EXPECT_EQ(Ticked(form, "Check17"), row.purchase);
        EXPECT_EQ(Ticked(form, "Check18"), row.sales);
        EXPECT_EQ(Ticked(form, "Check19"), row.confirm);
        Click(form, "Command2");
        ASSERT_TRUE(Closed());
    }

    // The confirmation alone asks for nothing: it is cleared and 0 is stored.
    QWidget *form = Open();
    Tick(form, "Check17", false);
    Tick(form, "Check18", false);
    Tick(form, "Check19", true);
    auto *check19 = Child<QCheckBox>(form, "Check19");
    QObject::connect(check19, &QCheckBox::toggled, form, [](bool on) { EXPECT_FALSE(on); });
    Click(form, "command1");
    EXPECT_EQ(Stored().ImageMode, 0);
}

TEST_F(ParametersTest, ThunderbirdNeedsThePathOfItsProgram) {
    const std::string before = StoredBytes();
    QWidget *form = Open();
    Click(form, "Option243");
    Type(form, "text50", "9");
    Click(form, "command1");
    EXPECT_EQ(messages.messages(),
              std::vector<Message>({{"Non è stato inserito il percorso di Thunderbird", 48, "Errore"}}));
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(StoredBytes() == before) << "param was written";
    EXPECT_FALSE(std::filesystem::exists(dir.file("rr")));

    programAnswer = "/usr/lib/thunderbird/thunderbird";
    Click(form, "XPButton203");
    EXPECT_EQ(Text(form, "Label38"), programAnswer);
    Click(form, "command1");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(messages.messages().size(), 1u);
    EXPECT_EQ(Stored().MailClient, 2);
    EXPECT_EQ(Stored().MailClientPath, programAnswer.toStdString());
    EXPECT_EQ(Stored().FontSize, 9);

    // Outlook and the other choice need no path; a cancelled choice empties it.
    form = Open();
    programAnswer.clear();
    Click(form, "XPButton203");
    Click(form, "Option242");
    Click(form, "command1");
    EXPECT_TRUE(Closed());
    EXPECT_EQ(Stored().MailClient, 1);
    EXPECT_EQ(Stored().MailClientPath, "");
}

// Another workstation saves the reminder letter's texts ("Sollecito pagamenti") or its own parameters
// while this window is open: its OK writes only what its user changed, into the record as it stands
// then, and what the other saved stays (the texts this window does not show, the font size its user did
// not touch).
TEST_F(ParametersTest, WhatAnotherWorkstationSavedWhileTheWindowIsOpenStays) {
    struct Other {
        const char *what;
        std::function<void()> save;
        std::function<void(const core::ParamRecord &)> stands;
    };
    const Other others[] = {
        {"the reminder texts",
         [] {
             // Its window showed the letter as stored.
             schedule::ReminderTexts shown, texts;
             shown.skipLines = 1;
             shown.lines.fill("vecchia");
             texts.skipLines = 4;
             for (std::size_t i = 0; i < texts.lines.size(); ++i) texts.lines[i] = "riga " + std::to_string(i + 1);
             schedule::SaveReminderTexts(shown, texts);
         },
         [](const core::ParamRecord &r) {
             for (std::size_t i = 1; i <= 12; ++i) EXPECT_EQ(r.ReminderText[i], "riga " + std::to_string(i));
             EXPECT_EQ(r.ReminderSkipLines, 4);
         }},
        {"the parameters",
         [] {
             company::LoadParameters();
             const core::ParamRecord loaded = core::State().ParamRec;
             core::ParamRecord edited = loaded;
             edited.FontSize = 12;
             company::SaveParameters(loaded, edited);
         },
         [](const core::ParamRecord &r) { EXPECT_EQ(r.FontSize, 12); }},
    };
    for (const Other &other : others)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(other.what) + ", " + testsupport::Named(when));
            core::ParamRecord r = Stored();
            r.ReminderText.fill("vecchia");
            r.ReminderSkipLines = 1;
            r.FontSize = 10;
            r.BackupDays = 3;
            Store(r);
            QWidget *form = Open();
            Type(form, "text800", "9");
            const testsupport::Meeting meeting =
                testsupport::MeetOtherSave(when, other.save, [&] { Click(form, "command1"); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            EXPECT_TRUE(Closed());
            EXPECT_EQ(messages.messages(), std::vector<Message>{});
            const core::ParamRecord stored = Stored();
            EXPECT_EQ(stored.BackupDays, 9);
            other.stands(stored);
            EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(stored));
        }
}

// Fields that belong together: the printed page (font, size, lines per page, margins, orientation), the
// main window's background (its picture or its colour), the document images (folder and format) and the
// mail program (which and its path). Another workstation saves one field of a group while this window
// is open and its user changes another field of it: "OK" is refused in words naming what the other
// changed, nothing of it is written, and the window stays open with what was typed, showing what stands
// where its user changed nothing: "OK" again lands it. The same value typed at both, or fields of
// different groups, land together.
TEST_F(ParametersTest, FieldsThatBelongTogetherChangedAtTwoWorkstationsAreNeverLaidTogether) {
    const std::string changed = "I parametri di gestione sono stati modificati nel frattempo da un'altra postazione (";
    const std::string nothing = "): non è stato registrato nulla";
    struct Case {
        const char *what;
        std::function<void(core::ParamRecord &)> other;   // what the other workstation's window changes
        std::function<void(QWidget *)> user;
        std::string told;                                 // empty: both land
        std::function<void(QWidget *, const core::ParamRecord &)> stands;
        // After a refusal, what "OK" again stores: the other's values where the user changed nothing.
        std::function<void(const core::ParamRecord &)> again = {};
    };
    const Case cases[] = {
        {"the top margin there, the orientation here", [](core::ParamRecord &r) { r.MarginTopMm = 15; },
         [this](QWidget *form) { Click(form, "Option11"); }, changed + "margine alto" + nothing,
         [this](QWidget *form, const core::ParamRecord &r) {
             EXPECT_EQ(r.MarginTopMm, 15);
             EXPECT_EQ(r.PrintOrientation, 0);
             EXPECT_TRUE(Ticked(form, "Option11"));
         },
         [](const core::ParamRecord &r) {
             EXPECT_EQ(r.MarginTopMm, 15);
             EXPECT_EQ(r.PrintOrientation, 1);
         }},
        {"the font's size there, the lines per page here", [](core::ParamRecord &r) { r.FontSize = 12; },
         [this](QWidget *form) { Type(form, "text51", "50"); }, changed + "dimensione del carattere" + nothing,
         [this](QWidget *form, const core::ParamRecord &r) {
             EXPECT_EQ(r.FontSize, 12);
             EXPECT_EQ(r.LinesPerPage, 65);
             EXPECT_EQ(Text(form, "text51"), "50");
         },
         [](const core::ParamRecord &r) {
             EXPECT_EQ(r.FontSize, 12);
             EXPECT_EQ(r.LinesPerPage, 50);
         }},
        {"the same top margin at both", [](core::ParamRecord &r) { r.MarginTopMm = 15; },
         [this](QWidget *form) { Type(form, "text801", "15"); }, "",
         [](QWidget *, const core::ParamRecord &r) { EXPECT_EQ(r.MarginTopMm, 15); }},
        {"the mail program there, another here",
         [](core::ParamRecord &r) {
             r.MailClient = 2;
             r.MailClientPath = "/usr/bin/thunderbird";
         },
         [this](QWidget *form) { Click(form, "Option242"); },
         changed + "programma di posta elettronica, percorso del programma di posta /usr/bin/thunderbird" + nothing,
         [this](QWidget *form, const core::ParamRecord &r) {
             EXPECT_EQ(r.MailClient, 2);
             EXPECT_TRUE(Ticked(form, "Option242"));
         },
         [](const core::ParamRecord &r) {
             EXPECT_EQ(r.MailClient, 1);
             EXPECT_EQ(r.MailClientPath, "/usr/bin/thunderbird");
         }},
        {"the images' format there, their folder here", [](core::ParamRecord &r) { r.ImageFormat = 3; },
         [this](QWidget *form) {
             folderAnswers = {"/srv/immagini"};
             Click(form, "Command11");
         },
         changed + "formato delle immagini" + nothing,
         [this](QWidget *form, const core::ParamRecord &r) {
             EXPECT_EQ(r.ImageFormat, 3);
             EXPECT_EQ(r.ImageFolder, "");
             EXPECT_EQ(Text(form, "TEXT700"), "/srv/immagini");
         },
         [](const core::ParamRecord &r) {
             EXPECT_EQ(r.ImageFormat, 3);
             EXPECT_EQ(r.ImageFolder, "/srv/immagini");
         }},
        {"the background's colour there, its picture here", [](core::ParamRecord &r) { r.BackColor = 0x303030; },
         [this](QWidget *form) { Tick(form, "Check21", !Ticked(form, "Check21")); },
         changed + "colore di sfondo programma" + nothing,
         [](QWidget *, const core::ParamRecord &r) { EXPECT_EQ(r.BackColor, 0x303030); },
         [](const core::ParamRecord &r) { EXPECT_EQ(r.BackColor, 0x303030); }},
        {"the backup's days there, the page here", [](core::ParamRecord &r) { r.BackupDays = 6; },
         [this](QWidget *form) { Type(form, "text801", "12"); }, "",
         [](QWidget *, const core::ParamRecord &r) {
             EXPECT_EQ(r.BackupDays, 6);
             EXPECT_EQ(r.MarginTopMm, 12);
         }},
    };
    // The page, the images and the mail as the window shows them, so that only what the user does changes.
    core::ParamRecord start = Stored();
    start.PrinterFont = "Courier New";
    start.FontSize = 10;
    start.LinesPerPage = 65;
    start.ImageFormat = 1;
    start.MailClient = 0;
    for (const Case &c : cases)
        for (const OtherSave when : {OtherSave::LandsBefore, OtherSave::HeldInItsCommit}) {
            SCOPED_TRACE(std::string(c.what) + ", " + testsupport::Named(when));
            Store(start);
            QWidget *form = Open();
            ASSERT_EQ(Text(form, "Combo77"), "Courier New");
            c.user(form);
            const testsupport::Meeting meeting = testsupport::MeetOtherSave(
                when,
                [&c] {
                    company::LoadParameters();
                    const core::ParamRecord loaded = core::State().ParamRec;
                    core::ParamRecord edited = loaded;
                    c.other(edited);
                    EXPECT_TRUE(company::SaveParameters(loaded, edited));
                },
                [&] { Click(form, "command1"); });
            EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
            EXPECT_EQ(meeting.waits > 0, when == OtherSave::HeldInItsCommit);
            const std::vector<Message> told = c.told.empty() ? std::vector<Message>{}
                                                             : std::vector<Message>{{c.told, 48, "Attenzione"}};
            EXPECT_EQ(messages.messages(), told);
            EXPECT_EQ(Closed(), c.told.empty());
            const core::ParamRecord stored = Stored();
            c.stands(form, stored);
            EXPECT_EQ(core::ToRecord(core::State().ParamRec), core::ToRecord(stored));
            if (c.again) {
                // "OK" again lands what the window shows, and is not refused again.
                messages.clear();
                Click(form, "command1");
                EXPECT_EQ(messages.messages(), std::vector<Message>{});
                EXPECT_TRUE(Closed());
                c.again(Stored());
            }
            shell::CloseAllForms();
            messages.clear();
        }
}

TEST_F(ParametersTest, SavedSettingsActAtOnceAndAfterTheNextStart) {
    QWidget *form = Open();
    Type(form, "text801", "12");  // "Margine alto mm:"
    Type(form, "text802", "25");  // "Margine sinistro mm:"
    Type(form, "text50", "9");
    Type(form, "text51", "50");
    Tick(form, "Check55", false);
    Tick(form, "Check11", true);
    Tick(form, "Check21", false);
    colourAnswer = QColor(10, 20, 30);
    Click(form, "command8");
    Click(form, "command1");
    ASSERT_TRUE(Closed());

    const core::ParamRecord s = Stored();
    EXPECT_EQ(s.MarginTopMm, 12);
    EXPECT_EQ(s.MarginLeftMm, 25);
    EXPECT_EQ(s.BackColor, 10 | 20 << 8 | 30 << 16);
    auto check = [&](shell::MDIForm1 &main) {
        const auto &st = core::State();
        EXPECT_EQ(st.PrintMarginLeft, "25mm");
        EXPECT_EQ(st.PrintMarginTop, "12mm");
        EXPECT_EQ(st.PrinterFontSize, 9);
        EXPECT_EQ(st.PrintLinesPerPage, 50);
        EXPECT_EQ(st.PrinterFontName, "Courier New");
        EXPECT_EQ(st.CurrencyMode, 1);
        EXPECT_TRUE(main.findChild<QWidget *>("Picture5")->isHidden());
        EXPECT_FALSE(main.findChild<QWidget *>("XPPanel3")->isHidden());
        EXPECT_EQ(main.palette().color(QPalette::Window), QColor(10, 20, 30));
        EXPECT_EQ(main.findChild<QMdiArea *>("mdiArea")->background(), QBrush(QColor(10, 20, 30)));
    };
    {
        SCOPED_TRACE("at once");
        check(*window);
    }

    // The next start of the program on the same folder: the company choice is closed at once.
    shell::CloseAllForms();
    window.reset();
    isam::VmxCloseAll();
    core::ResetState();
    core::State().TodayDate = "12/12/2026";
    company::SetProgramEndHook([] {});
    window = std::make_unique<shell::MDIForm1>();
    QTimer::singleShot(0, [] {
        if (QWidget *modal = QApplication::activeModalWidget()) modal->close();
    });
    EXPECT_EQ(shell::RunStartup(*window, QString::fromStdString(dir.path())), shell::StartupResult::Working);
    company::SetProgramEndHook(nullptr);
    {
        SCOPED_TRACE("after the next start");
        check(*window);
    }
}

TEST_F(ParametersTest, TheChoosersFillTheirFields) {
    core::ParamRecord r = Stored();
    r.BackColor = 0x102030;
    Store(r);
    QWidget *form = Open();
    colourAnswer = QColor();  // cancelled: the swatch keeps its colour
    Click(form, "command8");
    ASSERT_EQ(shownColours.size(), 1u);
    EXPECT_EQ(shownColours[0], QColor(0x30, 0x20, 0x10));
    EXPECT_EQ(Child(form, "Label22")->palette().color(QPalette::Window), QColor(0x30, 0x20, 0x10));

    folderAnswers = {"/srv/immagini", ""};
    Click(form, "Command11");
    EXPECT_EQ(Text(form, "TEXT700"), "/srv/immagini");
    Click(form, "Command11");  // cancelled
    EXPECT_EQ(Text(form, "TEXT700"), "");
    EXPECT_EQ(core::State().ChosenFolder, "");

    // The decimal key of the keypad types the comma of the amount.
    QLineEdit *amount = Control<QLineEdit>(form, "text1");
    TypeInto(amount, "25");
    QTest::keyClick(amount, Qt::Key_Period, Qt::KeypadModifier);
    QTest::keyClicks(amount, "5");
    EXPECT_EQ(amount->text(), "25,5");
    Click(form, "command1");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(Stored().BackColor, 0x102030);
    EXPECT_EQ(Stored().MinVatDebit, 25.5);
    EXPECT_EQ(Stored().ImageFolder, "");
}

TEST_F(ParametersTest, NetworkSettingIsTheChosenDataFolderInRr) {
    // No rr: a single workstation, the folder controls off.
    QWidget *form = Open();
    EXPECT_TRUE(Ticked(form, "Option1"));
    for (const char *name : {"Label28", "Label29", "Command9"}) EXPECT_FALSE(Child(form, name)->isEnabled()) << name;

    Click(form, "Option2");
    for (const char *name : {"Label28", "Label29", "Command9"}) EXPECT_TRUE(Child(form, name)->isEnabled()) << name;
    const std::string before = StoredBytes();
    Click(form, "command1");
    EXPECT_EQ(messages.messages(), std::vector<Message>({{"Non è stato inserito il percorso di rete", 48, "Errore"}}));
    EXPECT_FALSE(Closed());
    EXPECT_TRUE(StoredBytes() == before) << "param was written";
    EXPECT_FALSE(std::filesystem::exists(dir.file("rr")));

    folderAnswers = {"/srv/dati, condivisi"};
    Click(form, "Command9");
    EXPECT_EQ(Text(form, "Label29"), "/srv/dati, condivisi");
    Click(form, "command1");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(testsupport::ReadFile(dir.file("rr")), "\"/srv/dati, condivisi/\"\r\n");
    EXPECT_EQ(core::ReadFirstItem(dir.file("rr")), "/srv/dati, condivisi/");

    // The folder rr names shows again; "Monoutente" switches the controls off and rr back to "mono".
    form = Open();
    EXPECT_TRUE(Ticked(form, "Option2"));
    EXPECT_EQ(Text(form, "Label29"), "/srv/dati, condivisi/");
    EXPECT_TRUE(Child(form, "Command9")->isEnabled());
    Click(form, "Option1");
    EXPECT_FALSE(Child(form, "Command9")->isEnabled());
    EXPECT_EQ(Text(form, "Label29"), "/srv/dati, condivisi/");
    Click(form, "command1");
    ASSERT_TRUE(Closed());
    EXPECT_EQ(testsupport::ReadFile(dir.file("rr")), "mono\r\n");
    form = Open();
    EXPECT_TRUE(Ticked(form, "Option1"));
    EXPECT_EQ(Text(form, "Label29"), "");
}

TEST_F(ParametersTest, ARrThatCannotBeWrittenIsReportedAndTheWindowStaysOpen) {
    std::filesystem::create_directory(dir.file("rr"));
    QWidget *form = Open();
    EXPECT_TRUE(Ticked(form, "Option1"));
    Type(form, "text800", "0");
    Click(form, "command1");
    EXPECT_EQ(
        messages.messages(),
        std::vector<Message>(
            {{"Non è stato possibile registrare la scelta Monoutente/Rete nel file " + dir.file("rr"), 48, "Errore"}}));
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_FALSE(Closed());
    EXPECT_EQ(Text(form, "text800"), "1");
    EXPECT_EQ(Stored().BackupDays, 1);  // the parameters themselves were saved
}

}  // namespace
