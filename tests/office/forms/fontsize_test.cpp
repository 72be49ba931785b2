// The font dialog of the agenda and the notebook takes its size as the Italian desktop types it: "12,5" is
// twelve and a half points in the page the archive stores, and a size past the range is refused with its
// message, the page and its stored text unchanged.
#include "office/forms/notes.h"
#include "office_fixture.h"
#include "open_window.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>

namespace {

class FontSize : public PagesFixture {
protected:
    // The font dialog, once it shows: `typed` in its size box and Return, which judges it; OK when the size
    // was taken, else the dialog is cancelled.
    void AnswerFontDialog(const QString &typed) {
        testsupport::OnFontDialog([this, typed](QWidget *dialog, QComboBox *size) {
            size->lineEdit()->selectAll();
            QTest::keyClicks(size->lineEdit(), typed);
            const std::size_t told = messages.messages().size();
            QTest::keyClick(size->lineEdit(), Qt::Key_Return);
            if (messages.messages().size() == told)
                QTest::mouseClick(dialog->findChild<QPushButton *>("fontOk"), Qt::LeftButton);
        });
    }
};

TEST_F(FontSize, TwelveAndAHalfPointsTypedWithACommaAreStoredInTheAgendaPage) {
    shell::Form *form = shell::ShowForm("AGENDA");
    auto *calendar = form->findChild<QCalendarWidget *>("CSCalendar1");
    auto *page = form->findChild<QTextEdit *>("RichTextBox1");
    calendar->setSelectedDate(QDate(2014, 1, 1));
    page->setFocus();
    QTest::keyClicks(page, "Riunione");
    page->selectAll();
    AnswerFontDialog("12,5");
    QTest::mouseClick(form->findChild<QToolButton *>("XPButton203"), Qt::LeftButton);
    calendar->setSelectedDate(QDate(2014, 1, 2));   // leaving the day writes its page

    const auto stored = testsupport::StoredRecord<core::AgendaRecord>("gg", "00041640amministratore");
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->DayText, "Riunione");
    const QString html = QString::fromStdString(stored->DayRtf);
    EXPECT_TRUE(html.contains("font-size:12.5pt")) << html.toStdString();
    EXPECT_FALSE(html.contains("125pt")) << html.toStdString();
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(FontSize, ASizePastTheRangeIsRefusedAndTheNotebookPageStaysAsStored) {
    auto *notes = qobject_cast<office::NOTES *>(shell::ShowForm("NOTES"));
    auto *right = notes->findChild<QTextEdit *>("RichTextBox2");
    notes->TabStrip()->SetPosition(3, 7);
    right->setFocus();
    QTest::keyClicks(right, "Scadenze");
    notes->TabStrip()->SetPosition(3, 9);   // leaving the page writes it
    notes->TabStrip()->SetPosition(3, 7);
    const auto before = testsupport::StoredRecord<core::NoteRecord>("nn", "1307");
    ASSERT_TRUE(before);
    right->selectAll();
    const QString shown = right->toHtml();

    core::State().NotesPopupSource = 2;
    AnswerFontDialog("2000");
    shell::PopupItemSelected("pop7e");
    EXPECT_EQ(messages.texts(), std::vector<std::string>{"Il valore deve essere compreso tra 1,00 e 1.638,00"});
    EXPECT_EQ(right->toHtml(), shown);

    // Taken at last with a point before the decimal: 12,5 points in the stored page.
    right->selectAll();
    AnswerFontDialog("12.5");
    shell::PopupItemSelected("pop7e");
    notes->TabStrip()->SetPosition(3, 9);
    const auto after = testsupport::StoredRecord<core::NoteRecord>("nn", "1307");
    ASSERT_TRUE(after);
    const QString html = QString::fromStdString(after->PageRtf);
    EXPECT_NE(after->PageRtf, before->PageRtf);
    EXPECT_TRUE(html.contains("font-size:12.5pt")) << html.toStdString();
    EXPECT_EQ(messages.texts().size(), 1u);
}

}  // namespace
