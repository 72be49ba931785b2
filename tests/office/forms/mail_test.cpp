// The e-mail window and the address book driven as a user would: the recipient list and its ticks, the
// hand-off of each message by the mode of the parameters (links caught as the desktop would get them,
// programs through the launcher's seam), the pauses and the start failure; the address book's rows.
#include "office/forms/addressbook.h"
#include "office/forms/mail.h"

#include "../../parties/chart_fixture.h"
#include "../../parties/forms/mail_catcher.h"
#include "office_fixture.h"
#include "platform/desktop.h"
#include "ink.h"
#include "popup_probe.h"
#include "support.h"

#include <QApplication>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTreeWidget>
#include <QUrlQuery>

namespace {

using testsupport::Message;

// Compared field by field with what Messages() collects, so a change to the text, the number or
// the empty last field fails the tests that expect this message.
const Message kPause{"Premere OK per continuare", 64, ""};
const Message kCannotStart{"Impossibile avviare il programma di posta", 48, ""};

// One start of a program: what was started, with what, and how many messages had been shown before.
struct Start {
    QString program;
    QStringList arguments;
    // The hook fills this before the start returns. A value of i for start i therefore proves that
    // one message was shown between each start and the next.
    std::size_t messagesBefore;
};

// Both windows read the same party archive, so the helpers live here. A party has to be stored
// before the window opens or before a kind is clicked, because those are the moments when the
// lists are filled.
class OfficeParties : public OfficeWindowFixtureOn<partytest::ChartFixture> {
protected:
    // E-mail and phone are stored exactly as given, blanks included; several tests depend on
    // addresses made of spaces or padded with them.
    void AddParty(const std::string &code, const std::string &name, const std::string &kind,
                  const std::string &email, const std::string &phone = "") {
        auto party = Party(name, kind);
        party.Email = email;
        party.Phone = phone;
        Put(code, party);
    }
    // Calls the button's own click() instead of sending mouse events, so it works without the
    // button being on screen. A name that is not found would be a null dereference.
    void click(QWidget *form, const char *name) { form->findChild<QAbstractButton *>(name)->click(); }
};

class MailWindow : public OfficeParties {
protected:
    void SetUp() override {
        OfficeParties::SetUp();
        // The hook stands in for the launcher: it records the call and answers true, so no program
        // is really started unless the test sets realStart, in which case the real result goes
        // back to the window.
        platform::SetProgramStartHook([this](const QString &program, const QStringList &arguments) {
            starts.push_back({program, arguments, Messages().size()});
            return realStart ? platform::StartDetachedProgram(program, arguments) : true;
        });
    }
    void TearDown() override {
        // The start hook captures this fixture, so it must be gone before the fixture is
        // destroyed. The attachment hook is dropped too, so that the next test does not inherit
        // its answer.
        platform::SetProgramStartHook(nullptr);
        office::SetAttachmentDialogHook(nullptr);
        OfficeParties::TearDown();
    }

    void Open() {
        form = shell::ShowForm("POSTA1");
        // ASSERT_NE leaves only this helper, not the test that called it; list would then still be
        // null.
        ASSERT_NE(form, nullptr);
        list = form->findChild<QListWidget *>("List1");
    }
    std::vector<QString> Lines() const {
        std::vector<QString> lines;
        for (int i = 0; i < list->count(); ++i) lines.push_back(list->item(i)->text());
        return lines;
    }
    std::vector<bool> Ticks() const {
        std::vector<bool> ticks;
        // Only a full check counts as ticked; a partial one would read as false.
        for (int i = 0; i < list->count(); ++i) ticks.push_back(list->item(i)->checkState() == Qt::Checked);
        return ticks;
    }
    void Write(const QString &subject, const QString &body) {
        QTest::keyClicks(form->findChild<QLineEdit *>("text9"), subject);
        auto *text = form->findChild<QTextEdit *>("TextBox1");
        const QStringList lines = body.split(u'\n');
        for (int i = 0; i < lines.size(); ++i) {
            // Line breaks are entered with the Return key, as a user would, so "riga1\nriga2"
            // becomes two paragraphs of the text box.
            if (i > 0) QTest::keyClick(text, Qt::Key_Return);
            QTest::keyClicks(text, lines[i]);
        }
    }
    void Attach(const QString &path) {
        // Replaces the file dialog with a fixed answer, and an empty path stands for a cancelled
        // dialog. The hook stays in place until the next Attach or TearDown.
        office::SetAttachmentDialogHook([path] { return path; });
        click(form, "command6");
    }
    void Send(int mode, const std::string &clientPath = "") {
        // The parameters are set after the window has opened, so these tests also require the mode
        // and the path to be read at the moment of sending.
        core::State().ParamRec.MailClient = static_cast<std::int16_t>(mode);
        core::State().ParamRec.MailClientPath = clientPath;
        click(form, "command1");
    }

