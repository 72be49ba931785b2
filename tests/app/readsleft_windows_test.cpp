// Windows that read the books to show, load or print them, with another workstation holding the archive
// they read and its wait left with "Annulla": the road ends there. One wait, the words of what was not
// done told once, nothing shown, printed or written of what was not read, no lookup list opened, and what
// the window showed and the user typed stays; with nothing held, the same road works.
#include "annulla_on_wait.h"
#include "app/program.h"
#include "held_elsewhere.h"
#include "print_settings.h"
#include "schedule_window_fixture.h"

#include "core/archives.h"
#include "core/dates.h"
#include "core/message.h"
#include "core/operation.h"
#include "core/posting.h"
#include "core/state.h"
#include "core/status.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/datebox.h"
#include "shell/forms.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace {

using testsupport::Message;

// The fixture's customers.
constexpr const char *kRossi = "Rossi Mario", *kVerdi = "Verdi Anna";

// The modal windows the roads open (lookup lists; not the waiting window), by name; each is closed with
// Esc as soon as it shows.
class ModalsSeen {
public:
    ModalsSeen() {
        QObject::connect(&watch_, &QTimer::timeout, [this] {
            QWidget *window = QApplication::activeModalWidget();
            if (!window || window->objectName() == "ATTESA") return;
            // Named once (marked on the window itself: a window made later may take a closed one's
            // address), and left with Esc at every turn until it goes: a key that came before the
            // window took its focus may be lost.
            if (!window->property("seenByTest").toBool()) names << window->objectName();
            window->setProperty("seenByTest", true);
            QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, Qt::Key_Escape);
        });
        watch_.start(20);
    }
    QStringList names;

private:
    QTimer watch_;
};

template <class W = QLineEdit>
W *Child(QWidget *form, const char *name) {
    auto *child = form->findChild<W *>(QString::fromUtf8(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
}
QWidget *Focused() { return QApplication::focusWidget(); }
void Enter(QWidget *form, const char *field) { Child<QWidget>(form, field)->setFocus(Qt::TabFocusReason); }
void Type(const QString &text) { QTest::keyClicks(Focused(), text); }
void Tab() { QTest::keyClick(Focused(), Qt::Key_Tab); }
// Enters a field and types over what it holds.
void Retype(QWidget *form, const char *field, const QString &text) {
    Enter(form, field);
    Child(form, field)->selectAll();
    Type(text);
}
void Click(QWidget *form, const char *button) {
    auto *b = Child<QAbstractButton>(form, button);
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2));
}
QString Text(QWidget *form, const char *name) {
    if (auto *box = form->findChild<QLineEdit *>(QString::fromUtf8(name))) return box->text();
    return Child<QLabel>(form, name)->text();
}
QString Lines(QWidget *form, const char *name = "List1") {
    const auto *list = Child<QListWidget>(form, name);
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines.join('\n');
}
std::vector<std::vector<std::string>> Printed() { return shell::PrintPreviewControl().Text().pages; }
std::string LastPrintedLine() {
    const auto pages = Printed();
    return pages.empty() || pages.back().empty() ? std::string() : pages.back().back();
}

struct Road {
    const char *name;
    const char *form;
    const char *held;    // the archive that another workstation holds
    const char *words;   // what the end of the operation tells
    std::function<void(QWidget *)> prepare;     // with nothing held: where the road starts
    std::function<void(QWidget *)> act;         // what the user does that reads
    std::function<QString(QWidget *)> shown;    // what the window shows and the user typed
    const char *leftShows;                      // what it shows once left; nullptr: as before
    std::function<void(QWidget *)> worked;      // with nothing held: the road did its work
};

