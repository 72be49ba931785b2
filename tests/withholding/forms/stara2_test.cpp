// The print of the yearly certificates: one supplier's, and every supplier's and agent's with rows, each
// a document of its own, printed at once or shown one preview after another.
#include "withholding/forms/stara2.h"
#include "forms_fixture.h"
#include "paper_fit.h"

#include "core/state.h"
#include "platform/print.h"
#include "shell/antep.h"
#include "shell/forms.h"
#include "shell/register.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <algorithm>

namespace {

using withholding::STARA2;
using testsupport::Lines;

// Four stored withholdings for three accounts are printed through the window's own button, and the
// text lines of each resulting document are compared. PrintAll returns one Lines per document, so
// its size tells how many certificates came out; NameLine then tells whose each one is and Holds
// whether a given row stands in it. Tests that need the shared print control itself, for its
// previews or its paper layout, press the button directly instead.
class Stara2Test : public testsupport::WithholdingFormsTest {
protected:
    void SetUp() override {
        WithholdingFormsTest::SetUp();
        // The figures agree with each other as the registration window computes them: taxable less
        // withholding plus not subject is the amount paid, here 1000 - 200 + 50 = 850.
        PutWithholding("00000001", "20240315", kRossiCode, 1000, 20, 200, 50, 850, "Consulenza");
        PutWithholding("00000002", "20240320", kNeriCode, 100, 20, 20, 0, 80, "Provvigioni");
        PutWithholding("00000003", "20240101", kBianchiCode, 10, 20, 2, 0, 8, "Altro");
        // One day before the row above and with the same amounts, so only the date and the reason
        // tell the two years of this account apart.
        PutWithholding("00000004", "20231231", kBianchiCode, 10, 20, 2, 0, 8, "Anno prima");
    }