    shell::Form *form = nullptr;
    QListWidget *list = nullptr;
    std::vector<Start> starts;
    // Set to true only where a start has to fail for real.
    bool realStart = false;
};

TEST_F(MailWindow, ListsThePartiesOfTheChosenKindInNameOrderTickingThoseWithAnAddress) {
    AddParty("00060", "Zeta Srl", "c", "zeta@posta.it");
    AddParty("00061", "Alfa Costruzioni Generali Italiane Spa", "c", "  alfa@posta.it");
    AddParty("00062", "Beta", "c", "   ");
    AddParty("00063", "Gamma", "c", "");
    AddParty("00064", "Delta Forniture", "f", "delta@posta.it");
    AddParty("00065", "Epsilon", "C", "epsilon@posta.it");
    Open();
    EXPECT_EQ(form->findChild<QTabWidget *>()->currentIndex(), 0);
    EXPECT_TRUE(form->findChild<QRadioButton *>("Option1")->isChecked());
    // The name takes 31 columns, padded or cut: "Alfa Costruzioni Generali Italiane Spa" stops
    // after "Itali". The address follows as stored, which is why Alfa's keeps its two leading
    // blanks. Delta (kind "f") and Epsilon (kind "C") are left out, as the kind is matched by
    // case.
    const std::vector<QString> customers = {"Alfa Costruzioni Generali Itali  alfa@posta.it",
                                            QString("Beta").leftJustified(31) + "   ",
                                            QString("Gamma").leftJustified(31),
                                            QString("Zeta Srl").leftJustified(31) + "zeta@posta.it"};
    EXPECT_EQ(Lines(), customers);
    // The tick depends on the address without its blanks: Beta's three spaces count as no address,
    // just like Gamma's empty one.
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, true}));
    EXPECT_EQ(list->currentRow(), 0);

    click(form, "Command3");
    EXPECT_EQ(Ticks(), (std::vector<bool>{false, false, false, false}));
    click(form, "Option2");
    EXPECT_EQ(Lines(), (std::vector<QString>{QString("Delta Forniture").leftJustified(31) + "delta@posta.it"}));
    EXPECT_EQ(Ticks(), (std::vector<bool>{true}));
    // Choosing a kind fills the list anew, so the ticks cleared by Command3 come back as they were
    // at opening.
    click(form, "Option1");
    EXPECT_EQ(Ticks(), (std::vector<bool>{true, false, false, true}));
}

// The heading's first column stands over the first character of the lines, past their check boxes.
TEST_F(MailWindow, TheHeadingStandsOverItsColumn) {
    AddParty("00060", "Neri Mario", "c", "");
    Open();
    // Brings forward the page that holds the list, so that the heading and the line are laid out
    // and painted before their ink is measured.
    form->findChild<QTabWidget *>()->setCurrentWidget(list->parentWidget());
    list->clearSelection();   // the line drawn as the user reads it, not highlighted
    QApplication::processEvents();
    auto *heading = form->findChild<QLabel *>("Label3");
    const int headingAt = testsupport::FirstInkColumn(heading, heading->rect());
    const int lineAt = testsupport::FirstInkColumn(list->viewport(), list->visualItemRect(list->item(0)));
    // A negative column stops the test here, since the comparison within 3 pixels would then mean
    // nothing.
    ASSERT_GE(headingAt, 0);
    EXPECT_NEAR(lineAt, headingAt, 3);
}

TEST_F(MailWindow, WithNoSuppliersTheListStaysEmpty) {
    AddParty("00060", "Zeta Srl", "c", "zeta@posta.it");
    Open();
    click(form, "Option2");
    EXPECT_EQ(list->count(), 0);
    // Qt reports -1 when no row is current; the customer listed at opening must leave neither a
    // line nor a selection behind.
    EXPECT_EQ(list->currentRow(), -1);
}

