// NUMERAZ: numbered register sheets, one page per number, read back from the print control, and the
// refusals of the fields.
#include "platform/print.h"
#include "shell/antep.h"
#include "window_fixture.h"

#include <QCheckBox>

namespace {

using companytest::Child;
using companytest::Click;
using companytest::TypeInto;
using Pages = std::vector<std::vector<std::string>>;

// Each test types into the NUMERAZ window, clicks its OK button and reads the result back as text
// from the print control, so no preview window or real printer is involved.
class SheetsTest : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        company::RegisterCompanyForms();
        auto &s = core::State();
        // The year is part of the expected output: with Check1 ticked the number is printed as
        // 2017/1, and the caption of the box shows the same year.
        s.AccountingYear = "2017";
        s.PrintMarginLeft = "15mm";
        s.PrintMarginTop = "10mm";
        s.PrinterFontName = "Courier New";
        s.PrinterFontSize = 10;
        s.PrintLinesPerPage = 65;
        shell::InstallPrintPreview();
        platform::SetPdfPrinterNotice(nullptr);   // the built-in PDF printer tells nobody
        platform::SetSystemPrintersEnabled(false);
        core::MakeDataFolders();
    }
    // Undoes the process-wide settings of SetUp so that they do not leak into other tests. The
    // forms are closed first, while the print control and the base fixture's data are still there.
    void TearDown() override {
        shell::CloseAllForms();
        shell::UnloadPrintPreview();
        platform::SetSystemPrintersEnabled(true);
        platform::SetPdfPrinterFolder(nullptr);
        CompanyYearFixture::TearDown();
    }

    // What a test types. An empty string means that the field is left as the window opened it, not
    // that it is cleared.
    struct Fields {
        QString lines[4];
        QString first, last, column, skip;
        bool withYear = false;
    };

    // Opens the window, fills it as given and clicks OK; the window stays open.
    QWidget *Print(const Fields &f) {
        QWidget *form = shell::ShowForm("NUMERAZ");
        for (int i = 0; i < 4; ++i)
            if (!f.lines[i].isEmpty())
                TypeInto(Child(form, QString("text%1").arg(i + 1).toLatin1().constData()), f.lines[i]);
        const std::pair<const char *, QString> numbers[] = {
            {"text10", f.first}, {"text11", f.last}, {"text20", f.column}, {"text21", f.skip}};
        for (const auto &[name, value] : numbers)
            if (!value.isEmpty()) TypeInto(Child(form, name), value);
        if (f.withYear) QTest::mouseClick(Child(form, "Check1"), Qt::LeftButton, {}, QPoint(8, 8));   // on its box
        Click(form, "command1");
        return form;
    }

    // The outer vector has one entry per page, the inner one a string per line, with blank lines
    // kept as empty strings.
    Pages Printed() { return shell::PrintPreviewControl().Text().pages; }
};

// The column counts the characters before the number: LIBRO GIORNALE has 14, so column 20 adds 6
// blanks and 2017/1 starts at the 21st.
TEST_F(SheetsTest, OnePagePerNumberWithTheYearAtTheColumn) {
    QWidget *form = Print({{"LIBRO GIORNALE", "Azienda di prova", "", "Via Roma 1"}, "1", "3", "20", "", true});
    EXPECT_EQ(Child<QCheckBox>(form, "Check1")->text(), "Stampa: 2017/numero");
    const Pages expected = {
        {"LIBRO GIORNALE      2017/1", "Azienda di prova", "", "Via Roma 1"},
        {"LIBRO GIORNALE      2017/2", "Azienda di prova", "", "Via Roma 1"},
        {"LIBRO GIORNALE      2017/3", "Azienda di prova", "", "Via Roma 1"},
    };
    EXPECT_EQ(Printed(), expected);
    EXPECT_TRUE(messages.messages().empty());
    EXPECT_NE(shell::OpenForm("NUMERAZ"), nullptr);  // the window stays open with its fields
    EXPECT_EQ(Child<QLineEdit>(form, "text1")->text(), "LIBRO GIORNALE");
    EXPECT_FALSE(platform::LastPdfPrinterFile().isEmpty());  // straight to the printer, no preview
}

