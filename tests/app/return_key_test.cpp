// Return and the keypad's Enter in the windows shown modally, as the menu shows them: they press the button
// that has the focus and no other. In a box they do what the box does (a date box is left, and a list
// filled from it as leaving it fills it); on a check box, an option or a list they press nothing, so no
// question is asked, no window closes and nothing is stored.
#include "app/program.h"
#include "company/company.h"
#include "core/archives.h"
#include "core/records.h"
#include "core/state.h"
#include "focus_mark.h"
#include "maintenance/forms/backupforms.h"
#include "open_window.h"
#include "schedule_fixture.h"
#include "shell/datebox.h"
#include "shell/folderchooser.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/numberbox.h"
#include "shell/register.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDirIterator>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QPointer>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using testsupport::PutStoredRecord;

class ReturnKey : public testsupport::ScheduleFixture {
protected:
    void SetUp() override {
        ScheduleFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
        // A question that a button pressed by mistake asks is answered yes: what it would do is done.
        messages.setFallback(6);
        company::SetProgramEndHook([] {});
        auto &s = core::State();
        s.TodayDate = "20/12/2024";
        CreateArchives({"ia", "iv", "ic", "dataz"});
        // The company's record, as the start opens the registry for the whole run.
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("dataz"), s.hCompanies), 0);
        ASSERT_EQ(core::ArchivePutAtOnce(s.hCompanies, s.CompanyCode, s.CompanyRec, isam::kPutWrite), 0);
        core::CreateCashArchivesIfMissing();
        core::CreateAssetAndWithholdingArchivesIfMissing();
        for (const auto &[number, date] : {std::pair{"00000001", "20240105"}, {"00000002", "20240106"},
                                           {"00000003", "20240107"}}) {
            PutDeposit(number, date);
            core::WithholdingRecord r;
            r.DateKey = date;
            r.Supplier = kBianchiCode;
            r.SupplierDate = std::string(kBianchiCode) + date;
            r.Taxable = 100;
            r.Rate = 20;
            r.Withholding = 20;
            r.Paid = 80;
            PutStoredRecord("ra", number, r);
        }
        // The choosers a button opens answer at once.
        shell::SetFolderDialogHook([this](const QString &, const QString &) {
            dialogs.push_back("folder");
            return QString();
        });
        maintenance::SetRestoreFileDialogHook([this](const QString &) {
            dialogs.push_back("restore file");
            return QString();
        });
    }
    void TearDown() override {
        shell::SetFolderDialogHook({});
        maintenance::SetRestoreFileDialogHook({});
        company::SetProgramEndHook({});
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ScheduleFixture::TearDown();
    }

    // Every file of the data folder with its content.
    std::map<QString, QByteArray> DataFiles() const {
        std::map<QString, QByteArray> files;
        QDirIterator it(QString::fromStdString(dir.path()), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (file.open(QIODevice::ReadOnly)) files[file.fileName()] = file.readAll();
        }
        return files;
    }

    // Shows the form `name` modally as the menu does, runs `act` on it once its window is active, and closes
    // it if it still stands. A modal window that something opened over it is closed and named in `dialogs`.
    void ShownModally(const QString &name, const std::function<void(shell::Form *)> &act) {
        QPointer<QWidget> own;
        QTimer intruders;
        QObject::connect(&intruders, &QTimer::timeout, [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!own || !modal || modal == own) return;
            dialogs.push_back(modal->objectName().toStdString());
            if (auto *dialog = qobject_cast<QDialog *>(modal)) dialog->reject();
            else modal->close();
        });
        QTimer::singleShot(0, [&] {
            shell::Form *form = shell::OpenForm(name);
            ASSERT_NE(form, nullptr) << name.toStdString();
            own = form->window();
            own->activateWindow();
            ASSERT_TRUE(QTest::qWaitForWindowActive(own)) << name.toStdString();
            intruders.start(20);
            act(form);
            intruders.stop();
            if (shell::OpenForm(name) == form) form->closeForm();
        });
        shell::ShowFormModal(name);
        shell::CloseAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::vector<std::string> dialogs;   // the choosers and modal windows opened
};

void PressReturn() {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
}