TEST_F(MailWindow, ALinkCarriesSubjectBodyAndAttachmentEncodedSoTheyReadBackAsTyped) {
    // Has to exist before Send, as it collects the links that would otherwise go to the desktop.
    partytest::MailCatcher mail;
    AddParty("00060", "Alfa", "c", "info@alfa.it");
    Open();
    // The subject is made of characters that have a meaning in a link. Left unencoded, the "&"
    // would end the subject at "Prova A" and the "#" would start a fragment.
    Write("Prova A&B 100% ?#", "riga1\nriga2");
    Send(office::kMailLink);
    ASSERT_EQ(mail.opened.size(), 1);
    const QUrl link = mail.opened[0];
    EXPECT_EQ(link.scheme(), "mailto");
    EXPECT_EQ(link.path(QUrl::FullyDecoded), "info@alfa.it");
    const QUrlQuery query(link);
    EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Prova A&B 100% ?#");
    // In a link the line break becomes a carriage return and a line feed, while the two program
    // modes pass the body with other rules of their own.
    EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded), "riga1\r\nriga2");
    // The item is present even with no attachment, so its presence and its empty value are checked
    // apart.
    EXPECT_TRUE(query.hasQueryItem("Attach"));
    EXPECT_EQ(query.queryItemValue("Attach", QUrl::FullyDecoded), "");
    // Looks at the encoded form as well, because the decoded comparison above could not tell an
    // encoded line break from a raw one.
    EXPECT_TRUE(link.toString(QUrl::FullyEncoded).contains("riga1%0D%0Ariga2"));
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MailWindow, TheDesktopMailProgramGetsTheMessageAsAnArgumentList) {
    AddParty("00060", "Alfa", "c", "info@alfa.it");
    Open();
    Write("Prova", "riga1\nriga2");
    Attach("/home/utente/f.pdf");
    EXPECT_EQ(form->findChild<QLineEdit *>("text10")->text(), "/home/utente/f.pdf");
    Send(office::kMailDesktopProgram);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, "xdg-email");
    // Each value is an argument of its own, so blanks and line breaks need no quoting. The body
    // keeps its plain "\n" here, and the address comes last, after the options.
    EXPECT_EQ(starts[0].arguments, (QStringList{"--subject", "Prova", "--body", "riga1\nriga2", "--attach",
                                                "/home/utente/f.pdf", "info@alfa.it"}));

    // A cancelled dialog empties the attachment: no "--attach".
    Attach("");
    EXPECT_EQ(form->findChild<QLineEdit *>("text10")->text(), "");
    Send(office::kMailDesktopProgram);
    ASSERT_EQ(starts.size(), 2);
    EXPECT_EQ(starts[1].arguments, (QStringList{"--subject", "Prova", "--body", "riga1\nriga2", "info@alfa.it"}));
}

TEST_F(MailWindow, TheClientProgramGetsComposeAndTheFieldsWithoutAShell) {
    AddParty("00060", "Alfa", "c", "info@alfa.it");
    Open();
    Write("Prova", "riga1");
    Send(office::kMailClientProgram, "/opt/posta/client");
    ASSERT_EQ(starts.size(), 1);
    EXPECT_EQ(starts[0].program, "/opt/posta/client");
    // This program gets all the fields in one argument. With no shell in between, the single
    // quotes reach it as part of the text, and an empty attachment is still named.
    EXPECT_EQ(starts[0].arguments,
              (QStringList{"-compose", "to='info@alfa.it',subject='Prova',body='riga1',attachment=''"}));
}

TEST_F(MailWindow, EachTickedAddressIsSentWholeAndTrimmedAndAnEmptyOneIsPassedOver) {
    const std::string longAddress = "amministrazione.contabilita@studio-alfa-bz.it";
    // Pins the length, so that the address stays well beyond the 31 columns given to a name and
    // would show up any cut made on the way.
    ASSERT_EQ(longAddress.size(), 45u);
    AddParty("00060", "Alfa", "c", longAddress);
    AddParty("00061", "Beta", "c", "  info@alfa.it  ");
    AddParty("00062", "Gamma", "c", "");
    AddParty("00063", "Delta", "c", "delta@posta.it");
    Open();
    // The rows are in name order, Alfa, Beta, Delta, Gamma, and not in the order of the codes.
    // Delta is unticked although it has an address, Gamma ticked although it has none.
    list->item(2)->setCheckState(Qt::Unchecked);  // Delta
    list->item(3)->setCheckState(Qt::Checked);    // Gamma, no address
    form->findChild<QCheckBox *>("Check9")->setChecked(true);
    Send(office::kMailClientProgram, "/opt/posta/client");
    ASSERT_EQ(starts.size(), 2);
    EXPECT_TRUE(starts[0].arguments[1].startsWith("to='" + QString::fromStdString(longAddress) + "',"));
    EXPECT_TRUE(starts[1].arguments[1].startsWith("to='info@alfa.it',"));
    // Two pauses for three ticked rows: passing over Gamma does not pause either.
    EXPECT_EQ(Messages(), (std::vector<Message>{kPause, kPause}));
}