// The blanks added are the column less the trimmed length of the first line, and they follow the
// line as typed. "IVA  " with column 4 gets 4 - 3 = 1 blank after its own two, hence three before
// the 8. Three skipped lines give pages of 3 + 4 = 7 lines.
TEST_F(SheetsTest, LayoutOfTheFirstLine) {
    struct Case {
        const char *what;
        Fields fields;
        Pages pages;
    };
    const Case cases[] = {
        {"equal numbers: one page", {{"REGISTRO"}, "5", "5", "9", ""}, {{"REGISTRO 5", "", "", ""}}},
        {"skipped lines on every page",
         {{"IVA"}, "1", "2", "4", "3"},
         {{"", "", "", "IVA 1", "", "", ""}, {"", "", "", "IVA 2", "", "", ""}}},
        {"trailing blanks kept and not counted", {{"IVA  "}, "8", "8", "4", ""}, {{"IVA   8", "", "", ""}}},
        {"empty first line", {{""}, "3", "3", "1", ""}, {{" 3", "", "", ""}}},
        {"seven digits in full", {{"A"}, "1234567", "1234567", "2", ""}, {{"A 1234567", "", "", ""}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QWidget *form = Print(c.fields);
        EXPECT_EQ(Printed(), c.pages);
        // The window must go before the next case, because Print leaves empty fields alone and
        // would otherwise keep this case's values.
        form->window()->close();
        shell::CloseAllForms();
    }
    EXPECT_TRUE(messages.messages().empty());
}

TEST_F(SheetsTest, RefusalsPrintNothing) {
    // The blank at the end belongs to the message, which is compared exactly.
    const std::string column0 = "Non è stato inserito il numero della colonna di stampa della numerazione ";
    const std::string column5 =
        "il numero della colonna di stampa della numerazione è errato. Deve essere maggiore "
        "della lunghezza della prima riga.";
    struct Case {
        Fields fields;
        std::string message;
    };
    const Case cases[] = {
        {{{"X"}, "", "3", "5", ""}, "Non è stato inserito il numero iniziale"},
        {{{"X"}, "1", "", "5", ""}, "Non è stato inserito il numero finale"},
        {{{"X"}, "4", "3", "5", ""}, "Il numero finale è minore del numero iniziale"},
        {{{"X"}, "1", "3", "", ""}, column0},
        {{{"  LIBRO  "}, "1", "3", "5", ""}, column5},  // the trimmed length of the first line is 5
    };
    // Messages and beeps add up over the cases, as nothing clears them, so each refusal must raise
    // both counts by exactly one.
    int n = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        QWidget *form = Print(c.fields);
        ++n;
        // Must stop the test on a mismatch, since back() on an empty list is undefined.
        ASSERT_EQ(messages.messages().size(), static_cast<std::size_t>(n));
        EXPECT_EQ(messages.messages().back(), (testsupport::Message{c.message, 48, ""}));
        EXPECT_EQ(beeps.count(), n);
        EXPECT_EQ(shell::PrintPreviewControl().PageCount(), 0);
        EXPECT_NE(shell::OpenForm("NUMERAZ"), nullptr);
        form->window()->close();
        shell::CloseAllForms();
    }
    // One column more than the first line is accepted, one blank before the number.
    Print({{"  LIBRO  "}, "1", "1", "6", ""});
    // The count is still that of the refusals, so the accepted print added no message. It comes
    // after the loop because the cases there expect a page count of 0.
    EXPECT_EQ(messages.messages().size(), static_cast<std::size_t>(n));
    EXPECT_EQ(Printed(), (Pages{{"  LIBRO   1", "", "", ""}}));
}

}  // namespace