// "Dalla data" of the cancellation windows typed and Return, a line chosen before: the list is filled from
// that date and the box left for it, as Tab leaves it; no question is asked and nothing is deleted.
TEST_F(ReturnKey, ReturnInTheDateOfACancellationFillsItsListAndDeletesNothing) {
    const auto movements = [] { return testsupport::StoredKeys<core::CashMovementRecord>("cx"); };
    const auto withholdings = [] { return testsupport::StoredKeys<core::WithholdingRecord>("ra"); };
    const std::pair<const char *, std::function<std::vector<std::string>()>> cases[] = {{"ANNMOVCA", movements},
                                                                                        {"ANNRA", withholdings}};
    for (const auto &[name, keys] : cases) {
        SCOPED_TRACE(name);
        const std::vector<std::string> before = keys();
        ASSERT_EQ(before.size(), 3u);
        std::vector<std::string> lines;
        QString focus;
        ShownModally(name, [&](shell::Form *form) {
            auto *date = form->findChild<shell::DateBox *>("text1");
            auto *list = form->findChild<QListWidget *>("List1");
            ASSERT_TRUE(date && list);
            const auto type = [date](const char *digits) {
                date->setFocus(Qt::BacktabFocusReason);
                QApplication::processEvents();
                date->setCursorPosition(0);
                QTest::keyClicks(date, digits);
            };
            type("01012024");
            QTest::keyClick(date, Qt::Key_Tab);
            ASSERT_EQ(list->count(), 3);
            list->setCurrentRow(0);   // the first line chosen
            type("06012024");
            messages.clear();
            PressReturn();
            for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text().left(10).toStdString());
            focus = QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString();
        });
        EXPECT_EQ(messages.messages(), std::vector<testsupport::Message>{});
        EXPECT_EQ(keys(), before);
        EXPECT_EQ(lines, (std::vector<std::string>{"06/01/2024", "07/01/2024"}));
        EXPECT_EQ(focus.toStdString(), "List1");
    }
}

// The kind of box a control is, as the user sees it; "" for none (a button, a label, the text box inside a
// list or a spin box, which is the control itself).
std::string KindOf(const QWidget *control) {
    const QWidget *parent = control->parentWidget();
    if (qobject_cast<const QComboBox *>(parent) || qobject_cast<const QAbstractSpinBox *>(parent)) return "";
    if (qobject_cast<const shell::DateBox *>(control)) return "date box";
    if (qobject_cast<const shell::NumberBox *>(control) || qobject_cast<const shell::DigitBox *>(control) ||
        qobject_cast<const QAbstractSpinBox *>(control))
        return "number box";
    if (qobject_cast<const QLineEdit *>(control)) return "line edit";
    if (qobject_cast<const QComboBox *>(control)) return "combo";
    if (qobject_cast<const QCheckBox *>(control)) return "check box";
    if (qobject_cast<const QRadioButton *>(control)) return "option";
    if (qobject_cast<const QAbstractItemView *>(control)) return "list";
    return "";
}

// The windows the menu shows modally, and those the start and the notes show so.
QStringList ModalWindows() {
    QStringList windows{"PASS", "INFO5", "PARNOTE1", "PARNOTE2"};
    for (const shell::MenuEntry &entry : shell::MenuEntries())
        if (entry.kind == shell::MenuEntryKind::Item && entry.show != shell::MenuShow::Modeless &&
            entry.show != shell::MenuShow::None)
            windows << QString::fromUtf8(entry.form);
    return windows;
}