TEST_F(MailWindow, OneAtATimePausesAfterEveryHandOffAndAnUnknownModeOnlyPauses) {
    AddParty("00060", "Alfa", "c", "alfa@posta.it");
    AddParty("00061", "Beta", "c", "beta@posta.it");
    AddParty("00062", "Gamma", "c", "gamma@posta.it");
    Open();
    Send(office::kMailDesktopProgram);
    ASSERT_EQ(starts.size(), 3);
    // Without the tick on Check9 the three messages go out with no pause at all.
    EXPECT_TRUE(Messages().empty());

    starts.clear();
    form->findChild<QCheckBox *>("Check9")->setChecked(true);
    Send(office::kMailDesktopProgram);
    ASSERT_EQ(starts.size(), 3);
    // Starts 0, 1 and 2 must have seen 0, 1 and 2 messages, so each pause falls after its own
    // hand-off and before the next one.
    for (std::size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(starts[i].messagesBefore, i);
    EXPECT_EQ(Messages(), (std::vector<Message>(3, kPause)));

    starts.clear();
    partytest::MailCatcher mail;
    Send(3);
    EXPECT_TRUE(starts.empty());
    EXPECT_TRUE(mail.opened.empty());
    // Messages() has not been cleared: the three pauses of the previous sending plus three more
    // for the unknown mode, which hands nothing to a program or a link.
    EXPECT_EQ(Messages(), (std::vector<Message>(6, kPause)));
}

TEST_F(MailWindow, AProgramThatCannotStartIsReportedOnceAndNothingMoreIsHandedOver) {
    AddParty("00060", "Alfa", "c", "alfa@posta.it");
    AddParty("00061", "Beta", "c", "beta@posta.it");
    AddParty("00062", "Gamma", "c", "gamma@posta.it");
    Open();
    form->findChild<QCheckBox *>("Check9")->setChecked(true);
    realStart = true;
    Send(office::kMailClientProgram, "/nonexistent/client");
    // The first failure ends the loop over the ticked rows, and the failed hand-off is not
    // followed by a pause although Check9 is ticked.
    EXPECT_EQ(starts.size(), 1);
    EXPECT_EQ(Messages(), (std::vector<Message>{kCannotStart}));
    EXPECT_EQ(beeps.count(), 1);

    // No path at all: the same report, and no start attempted.
    starts.clear();
    Send(office::kMailClientProgram, "");
    // An empty path is refused before the launcher is called, so the hook records nothing, while
    // the message is added to the first one.
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(Messages(), (std::vector<Message>{kCannotStart, kCannotStart}));
}

TEST_F(MailWindow, AnAttachmentThatNoLongerExistsIsHandedOverAsTyped) {
    AddParty("00060", "Alfa", "c", "info@alfa.it");
    Open();
    // The path is typed into the field directly, without the file dialog, and goes to the program
    // with no check that the file exists.
    QTest::keyClicks(form->findChild<QLineEdit *>("text10"), "/nonexistent/vecchio.pdf");
    Send(office::kMailDesktopProgram);
    ASSERT_EQ(starts.size(), 1);
    EXPECT_TRUE(starts[0].arguments.contains("/nonexistent/vecchio.pdf"));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(MailWindow, TheAttachmentFieldHasNoEditPopupWhileTheSubjectHasOne) {
    Open();
    // The subject is the counterpart: without a field that does open a popup, a probe that never
    // sees one would pass unnoticed.
    EXPECT_TRUE(testsupport::RightClickOpensPopup(form->findChild<QLineEdit *>("text9")));
    EXPECT_FALSE(testsupport::RightClickOpensPopup(form->findChild<QLineEdit *>("text10")));
}

class AddressBook : public OfficeParties {
protected:
    void Open() {
        form = shell::ShowForm("RUBRICA");
        ASSERT_NE(form, nullptr);
        view = form->findChild<QTreeWidget *>("XPLV1");
    }
    // Reads the texts of the tree as shown, in row order, so a comparison covers content, order
    // and number of rows at once.
    std::vector<QStringList> Rows() const {
        std::vector<QStringList> rows;
        for (int i = 0; i < view->topLevelItemCount(); ++i) {
            QStringList row;
            for (int c = 0; c < view->columnCount(); ++c) row << view->topLevelItem(i)->text(c);
            rows.push_back(row);
        }
        return rows;
    }

    shell::Form *form = nullptr;
    QTreeWidget *view = nullptr;
};

// In the work area the window opens wide enough for its six columns, and the list grows with the window.
TEST_F(AddressBook, OpensWideEnoughForItsColumnsAndTheListGrowsWithTheWindow) {
    QMdiArea area;
    area.resize(1400, 900);
    area.show();
    // Must come before Open: only with a work area set is the form wrapped in the subwindow looked
    // up below.
    shell::SetWorkArea(&area);
    Open();
    auto *sub = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(sub, nullptr);
    QApplication::processEvents();
    // The header's length is the sum of its columns, 240 + 130 + 130 + 210 + 210 + 130 = 1050, so
    // no sideways scrolling is needed at opening.
    EXPECT_GE(view->viewport()->width(), view->header()->length());
    const int before = view->width();
    sub->resize(sub->width() + 100, sub->height() + 50);
    QApplication::processEvents();
    EXPECT_EQ(view->width(), before + 100);
    // The forms live inside the area, a local of this test, so they are closed and the area is
    // withdrawn before it goes out of scope.
    shell::CloseAllForms();
    shell::SetWorkArea(nullptr);
}

TEST_F(AddressBook, ListsThePartiesOfTheKindWithATelephoneOrAnEmailAsStored) {
    auto alfa = Party("Alfa & Beta", "c");
    alfa.Phone = "0471 123456";
    alfa.Email = "alfa&beta@posta.it";
    alfa.City = "Bolzano & Gries";
    alfa.Address = "Via Roma 1";
    alfa.Fax = "0471 654321";
    Put("00060", alfa);
    // A phone of one blank is enough to be listed, as the value is not trimmed.
    AddParty("00061", "Blank", "c", "", " ");
    AddParty("00062", "Upper", "C", "upper@posta.it", "0471");
    // Has a fax and an address but neither phone nor e-mail, so it must not appear among the
    // suppliers.
    auto fax = Party("Solo Fax", "f");
    fax.Fax = "0471 1";
    fax.Address = "Via Verdi 2";
    Put("00063", fax);
    AddParty("00064", "Fornitore", "f", "forn@posta.it");
    // Kind "cc" only begins with the letter of the customers; with "Upper" it shows that the whole
    // code is compared, case included.
    AddParty("00065", "Conto", "cc", "conto@posta.it", "0471");
    Open();

    QStringList headers;
    for (int c = 0; c < view->columnCount(); ++c) headers << view->headerItem()->text(c);
    EXPECT_EQ(headers, (QStringList{"Nominativo", "Tel.", "Email", "Città", "Indirizzo", "Fax"}));
    std::vector<int> widths;
    for (int c = 0; c < view->columnCount(); ++c) widths.push_back(view->columnWidth(c));
    EXPECT_EQ(widths, (std::vector<int>{240, 130, 130, 210, 210, 130}));
    EXPECT_EQ(view->font().pointSize(), 9);
    // With sorting off, the rows stay in the order in which the window adds them.
    EXPECT_FALSE(view->isSortingEnabled());

    const std::vector<QStringList> customers = {
        {"Alfa & Beta", "0471 123456", "alfa&beta@posta.it", "Bolzano & Gries", "Via Roma 1", "0471 654321"},
        {"Blank", " ", "", "", "", ""}};
    EXPECT_EQ(Rows(), customers);

    click(form, "Option2");
    EXPECT_EQ(Rows(), (std::vector<QStringList>{{"Fornitore", "", "forn@posta.it", "", "", ""}}));

    // Back on the customers, read afresh.
    AddParty("00066", "Nuovo", "c", "nuovo@posta.it");
    // Option2 is the checked button at this point, so this click is a real change of kind and
    // makes the window read the archive again.
    click(form, "Option1");
    ASSERT_EQ(Rows().size(), 3u);
    EXPECT_EQ(Rows()[2][0], "Nuovo");
}

}  // namespace
