// The VAT table view: the lines it shows for the rows of civa, and where it places itself.
#include "masterdata/forms/tableforms.h"
#include "tables_fixture.h"

#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

using testsupport::Message;

// Opens the VAT table form over rows set up beforehand and compares the texts of its labels with
// them. The rows are stored or deleted before the form opens, because the labels are read straight
// after opening. Line gathers the labels of one row so that a whole line is compared at once, and
// the messages raised meanwhile are compared too. The placement test shows the form in a real MDI
// area instead, since a position has a meaning only inside one.
class VatTableView : public charttest::TablesFixture {
protected:
    // The four texts of line n.
    static std::vector<QString> Line(QWidget *form, int n) {
        std::vector<QString> texts;
        for (int c = 1; c <= 4; ++c)
            texts.push_back(Child<QLabel>(form, QString("Label%1_%2").arg(c).arg(n).toUtf8())->text());
        return texts;
    }
};

TEST_F(VatTableView, ShowsEachRowOnItsLine) {
    SetVatRow(1, "10", 10.5, 0, "Aliquota 10,5");
    SetVatRow(2, "I5", 4, 50, "Metà");
    SetVatRow(3, "", 5, 100, "libera");
    SetVatRow(5, "0", 0, 100, "");
    auto *form = Open<masterdata::vistiva>("vistiva");
    ASSERT_NE(form, nullptr);

    struct Case {
        int line;
        std::vector<QString> texts;
    };
    // Rates are shown with a decimal comma and no padding: 10.5 gives "10,5" and 4 gives "4".
    const Case cases[] = {
        {0, {"22", "22", "", "Aliquota 22%"}},
        {1, {"10", "10,5", "", "Aliquota 10,5"}},
        {2, {"I5", "4", "", "Metà"}},  // only 100 is marked
        {3, {"", "", "", ""}},         // a free row stays blank
        {4, {"I2", "22", "X", "Indetraib. 22%"}},
        {5, {"0", "0", "X", ""}},
        {24, {"FF", "0", "", "Regime forfett."}},
    };
    for (const Case &c : cases) EXPECT_EQ(Line(form, c.line), c.texts) << c.line;
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VatTableView, ARowThatCannotBeReadIsReportedAndLeftBlank) {
    ASSERT_EQ(core::ArchiveDelete(core::State().hVatCodes, "0"), 0);
    ASSERT_EQ(core::ArchiveDelete(core::State().hVatCodes, "24"), 0);
    core::ArchiveFlush(core::State().hVatCodes);
    // The read buffer still holds a row read before: it must not show on the lines that fail.
    core::ArchiveGet(core::State().hVatCodes, 0, isam::kReadKey, "04", core::State().VatCodeRec);
    auto *form = Open<masterdata::vistiva>("vistiva");
    ASSERT_NE(form, nullptr);

    const auto report = [](const char *position) {
        return Message{
            std::string("Errore:  1\rOperazione: lettura dati\rArchivio: codici iva\rPosizione: ") + position, 48,
            "Errore durante operazione sugli archivi"};
    };
    EXPECT_EQ(Messages(), (std::vector<Message>{report(" 114"), report(" 138")}));
    EXPECT_EQ(Line(form, 0), (std::vector<QString>{"", "", "", ""}));
    EXPECT_EQ(Line(form, 24), (std::vector<QString>{"", "", "", ""}));
    // The line next to a failed one still shows its own row, so a failed read does not stop or
    // spoil the others.
    EXPECT_EQ(Line(form, 23), (std::vector<QString>{"M", "0", "", "Regime margine"}));
}

TEST_F(VatTableView, PlacesItselfAtTheTopNearTheLeftEdge) {
    QMdiArea area;
    area.resize(1000, 800);
    area.show();
    shell::SetWorkArea(&area);
    auto *form = qobject_cast<masterdata::vistiva *>(shell::ShowForm("vistiva"));
    ASSERT_NE(form, nullptr);
    auto *window = qobject_cast<QMdiSubWindow *>(form->parentWidget());
    ASSERT_NE(window, nullptr);
    // Integer division: 400 / 15 is 26 pixels.
    EXPECT_EQ(window->pos(), QPoint(400 / 15, 0));
    // The forms go first, while the area that holds them still exists; the shell then drops its
    // pointer before the local area is destroyed.
    shell::CloseAllForms();
    QApplication::processEvents();
    shell::SetWorkArea(nullptr);
}

}  // namespace