// Every modal window, Return pressed in each of its boxes, check boxes, options and lists in turn: no
// button is pressed (none has the focus), so no message comes, the window stays and the data folder is as
// it was. A control whose Return has a meaning of its own (a list that opens its line) keeps the focus;
// every other one, number boxes and lists included, is left for the control that Tab reaches from it.
TEST_F(ReturnKey, InEveryBoxOfAModalWindowPressesNoButton) {
    const QStringList windows = ModalWindows();
    std::set<std::string> kinds, left;
    std::vector<std::string> faults;
    for (const QString &name : windows) {
        ShownModally(name, [&](shell::Form *form) {
            std::vector<std::string> pressed;
            QObject watch;
            for (QAbstractButton *button : form->findChildren<QAbstractButton *>())
                QObject::connect(button, &QAbstractButton::pressed, &watch,
                                 [&pressed, button] { pressed.push_back(button->objectName().toStdString()); });
            const auto nameOf = [](const QWidget *w) { return w ? w->objectName().toStdString() : std::string("none"); };
            for (QWidget *control : form->findChildren<QWidget *>()) {
                const std::string kind = KindOf(control);
                if (kind.empty() || !control->isVisible() || !control->isEnabled() ||
                    !(control->focusPolicy() & Qt::TabFocus))
                    continue;
                control->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                if (QApplication::focusWidget() != control) continue;   // a box before it held the focus
                const std::string where = name.toStdString() + " " + control->objectName().toStdString() + " (" +
                                          kind + "): ";
                kinds.insert(kind);
                const std::map<QString, QByteArray> stored = DataFiles();
                messages.clear();
                pressed.clear();
                dialogs.clear();
                PressReturn();
                const QWidget *afterReturn = QApplication::focusWidget();
                for (const std::string &button : pressed) faults.push_back(where + "pressed " + button);
                for (const std::string &dialog : dialogs) faults.push_back(where + "opened " + dialog);
                for (const testsupport::Message &m : messages.messages()) faults.push_back(where + "told " + m.text);
                if (shell::OpenForm(name) != form) {
                    faults.push_back(where + "closed the window");
                    return;
                }
                for (const auto &[file, content] : DataFiles())
                    if (stored.count(file) == 0 || stored.at(file) != content)
                        faults.push_back(where + "wrote " + file.toStdString());
                if (shell::HasOwnEnter(control)) {
                    if (afterReturn != control) faults.push_back(where + "left for " + nameOf(afterReturn));
                    continue;
                }
                if (afterReturn != control) left.insert(kind);
                // Where Tab goes from the same box.
                control->setFocus(Qt::TabFocusReason);
                QApplication::processEvents();
                QTest::keyClick(control, Qt::Key_Tab);
                QApplication::processEvents();
                if (QApplication::focusWidget() != afterReturn)
                    faults.push_back(where + "went to " + nameOf(afterReturn) + ", Tab to " +
                                     nameOf(QApplication::focusWidget()));
            }
        });
    }
    std::string all;
    for (const std::string &fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    // Every kind of box was met, and every kind was left.
    const std::set<std::string> every{"check box", "combo", "date box", "line edit", "list", "number box", "option"};
    EXPECT_EQ(kinds, every);
    EXPECT_EQ(left, every);
    EXPECT_TRUE(windows.contains("BACK1") && windows.contains("ANNMOVCA") && windows.contains("rtiva"))
        << windows.join(' ').toStdString();
}

// A window of the work area walked from the control it opens on to `until` (or its first push button),
// `typed` put into each box the first time it is reached; `beeping` the boxes whose Enter beeps and does
// nothing more (there the walk goes on with Tab); `figures` what the boxes that follow show at the end.
struct Walk {
    const char *form;
    std::map<std::string, QString> typed;
    std::set<std::string> beeping;
    std::map<std::string, QString> figures;
    const char *until = "";
    bool registers = false;   // Return pressed on the button the walk ends on
};

// What a walk met: the controls in the order they had the focus, the messages, the beeps apart from those
// of Return at the beeping boxes, and the figures.
struct Walked {
    std::vector<std::string> path;
    std::vector<testsupport::Message> messages;
    int beeps = 0;
    std::map<std::string, QString> figures;
    std::vector<std::string> faults;   // a beeping box that did not beep or kept no focus
};

class ReturnWalk : public ReturnKey {
protected:
    void SetUp() override {
        ReturnKey::SetUp();
        AddSampleDues();
        testsupport::ShowWorkArea(area);
    }
    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        shell::SetWorkArea(nullptr);
        ReturnKey::TearDown();
    }

    Walked WalkWith(Qt::Key key, const Walk &walk) {
        Walked walked;
        messages.clear();
        const int beepsBefore = beeps.count();
        int ownBeeps = 0;
        shell::Form *form = shell::ShowForm(QString::fromUtf8(walk.form));
        QApplication::processEvents();
        std::set<std::string> typed;
        for (int step = 0; step < 60; ++step) {
            QWidget *focus = QApplication::focusWidget();
            if (!focus || !form->isAncestorOf(focus)) {
                walked.path.push_back("(out of the window)");
                break;
            }
            const std::string name = focus->objectName().toStdString();
            walked.path.push_back(name);
            const auto *button = qobject_cast<QAbstractButton *>(focus);
            if (name == walk.until || (button && !button->isCheckable())) break;
            if (const auto text = walk.typed.find(name); text != walk.typed.end() && typed.insert(name).second) {
                if (auto *box = qobject_cast<QLineEdit *>(focus)) box->selectAll();
                QTest::keyClicks(focus, text->second);
            }
            if (key == Qt::Key_Return && walk.beeping.count(name) != 0) {
                const int before = beeps.count();
                const QString shown = qobject_cast<QLineEdit *>(focus) ? qobject_cast<QLineEdit *>(focus)->text() : "";
                QTest::keyClick(focus, Qt::Key_Return);
                QApplication::processEvents();
                ownBeeps += beeps.count() - before;
                if (beeps.count() != before + 1 || QApplication::focusWidget() != focus ||
                    qobject_cast<QLineEdit *>(focus)->text() != shown)
                    walked.faults.push_back(name + ": Return did not beep alone");
                QTest::keyClick(focus, Qt::Key_Tab);
            } else {
                QTest::keyClick(focus, key);
            }
            QApplication::processEvents();
        }
        if (QWidget *end = QApplication::focusWidget(); walk.registers && qobject_cast<QAbstractButton *>(end)) {
            QTest::keyClick(end, Qt::Key_Return);
            QApplication::processEvents();
        }
        for (const auto &[box, figure] : walk.figures)
            if (auto *shown = form->findChild<QLineEdit *>(QString::fromStdString(box)))
                walked.figures[box] = shown->text();
        walked.messages = messages.messages();
        walked.beeps = beeps.count() - beepsBefore - ownBeeps;
        shell::CloseAllForms();
        QApplication::processEvents();
        return walked;
    }

    QMdiArea area;
};