class ReadsLeft : public testsupport::ScheduleWindowFixture, public ::testing::WithParamInterface<Road> {
protected:
    void SetUp() override {
        ScheduleWindowFixture::SetUp();
        auto &s = core::State();
        s.TodayDate = "15/03/2024";
        s.CompanyRec.Name = "Ditta Prova Srl";
        s.ParamRec.AutoComplete = 0;
        testsupport::UseTestPrintSettings();
        AddSampleDues();
        CreateArchives({"ia", "cpag"});
        core::PurchaseVatLine line;
        line.Month = "02";
        line.ProtocolNumber = "00008";
        line.SupplierCode = kBianchiCode;
        line.TaxableAmount = 100;
        line.VatCode = "22";
        line.RegistrationDate = "03/02/2024";
        line.DateProtocolKey = "2024020300008";
        line.RegistrationNumber = "00000001";
        testsupport::PutStoredRecord("ia", " 1", line);
        SetCounter("iv", 10);
        // A master of revenues and an account under it.
        core::AccountRecord master, account;
        master.Description = "RICAVI";
        master.Kind = "m";
        master.Nature = "r";
        account.Description = "VENDITE";
        account.Kind = "cc";
        account.Nature = "r";
        account.MasterCode = "00090";
        ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, "00090", master, isam::kPutAddOnly), 0);
        ASSERT_EQ(core::ArchivePut(s.hChartOfAccounts, "00091", account, isam::kPutAddOnly), 0);
        for (const std::int32_t handle : {s.hChartOfAccounts, s.hProgressivi}) ASSERT_EQ(core::ArchiveFlush(handle), 0);
        app::RegisterProgramForms();
        modals = std::make_unique<ModalsSeen>();
        messages.clear();
    }
    void TearDown() override {
        modals.reset();
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        ScheduleWindowFixture::TearDown();
    }
    // What the archives that the roads read hold, record by record.
    static std::string Books() {
        std::string books;
        for (const std::string &key : testsupport::StoredKeys<core::CustomerDueDate>("sd"))
            books += "sd" + key + ":" + Fields(*testsupport::StoredRecord<core::CustomerDueDate>("sd", key)) + "\n";
        for (const std::string &key : testsupport::StoredKeys<core::SupplierDueDate>("sf"))
            books += "sf" + key + ":" + Fields(*testsupport::StoredRecord<core::SupplierDueDate>("sf", key)) + "\n";
        for (const std::string &key : testsupport::StoredKeys<core::PurchaseVatLine>("ia"))
            books += "ia" + key + ":" + testsupport::StoredRecord<core::PurchaseVatLine>("ia", key)->ProtocolNumber + "\n";
        for (const std::string &key : testsupport::StoredKeys<core::AccountRecord>("pc"))
            books += "pc" + key + ":" + testsupport::StoredRecord<core::AccountRecord>("pc", key)->Description + "\n";
        return books;
    }

public:
    static inline std::unique_ptr<ModalsSeen> modals;
};

Message Told(const char *words) { return {words, core::kStyleExclamation, "Attenzione"}; }

TEST_P(ReadsLeft, TheRoadEndsWhereItsReadWasLeftAndWorksOnceNothingIsHeld) {
    const Road &road = GetParam();
    QWidget *form = shell::ShowForm(QString::fromUtf8(road.form));
    ASSERT_NE(form, nullptr);
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    road.prepare(form);
    ASSERT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
    const QString before = road.shown(form);
    const std::string books = Books();
    shell::UnloadPrintPreview();
    ASSERT_TRUE(Printed().empty());
    // The wait left by the road before is over: a wait met within a moment of it would be that one.
    QTest::qWait(300);
    {
        isam::VmxReleaseCursors();
        testsupport::HeldElsewhere other(core::ArchivePath(road.held), testsupport::HeldElsewhere::Hold::Write);
        ASSERT_TRUE(other.holding());
        testsupport::AnnullaOnEveryWait annulla;
        road.act(form);
        EXPECT_EQ(annulla.pressed, 1);
    }
    EXPECT_EQ(messages.messages(), std::vector<Message>{Told(road.words)});
    EXPECT_TRUE(modals->names.isEmpty()) << modals->names.join(' ').toStdString();
    EXPECT_TRUE(Printed().empty());
    EXPECT_EQ(shell::OpenForm("ANTEP"), nullptr);
    EXPECT_EQ(road.shown(form), road.leftShows ? QString::fromUtf8(road.leftShows) : before);
    EXPECT_EQ(Books(), books);
    EXPECT_EQ(beeps.count(), 0);
    EXPECT_EQ(testsupport::ReadFile(core::ErrorLogPath()), "");

    messages.clear();
    // The window active again once the waiting window has gone, as a window manager makes it.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    road.act(form);
    road.worked(form);
    EXPECT_TRUE(messages.messages().empty()) << testsupport::MessageLines(messages.messages());
}