    STARA2 *Open() { return WithholdingFormsTest::Open<STARA2>("STARA2"); }
    std::vector<Lines> PrintAll(STARA2 *form) { return WithholdingFormsTest::PrintAll(form->command1); }
    // Asking rfind to search from position 0 makes it a test of how the line begins. The whole
    // line is returned, label and padding included, and a document without one gives an empty
    // string, which fails a comparison instead of reading past the end.
    static std::string NameLine(const Lines &lines) {
        const auto it = std::find_if(lines.begin(), lines.end(),
                                     [](const std::string &l) { return l.rfind("Cognome e nome:", 0) == 0; });
        return it == lines.end() ? std::string() : *it;
    }
    // Whole lines are compared, so the padding between columns counts as much as the figures.
    static bool Holds(const Lines &lines, const std::string &line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
};

TEST_F(Stara2Test, OneSuppliersCertificateWithItsRowsTotalsAndNotes) {
    STARA2 *form = Open();
    ASSERT_TRUE(form);
    EXPECT_EQ(form->windowTitle(), "Stampa certificazione ritenuta d'acconto");
    EXPECT_TRUE(form->Option1->isChecked());
    EXPECT_TRUE(PrintAll(form).empty());   // no supplier named: nothing at all

    form->text50->setText(QString::fromUtf8(kRossi));
    // The note put at index 1 comes out as the first of the five note lines checked below.
    form->text2[1]->setText("Si rilascia per gli usi consentiti");
    form->Check2->setChecked(true);
    const auto documents = PrintAll(form);
    ASSERT_EQ(documents.size(), 1u);
    const Lines &lines = documents[0];
    EXPECT_TRUE(Holds(lines, "Alfa Srl"));
    EXPECT_EQ(NameLine(lines), "Cognome e nome:          Rossi Mario");
    EXPECT_TRUE(Holds(lines, "15/03/2024 Consulenza                          1.000,00  20,00        200,00         50,00        850,00"));
    // The rule is as wide as a row: the last figure of the row above ends at character 104.
    EXPECT_TRUE(Holds(lines, std::string(104, '-')));
    // With a single row the totals repeat its amounts; the rate is not totalled and its column
    // stays blank.
    EXPECT_TRUE(Holds(lines, "Totali                                         1.000,00               200,00         50,00        850,00"));
    // The five note lines end the certificate, the empty ones as empty lines.
    ASSERT_GE(lines.size(), 5u);
    EXPECT_EQ(Lines(lines.end() - 5, lines.end()), (Lines{"Si rilascia per gli usi consentiti", "", "", "", ""}));
    // Neri's row, padded just as it would print, must be missing: a certificate for one supplier
    // leaves out the rows of the others.
    EXPECT_FALSE(Holds(lines, "20/03/2024 Provvigioni                           100,00  20,00         20,00          0,00         80,00"));
    // This covers both presses of the button, so the one without a supplier printed nothing and
    // said nothing either.
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(Stara2Test, AnAgentIsCertifiedByNameAndACustomerRefused) {
    STARA2 *form = Open();
    ASSERT_TRUE(form);
    form->text50->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->text50, QString::fromUtf8(kVerdi));
    QTest::keyClick(form->text50, Qt::Key_Tab);
    // The refusal comes on leaving the field: one beep, and the focus is still in the field after
    // Tab.
    EXPECT_EQ(beeps.count(), 1);
    EXPECT_EQ(QApplication::focusWidget(), form->text50);

    form->text50->setText(QString::fromUtf8(kNeri));
    const auto documents = PrintAll(form);
    ASSERT_EQ(documents.size(), 1u);
    EXPECT_EQ(NameLine(documents[0]), "Cognome e nome:          Neri Agenzia");
}

TEST_F(Stara2Test, AllSuppliersGiveOneDocumentForEachAccountWithRowsInNameOrder) {
    // An account without withholdings: the three documents expected below show that it gets no
    // certificate.
    AddAccount("00300", "Zeta Senza Ritenute", "f");
    STARA2 *form = Open();
    ASSERT_TRUE(form);
    // A radio button answers to clicks on its indicator and label only, so the click goes near the
    // left edge at half height; the default, the centre of the widget, can fall outside them.
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(6, form->Option2->height() / 2));
    EXPECT_FALSE(form->text50->isEnabled());
    const auto documents = PrintAll(form);
    ASSERT_EQ(documents.size(), 3u);
    // Bianchi, Neri, Rossi is the reverse of the order in which their withholdings were stored, so
    // the sorting cannot come from the record numbers.
    EXPECT_EQ(NameLine(documents[0]), "Cognome e nome:          Bianchi & C. Srl");
    EXPECT_EQ(NameLine(documents[1]), "Cognome e nome:          Neri Agenzia");
    EXPECT_EQ(NameLine(documents[2]), "Cognome e nome:          Rossi Mario");
    // Only the year's withholdings are certified.
    EXPECT_FALSE(Holds(documents[0], "31/12/2023 Anno prima                            10,00  20,00       2,00         0,00         8,00"));
    EXPECT_TRUE(Holds(documents[0], "01/01/2024 Altro                                  10,00  20,00          2,00          0,00          8,00"));
}

TEST_F(Stara2Test, WithThePreviewOneModalPreviewFollowsAnother) {
    STARA2 *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(6, form->Option2->height() / 2));
    form->Check1->setChecked(true);
    std::vector<std::string> shown;
    QTimer closer;
    // The click below does not return while a modal preview is open, so the timer works from
    // inside the preview's event loop. A tick that finds no modal window, or none holding a
    // preview, does nothing and the next one tries again.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        auto *preview = modal->findChild<shell::ANTEP *>();
        if (!preview) return;
        Lines all;
        // The pages are joined first, so the name line is found on whichever page it stands.
        for (const auto &page : preview->VSPrinter()->Text().pages) all.insert(all.end(), page.begin(), page.end());
        shown.push_back(NameLine(all));
        // Closing this preview lets the print go on to the next account, which a later tick of the
        // same timer handles.
        modal->close();
    });
    // Started before the click, since after it there would be no preview left to close.
    closer.start(10);
    QTest::mouseClick(form->command1, Qt::LeftButton);
    closer.stop();
    EXPECT_EQ(shown, (std::vector<std::string>{"Cognome e nome:          Bianchi & C. Srl",
                                               "Cognome e nome:          Neri Agenzia",
                                               "Cognome e nome:          Rossi Mario"}));
}

// The certificates printed with the installed left margin of 15 mm: every page whole on the paper, the
// column "Importo corrisposto" included.
TEST_F(Stara2Test, TheCertificatesLieWholeOnThePaper) {
    core::State().PrintMarginLeft = "15mm";
    STARA2 *form = Open();
    ASSERT_TRUE(form);
    QTest::mouseClick(form->Option2, Qt::LeftButton, {}, QPoint(6, form->Option2->height() / 2));
    std::vector<platform::PrintedDocument> documents;
    auto &vs = shell::PrintPreviewControl();
    // The one control prints every certificate in turn, so each document is copied as it ends,
    // before the next takes its place.
    auto connection =
        QObject::connect(&vs, &platform::PrintControl::documentEnded, [&] { documents.push_back(vs.Document()); });
    QTest::mouseClick(form->command1, Qt::LeftButton);
    // The lambda refers to the local vector, while the control does not belong to this test, so
    // the connection is cut once the print is over.
    QObject::disconnect(connection);
    // Without this an empty print would pass, the loop below having nothing to check.
    ASSERT_FALSE(documents.empty());
    for (std::size_t i = 0; i < documents.size(); ++i)
        testsupport::ExpectWholeOnPaper(documents[i], QString::fromStdString(dir.file("cert" + std::to_string(i) + ".pdf")));
}

}  // namespace