std::string Path(const std::vector<std::string> &path) {
    std::string joined;
    for (const std::string &name : path) joined += (joined.empty() ? "" : " ") + name;
    return joined;
}

// The entry windows walked with Return alone and with Tab alone, the same figures typed: Return goes where
// Tab goes, through the number boxes, the spin boxes, the options and the lists, takes every figure as
// leaving takes it (the totals follow it) and stops only in the boxes whose Enter beeps (the document
// number of a sale; the protocol and the document date of a purchase; the first year of a new company).
TEST_F(ReturnWalk, ReturnGoesWhereTabGoesTakesEveryFigureAndStopsOnlyWhereEnterBeeps) {
    const QString supplier = QString::fromUtf8(kBianchi);
    const QString customer = QString::fromUtf8(kRossi);
    const Walk walks[] = {
        {"mcfv",
         {{"text2", "7"}, {"text5", customer}, {"imponibile_0", "1000"}},
         {"text2"},
         {{"imponibile_0", "1.000,00"}, {"text6", "1.000,00"}}},
        {"MCFA",
         {{"text2", "A/7"}, {"text5", supplier}, {"imponibile_0", "500,5"}},
         {"text7", "text3"},
         {{"imponibile_0", "500,50"}, {"text6", "500,50"}}},
        {"REGMOVCC", {{"text2", "Versamento"}, {"text3", "1000"}}, {}, {{"text3", "1.000,00"}}},
        {"REGPF", {{"text1", customer}, {"text4", "1000"}}, {}, {{"text4", "1.000,00"}}},
        {"REGRA",
         {{"text50", supplier}, {"text2", "1000"}, {"text4", "10"}},
         {},
         {{"text2", "1.000,00"}, {"text4", "10,00"}, {"text5", "100,00"}, {"text7", "900,00"}}},
        {"REGBENE",
         {{"text1", "Furgone"}, {"text6", "1000"}, {"text7", "200"}, {"text9", "20"}},
         {},
         {{"text6", "1.000,00"}, {"Text8", "800,00"}, {"text9", "20,00"}},
         "TDBGrid1"},
        {"APRIAZ", {{"text1", "Nuova srl"}}, {"text5"}, {}},
    };
    for (const Walk &walk : walks) {
        SCOPED_TRACE(walk.form);
        const Walked byReturn = WalkWith(Qt::Key_Return, walk);
        const Walked byTab = WalkWith(Qt::Key_Tab, walk);
        EXPECT_EQ(Path(byReturn.path), Path(byTab.path));
        EXPECT_EQ(byReturn.messages, byTab.messages);
        EXPECT_EQ(byReturn.beeps, byTab.beeps);
        EXPECT_EQ(byReturn.faults, std::vector<std::string>{});
        EXPECT_EQ(byReturn.figures, walk.figures);
        EXPECT_EQ(byTab.figures, walk.figures);
        // The walk reached its end: the first button, or the grid.
        ASSERT_FALSE(byReturn.path.empty());
        const std::string last = byReturn.path.back();
        EXPECT_TRUE(last == walk.until || last == "command1" || last == "Command1") << Path(byReturn.path);
        for (const std::string &stop : walk.beeping)
            EXPECT_NE(std::find(byReturn.path.begin(), byReturn.path.end(), stop), byReturn.path.end()) << stop;
    }
}