// The print of the schedule from 01/01 to 31/12, as a list or as Rossi's card.
void PrintRange(QWidget *form) {
    Enter(form, "text1");
    Type("0101");
    Enter(form, "text2");
    Type("3112");
}
QString PrintChoices(QWidget *form) {
    return Child<shell::DateBox>(form, "text1")->dateText() + "|" + Child<shell::DateBox>(form, "text2")->dateText() +
           "|" + Text(form, "text10");
}

const Road kRoads[] = {
    {"ScheduleListPrint", "STSCAD", "sd", core::kPrintLeftText, PrintRange, [](QWidget *f) { Click(f, "command1"); },
     PrintChoices, nullptr,
     [](QWidget *) {
         ASSERT_EQ(Printed().size(), 1u);
         EXPECT_EQ(LastPrintedLine(), "Totale importo: 2.020,00");
     }},
    {"ScheduleCardPrint", "STSCAD", "sd", core::kPrintLeftText,
     [](QWidget *f) {
         PrintRange(f);
         Click(f, "Option7");
         Enter(f, "text10");
         Type(QString::fromUtf8(kRossi));
     },
     [](QWidget *f) { Click(f, "command1"); }, PrintChoices, nullptr,
     [](QWidget *) { EXPECT_EQ(LastPrintedLine(), "Totale a debito: 1.220,00"); }},
    {"ScheduleView", "VISSCA", "sd", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type("0101");
         Tab();
         ASSERT_EQ(Child<QListWidget>(f, "List1")->count(), 1);
     },
     [](QWidget *f) {
         Enter(f, "text1");
         Type("0101");
         Tab();
     },
     [](QWidget *f) { return Lines(f); }, nullptr,
     [](QWidget *f) { EXPECT_EQ(Child<QListWidget>(f, "List1")->count(), 1); }},
    {"ScheduleChangeList", "VARSCA", "sd", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type("0101");
         Tab();
         ASSERT_EQ(Child<QListWidget>(f, "List1")->count(), 3);
     },
     [](QWidget *f) {
         Enter(f, "text1");
         Child(f, "text1")->setCursorPosition(0);
         Type("0203");
         Tab();
     },
     [](QWidget *f) { return Lines(f); }, nullptr,
     [](QWidget *f) { EXPECT_EQ(Child<QListWidget>(f, "List1")->count(), 2); }},
    {"DueEntry", "REGSCA", "pc", core::kRegistrationRefusedText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type(QString::fromUtf8(kRossi));
         Enter(f, "text2");
         Type("12");
         Enter(f, "text3");
         Type("1003");
         Enter(f, "text4");
         Type("250");
         Enter(f, "text5");
         Type("1004");
     },
     [](QWidget *f) { Click(f, "command1"); },
     [](QWidget *f) {
         return Text(f, "text1") + "|" + Text(f, "text2") + "|" + Text(f, "text3") + "|" + Text(f, "text4") + "|" +
                Text(f, "text5");
     },
     nullptr,
     [](QWidget *f) {
         EXPECT_EQ(Text(f, "text1"), "");
         const auto due = testsupport::StoredRecord<core::CustomerDueDate>("sd", "00000004");
         ASSERT_TRUE(due.has_value());
         EXPECT_EQ(due->Amount, 250);
     }},
    {"NameLookupF5", "REGSCA", "pc", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type("Ros");
     },
     [](QWidget *f) { QTest::keyClick(Child(f, "text1"), Qt::Key_F5); },
     [](QWidget *f) { return Text(f, "text1"); }, nullptr,
     [](QWidget *) { EXPECT_EQ(ReadsLeft::modals->names, QStringList{"ricerca2_dialog"}); }},
    {"PaymentDues", "REGPF", "sd", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type(QString::fromUtf8(kRossi));
         Tab();
         ASSERT_EQ(Child<QListWidget>(f, "List1")->count(), 1);
         Retype(f, "text1", QString::fromUtf8(kVerdi));
     },
     [](QWidget *f) {
         Enter(f, "text1");
         Tab();
     },
     [](QWidget *f) { return Text(f, "text1") + "|" + Lines(f) + "|" + Text(f, "Label5"); },
     // The dues listed belonged to the name as it was: they go, and none of the new name shows.
     "Verdi Anna||",
     [](QWidget *f) {
         EXPECT_EQ(Child<QListWidget>(f, "List1")->count(), 1);
         EXPECT_EQ(Text(f, "Label5"), "300,00");
     }},
    {"ProtocolChange", "VARPROT", "ia", core::kWaitLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type("8");
     },
     [](QWidget *f) { Click(f, "command1"); }, [](QWidget *f) { return Text(f, "text1"); }, nullptr,
     [](QWidget *f) {
         EXPECT_EQ(Text(f, "text1"), "");
         EXPECT_EQ(testsupport::StoredRecord<core::PurchaseVatLine>("ia", " 1")->ProtocolNumber, "00009");
     }},
    {"PartyCard", "VISCLI", "sd", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type(QString::fromUtf8(kRossi));
         Tab();
         ASSERT_EQ(Text(f, "nameLine1"), kRossi);
         Retype(f, "text1", QString::fromUtf8(kVerdi));
     },
     [](QWidget *f) {
         Enter(f, "text1");
         Tab();
     },
     [](QWidget *f) { return Text(f, "text1") + "|" + Text(f, "nameLine1") + "|" + Lines(f); }, nullptr,
     [](QWidget *f) {
         EXPECT_EQ(Text(f, "nameLine1"), kVerdi);
         EXPECT_EQ(Child<QListWidget>(f, "List1")->count(), 1);
     }},
    {"PartyChange", "VARCLI", "pc", core::kLoadLeftText,
     [](QWidget *f) {
         Enter(f, "text17");
         Type(QString::fromUtf8(kRossi));
         Tab();
         ASSERT_EQ(Text(f, "text1"), kRossi);
         Retype(f, "text17", QString::fromUtf8(kVerdi));
     },
     [](QWidget *f) {
         Enter(f, "text17");
         Tab();
     },
     [](QWidget *f) { return Text(f, "text17") + "|" + Text(f, "text1"); }, nullptr,
     [](QWidget *f) { EXPECT_EQ(Text(f, "text1"), kVerdi); }},
    {"ChartRecord", "vispc", "pc", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text7");
         Type("RICAVI");
         Tab();
         ASSERT_EQ(Text(f, "Label1"), "Ricavi");
         Retype(f, "text7", "VENDITE");
     },
     [](QWidget *f) {
         Enter(f, "text7");
         Tab();
     },
     [](QWidget *f) { return Text(f, "text7") + "|" + Text(f, "Label1") + "|" + Text(f, "Label3"); }, nullptr,
     [](QWidget *f) { EXPECT_EQ(Text(f, "Label3"), "Mastro: RICAVI"); }},
    {"PartySearch", "TROVA", "pc", core::kShowLeftText,
     [](QWidget *f) {
         Enter(f, "text1");
         Type("*ross*");
     },
     [](QWidget *f) {
         Enter(f, "text1");
         Tab();
     },
     [](QWidget *f) { return Text(f, "text1") + "|" + Lines(f); }, nullptr,
     [](QWidget *f) { EXPECT_EQ(Lines(f).left(11), "Rossi Mario"); }},
};

INSTANTIATE_TEST_SUITE_P(Roads, ReadsLeft, ::testing::ValuesIn(kRoads),
                         [](const ::testing::TestParamInfo<Road> &info) { return std::string(info.param.name); });

}  // namespace