// The change cards walked with Return alone from the party or account chosen to "&Registra", a text typed
// into every box on the way, then Return on "&Registra": Return goes from the chooser into the first box and
// on box by box as in the registration cards, never onto the tab strip, stopping only where Enter beeps
// (there Tab goes on), and every text lands in its own field of the stored record.
TEST_F(ReturnWalk, TheChangeCardsAreWalkedBoxByBoxAndEveryTextIsStoredInItsField) {
    using Fields = std::vector<std::pair<const char *, const char *>>;   // box, text typed and stored
    CreateArchives({"cpag"});
    const auto party = [](const char *code) {
        core::AccountRecord r;
        EXPECT_EQ(core::ArchiveGet(core::State().hChartOfAccounts, 0, isam::kReadKey, code, r), 0);
        return std::map<std::string, std::string>{
            {"text1", r.Description}, {"text2", r.NameLine2}, {"text3", r.Address}, {"text5", r.City},
            {"text6", r.Province},    {"text4", r.PostCode},  {"TEXT7", r.VatNumber}, {"text9", r.TaxCode},
            {"text13", r.Phone},      {"text14", r.Fax},      {"text30", r.Email}};
    };
    const Fields customer = {{"text1", "ROSSI MARIO SRL"}, {"text2", "DI ROSSI LUIGI"}, {"text3", "VIA ROMA 1"},
                             {"text5", "MILANO"},          {"text6", "MI"},             {"text4", "20100"},
                             {"TEXT7", "01234567890"},     {"text9", "RSSMRA70B01F205X"}, {"text13", "02 123456"},
                             {"text14", "02 654321"},      {"text30", "rossi@example.com"}};
    Fields supplier = customer;
    for (auto &[box, text] : supplier)
        if (std::string(box) == "text1") text = "BIANCHI FORNITURE SRL";
    const Fields account = {{"text1", "Banca Nuova"}, {"text2", "Via Verdi 2"}, {"text3", "Modena"},
                            {"text4", "CC 4471"},     {"text5", "05034"},       {"text6", "12900"},
                            {"text7", "059 111"},     {"Text8", "059 222"},     {"text9", "Filiale 3"}};
    const struct {
        const char *form, *chooser, *name;
        const Fields &typed;
        const char *last;   // the last stop before "&Registra"
        std::set<std::string> beeping;
        std::function<std::map<std::string, std::string>()> stored;
    } cards[] = {
        {"VARCLI", "text17", kRossi, customer, " combo1", {"text4", "TEXT7"}, [&] { return party(kRossiCode); }},
        {"varforn", "text17", kBianchi, supplier, " combo1", {"text4", "TEXT7"}, [&] { return party(kBianchiCode); }},
        {"VARCC", "Combo1", kBank, account, "", {"text5", "text6"},
         [] {
             const auto r = testsupport::StoredRecord<core::BankAccountRecord>("cc", kBankCode);
             EXPECT_TRUE(r);
             if (!r) return std::map<std::string, std::string>{};
             return std::map<std::string, std::string>{
                 {"text1", r->Description}, {"text2", r->Address}, {"text3", r->City},  {"text4", r->AccountNumber},
                 {"text5", r->Abi},         {"text6", r->Cab},     {"text7", r->Phone}, {"Text8", r->Fax},
                 {"text9", r->ExtraLine}};
         }},
    };
    for (const auto &card : cards) {
        SCOPED_TRACE(card.form);
        Walk walk{card.form, {{card.chooser, QString::fromUtf8(card.name)}}, card.beeping, {}};
        walk.registers = true;
        std::string path = card.chooser;
        for (const auto &[box, text] : card.typed) {
            walk.typed[box] = QString::fromUtf8(text);
            path += std::string(" ") + box;
        }
        const Walked walked = WalkWith(Qt::Key_Return, walk);
        EXPECT_EQ(Path(walked.path), path + card.last + " command1");
        EXPECT_EQ(walked.faults, std::vector<std::string>{});
        EXPECT_EQ(walked.messages, std::vector<testsupport::Message>{});
        std::map<std::string, std::string> typed;
        for (const auto &[box, text] : card.typed) typed[box] = text;
        EXPECT_EQ(card.stored(), typed);
    }
}

using FocusMark = ReturnKey;

// Every window of the menu, modal or in the work area, and those the start and the notes show: as it
// opens, the control that has the focus is drawn with the focus mark, before any key. Where that is a
// button (the one Return will press), a list or a picture, whose mark Qt draws only after a Tab or not at
// all, the mark shows on the screen.
TEST_F(FocusMark, EveryWindowOpensWithTheControlThatHasTheFocusMarked) {
    std::vector<std::string> faults, onButtons, onLists;
    const auto check = [&](const QString &name, shell::Form *form) {
        QWidget *focus = QApplication::focusWidget();
        const std::string where = name.toStdString() + " " + (focus ? focus->objectName().toStdString() : "");
        if (!focus || !form->isAncestorOf(focus)) {
            faults.push_back(where + ": the focus is not in the window");
            return;
        }
        if (!testsupport::FocusMarked(focus)) faults.push_back(where + ": not marked");
        const bool button = qobject_cast<QAbstractButton *>(focus) != nullptr;
        if (button || qobject_cast<QAbstractScrollArea *>(focus)) {
            (button ? onButtons : onLists).push_back(where);
            if (!testsupport::MarkShows(focus)) faults.push_back(where + ": no focus mark drawn");
        }
    };
    for (const QString &name : ModalWindows()) ShownModally(name, [&](shell::Form *form) { check(name, form); });
    QMdiArea area;
    testsupport::ShowWorkArea(area);
    int modeless = 0;
    for (const shell::MenuEntry &entry : shell::MenuEntries()) {
        if (entry.kind != shell::MenuEntryKind::Item || entry.show != shell::MenuShow::Modeless) continue;
        const QString name = QString::fromUtf8(entry.form);
        shell::Form *form = shell::ShowForm(name);
        QApplication::processEvents();
        if (shell::OpenForm(name) != form) continue;   // a window that closes as it opens, with nothing to show
        ++modeless;
        check(name, form);
        shell::CloseAllForms();
        QApplication::processEvents();
    }
    shell::SetWorkArea(nullptr);
    std::string all;
    for (const std::string &fault : faults) all += fault + "\n";
    EXPECT_TRUE(faults.empty()) << all;
    EXPECT_GT(modeless, 50);
    // The windows that open on a button: OK of the new year and of the tips, "&Registra" of the VAT codes.
    for (const char *opener : {"APANNO command1", "INFO5 command1", "rtiva command1"})
        EXPECT_NE(std::find(onButtons.begin(), onButtons.end(), opener), onButtons.end()) << opener;
    // Those that open on a list or a picture: the rebuild's empty list of archives, the scanned page.
    for (const char *opener : {"VALL2 List1", "SCANN Lead1"})
        EXPECT_NE(std::find(onLists.begin(), onLists.end(), opener), onLists.end()) << opener;
}

}  // namespace
