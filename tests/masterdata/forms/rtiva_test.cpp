// The VAT code table's editor: what it shows, what a save writes into the 25 rows, the refusal of a
// code typed twice, and the question before codes that registrations carry leave the table.
#include "masterdata/forms/tableforms.h"
#include "masterdata/vatcodes.h"
#include "saves_meeting.h"
#include "tables_fixture.h"

#include <QCheckBox>

#include <map>

namespace {

using testsupport::Message;
using VatRows = std::vector<std::pair<std::string, core::VatCodeRecord>>;

const std::vector<std::string> kRowKeys = {"0",  "01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12",
                                           "13", "14", "15", "16", "17", "18", "19", "20", "21", "22", "23", "24"};

class VatTableEditor : public charttest::TablesFixture {
protected:
    masterdata::rtiva *OpenEditor() { return Open<masterdata::rtiva>("rtiva"); }

    static VatRows Table() { return All<core::VatCodeRecord>("civa"); }

    static std::vector<std::string> Keys(const VatRows &rows) {
        std::vector<std::string> keys;
        for (const auto &row : rows) keys.push_back(row.first);
        return keys;
    }

    // Types the codes into their rows.
    static void TypeCodes(QWidget *form, const std::map<int, QString> &codes) {
        for (const auto &[row, code] : codes) TypeInto(form, QString("text1_%1").arg(row), code);
    }

    static bool IsOpen() { return shell::OpenForm("rtiva") != nullptr; }

    // The editor opened over the table `rows`, stored again as they were.
    masterdata::rtiva *EditorOver(const VatRows &rows) {
        for (int row = 0; row < masterdata::kVatCodeRows; ++row)
            SetVatRow(row, rows[row].second.Code, rows[row].second.Rate, rows[row].second.NonDeductible,
                      rows[row].second.Description);
        return OpenEditor();
    }

    // A VAT line of the year in iv, ia or ic carrying a code.
    void AddLineWithCode(const char *archive, const std::string &code) {
        const std::string key = "0000000" + std::to_string(++lines_);
        if (std::string(archive) == "iv") {
            core::SalesVatLine line;
            line.VatCode = code;
            Put(archive, key, line);
        } else if (std::string(archive) == "ia") {
            core::PurchaseVatLine line;
            line.VatCode = code;
            Put(archive, key, line);
        } else {
            core::ReceiptsVatLine line;
            line.VatCode = code;
            Put(archive, key, line);
        }
    }

private:
    int lines_ = 0;
};

TEST_F(VatTableEditor, ShowsTheStoredRowsAndOpensOnRegistra) {
    SetVatRow(20, "", 5, 100, "libera");  // a free row, whatever else it holds
    SetVatRow(21, "P5", 10.5, 50, "");
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), Child<QPushButton>(form, "command1"));

    struct Row {
        int row;
        QString code, rate;
        bool ticked;
        QString description;
    };
    const Row rows[] = {{0, "22", "22,0", false, "Aliquota 22%"},
                        {4, "I2", "22,0", true, "Indetraib. 22%"},
                        {13, "N8", "0,0", false, "Non imp. art. 8"},
                        {20, "", "0,0", false, ""},
                        {21, "P5", "10,5", false, ""}};
    for (const Row &r : rows) {
        const QString i = QString::number(r.row);
        EXPECT_EQ(Child(form, ("text1_" + i).toUtf8())->text(), r.code) << r.row;
        EXPECT_EQ(Child(form, ("text2_" + i).toUtf8())->text(), r.rate) << r.row;
        EXPECT_EQ(Child<QCheckBox>(form, ("Check1_" + i).toUtf8())->isChecked(), r.ticked) << r.row;
        EXPECT_EQ(Child(form, ("text4_" + i).toUtf8())->text(), r.description) << r.row;
    }
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VatTableEditor, FocusGoesThroughButtonsRowsAndThenTheBoxesFromTheLastRowUp) {
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    QApplication::processEvents();
    std::vector<QString> expected{"Command2"};
    for (int i = 0; i < masterdata::kVatCodeRows; ++i)
        for (const char *column : {"text1_", "text2_", "text4_"}) expected.push_back(column + QString::number(i));
    for (int i = masterdata::kVatCodeRows - 1; i >= 0; --i) expected.push_back("Check1_" + QString::number(i));
    expected.push_back("command1");

    std::vector<QString> visited;
    for (std::size_t n = 0; n < expected.size(); ++n) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget()->objectName());
    }
    EXPECT_EQ(visited, expected);
}

TEST_F(VatTableEditor, ASaveRewritesAllRowsAsTypedAndCloses) {
    SetVatRow(20, "", 5, 100, "libera");
    SetVatRow(21, "P5", 10.5, 50, "");
    SetVatRow(22, "P6", 6, 50, "");
    VatRows expected = Table();
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);

    TypeInto(form, "text1_3", "iv");  // stored exactly as typed
    TypeInto(form, "text2_3", "10,5");
    Tick(form, "Check1_3");
    TypeInto(form, "text4_3", " Prova ");
    Tick(form, "Check1_5");              // I1 is no longer non-deductible
    TypeInto(form, "text1_24", "");      // FF: a free row now
    TypeInto(form, "text4_22", "Metà");  // a touched row takes the box's value
    Click(form, "command1");

    expected[3].second = {"iv", 10.5, 100, " Prova "};
    expected[5].second.NonDeductible = 0;
    expected[24].second = {"", 0, 0, "Regime forfett."};
    // A free row is written as the window shows it, but keeps its percentage when left alone.
    expected[20].second = {"", 0, 100, ""};
    // A percentage other than 0 and 100 stays when its row was not touched.
    expected[21].second = {"P5", 10.5, 50, ""};
    expected[22].second = {"P6", 6, 0, "Metà"};
    const VatRows stored = Table();
    EXPECT_EQ(Keys(stored), kRowKeys);
    EXPECT_EQ(stored, expected);
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(Messages().empty());
}

// Another workstation saves the table while this editor is open: the editor writes only the rows and
// fields its user changed, over the table as it stands at its OK, so both changes stand whichever lands
// first; a code the other workstation put meanwhile into another row is refused whole, in words that say
// the other workstation put it there and in which row, and the editor keeps what was typed.
TEST_F(VatTableEditor, RowsSavedAtAnotherWorkstationWhileTheEditorIsOpenStay) {
    auto &s = core::State();
    const auto otherSaves = [&s](int row, const std::string &code, const std::string &description) {
        return [&s, row, code, description] {
            core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes);
            const masterdata::VatCodeRows loaded = masterdata::ReadVatCodeTable(0);
            std::array<core::VatCodeRecord, masterdata::kVatCodeRows> rows;
            for (int i = 0; i < masterdata::kVatCodeRows; ++i) rows[i] = loaded[i].value_or(core::VatCodeRecord{});
            rows[row].Code = code;
            rows[row].Description = description;
            EXPECT_TRUE(masterdata::WriteVatCodeTable(loaded, rows, 0));
            core::ArchiveClose(s.hVatCodes);
        };
    };
    const VatRows original = Table();
    for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        auto *form = EditorOver(original);
        ASSERT_NE(form, nullptr);
        TypeInto(form, "text4_3", "Mia descrizione");
        const testsupport::Meeting meeting =
            testsupport::MeetOtherSave(when, otherSaves(10, "X9", "Sua aliquota"), [&] { Click(form, "command1"); });
        EXPECT_EQ(meeting.otherTold, std::vector<std::string>{});
        EXPECT_EQ(meeting.waits > 0, when == testsupport::OtherSave::HeldInItsCommit);
        EXPECT_FALSE(IsOpen());
        EXPECT_TRUE(Messages().empty());
        VatRows expected = original;
        expected[3].second.Description = "Mia descrizione";
        expected[10].second.Code = "X9";
        expected[10].second.Description = "Sua aliquota";
        EXPECT_EQ(Table(), expected);

        // The same code typed here into another row meanwhile.
        form = OpenEditor();
        ASSERT_NE(form, nullptr);
        TypeInto(form, "text1_11", "Y7");
        testsupport::MeetOtherSave(when, otherSaves(12, "y7", ""), [&] { Click(form, "command1"); });
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Il codice Y7 è stato inserito nel frattempo da un'altra "
                                                     "postazione nella riga 13 della tabella Iva: non è stato "
                                                     "registrato nulla",
                                                     48, "Attenzione"}}));
        EXPECT_TRUE(IsOpen());
        EXPECT_EQ(Child(form, "text1_11")->text(), "Y7");
        EXPECT_EQ(Table()[11].second, original[11].second);
        EXPECT_EQ(Table()[12].second.Code, "y7");
        shell::CloseAllForms();
        messages.clear();
    }
}

// A row is one code: its rate typed here and its code and deductibility changed there would make a code
// neither typed, which every later purchase with it would deduct. This save is refused in words that say
// what stands, the editor stays open with what was typed, and the other's row stands whole, whichever
// lands first. The editor then shows the row as it stands beside the rate typed, and "&Registra" again
// lands what it shows.
TEST_F(VatTableEditor, ARowChangedAtTwoWorkstationsIsNeverLaidTogether) {
    auto &s = core::State();
    const VatRows original = Table();
    for (const testsupport::OtherSave when : {testsupport::OtherSave::LandsBefore, testsupport::OtherSave::HeldInItsCommit}) {
        SCOPED_TRACE(testsupport::Named(when));
        auto *form = EditorOver(original);
        ASSERT_NE(form, nullptr);
        TypeInto(form, "text2_3", "5");
        testsupport::MeetOtherSave(
            when,
            [&] {
                core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes);
                const masterdata::VatCodeRows loaded = masterdata::ReadVatCodeTable(0);
                std::array<core::VatCodeRecord, masterdata::kVatCodeRows> rows;
                for (int i = 0; i < masterdata::kVatCodeRows; ++i) rows[i] = loaded[i].value_or(core::VatCodeRecord{});
                rows[3].Code = "I5";
                rows[3].NonDeductible = 100;
                EXPECT_TRUE(masterdata::WriteVatCodeTable(loaded, rows, 0));
                core::ArchiveClose(s.hVatCodes);
            },
            [&] { Click(form, "command1"); });
        EXPECT_EQ(Messages(), (std::vector<Message>{{"Il codice iva " + original[3].second.Code +
                                                         " è stato modificato nel frattempo da un'altra postazione "
                                                         "(codice I5, indetraibilità): non è stato registrato nulla",
                                                     48, "Attenzione"}}));
        EXPECT_TRUE(IsOpen());
        EXPECT_EQ(Child(form, "text2_3")->text().left(1), "5");
        VatRows expected = original;
        expected[3].second.Code = "I5";
        expected[3].second.NonDeductible = 100;
        EXPECT_EQ(Table(), expected);
        // The row shows what stands beside the rate typed: "&Registra" again lands it and closes.
        EXPECT_EQ(Child(form, "text1_3")->text(), "I5");
        messages.clear();
        Click(form, "command1");
        EXPECT_EQ(Messages(), std::vector<Message>{});
        EXPECT_FALSE(IsOpen());
        expected[3].second.Rate = 5;
        EXPECT_EQ(Table(), expected);
        shell::CloseAllForms();
        messages.clear();
    }
}

TEST_F(VatTableEditor, ATableOfFreeRowsIsStoredWhole) {
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    for (int i = 0; i < masterdata::kVatCodeRows; ++i) TypeInto(form, QString("text1_%1").arg(i), "");
    Click(form, "command1");

    const VatRows stored = Table();
    ASSERT_EQ(Keys(stored), kRowKeys);
    for (const auto &[key, row] : stored) EXPECT_EQ(row.Code, "") << key;
    EXPECT_EQ(stored[0].second, (core::VatCodeRecord{"", 22, 0, "Aliquota 22%"}));
    EXPECT_FALSE(IsOpen());
    EXPECT_TRUE(Messages().empty());  // no line of the year carries a code
}

TEST_F(VatTableEditor, ACodeInMoreThanOneRowIsRefusedAndNothingIsWritten) {
    struct Case {
        std::map<int, QString> codes;
        std::string message;
    };
    const Case cases[] = {
        {{{0, "Z0"}, {1, "22"}, {5, "22"}}, "Il codice 22 è stato inserito 2 volte"},
        {{{7, "22"}, {9, "22"}}, "Il codice 22 è stato inserito 3 volte"},
        {{{3, "iv"}, {9, "IV"}}, "Il codice iv è stato inserito 2 volte"},  // as typed in the first row
        {{{10, " "}, {11, " "}}, "Il codice   è stato inserito 2 volte"},   // blanks are a code
        {{{12, "àé"}, {15, "ÀÉ"}}, "Il codice àé è stato inserito 2 volte"},
        // Two codes twice: the one whose first row comes first.
        {{{8, "N8"}, {2, "E"}}, "Il codice E è stato inserito 2 volte"},
    };
    const VatRows before = Table();
    for (const Case &c : cases) {
        auto *form = OpenEditor();
        ASSERT_NE(form, nullptr);
        TypeCodes(form, c.codes);
        messages.clear();
        Click(form, "command1");

        EXPECT_EQ(Messages(), (std::vector<Message>{{c.message, 48, "Errore"}}));
        EXPECT_EQ(Table(), before) << c.message;
        ASSERT_TRUE(IsOpen());
        for (const auto &[row, code] : c.codes)
            EXPECT_EQ(Child(form, QString("text1_%1").arg(row).toUtf8())->text(), code);
        form->closeForm();
        QApplication::processEvents();
    }
    EXPECT_EQ(beeps.count(), 0);

    // Once the first is mended, the next save reports the other.
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    TypeCodes(form, {{8, "N8"}, {2, "E"}});
    Click(form, "command1");
    TypeInto(form, "text1_2", "E2");
    messages.clear();
    Click(form, "command1");
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Il codice N8 è stato inserito 2 volte", 48, "Errore"}}));
    EXPECT_EQ(Table(), before);
}

TEST_F(VatTableEditor, CodesThatLinesOfTheYearCarryLeaveTheTableOnlyAfterConfirmation) {
    AddLineWithCode("iv", "22");
    AddLineWithCode("ia", "i2");  // the registers match codes whatever their letter case
    AddLineWithCode("ic", "N8");
    AddLineWithCode("ia", "");
    const std::string one =
        "Il codice Iva 22 è usato nelle registrazioni dell'anno 2016: modificandolo o eliminandolo, quelle "
        "registrazioni non saranno più considerate nei registri Iva e nelle liquidazioni. Confermare l'operazione?";
    const std::string three =
        "I codici Iva 22, I2 e N8 sono usati nelle registrazioni dell'anno 2016: modificandoli o eliminandoli, "
        "quelle registrazioni non saranno più considerate nei registri Iva e nelle liquidazioni. Confermare "
        "l'operazione?";
    struct Case {
        std::map<int, QString> codes;
        std::string question;  // "" when none is asked
    };
    const Case cases[] = {
        {{{0, "23"}}, one},
        {{{0, ""}, {4, "X2"}, {13, ""}, {1, ""}}, three},
        {{{0, ""}, {20, "22"}}, ""},  // the code moves to another row: the lines still find it
        {{{4, "I2"}, {13, "n8"}}, ""},
        {{{1, ""}, {24, "F1"}}, ""},  // codes no line carries
    };
    for (const Case &c : cases) {
        for (const int answer : {7, 6}) {
            const VatRows before = Table();
            auto *form = OpenEditor();
            ASSERT_NE(form, nullptr);
            TypeCodes(form, c.codes);
            const bool asked = !c.question.empty();
            messages.clear();
            if (asked) messages.answer(answer);
            Click(form, "command1");

            const std::vector<Message> expected =
                asked ? std::vector<Message>{{c.question, 292, "Attenzione"}} : std::vector<Message>{};
            EXPECT_EQ(Messages(), expected);
            const bool saved = !asked || answer == 6;
            EXPECT_EQ(IsOpen(), !saved);
            const VatRows after = Table();
            for (const auto &[row, code] : c.codes)
                EXPECT_EQ(after[row].second.Code, saved ? code.toStdString() : before[row].second.Code);
            if (!saved) {
                EXPECT_EQ(after, before);
            }
            if (IsOpen()) form->closeForm();
            QApplication::processEvents();
            if (saved) break;
        }
        // Back to the installation's table for the next case.
        shell::CloseAllForms();
        core::ArchiveClose(core::State().hVatCodes);
        ASSERT_EQ(core::ArchiveKill(core::ArchivePath("civa")), 0);
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), core::State().hVatCodes), 0);
    }
}

TEST_F(VatTableEditor, AnnullaWritesNothing) {
    const VatRows before = Table();
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    TypeInto(form, "text1_0", "99");
    TypeInto(form, "text4_1", "Cambiata");
    Tick(form, "Check1_2");
    Click(form, "Command2");
    EXPECT_FALSE(IsOpen());
    EXPECT_EQ(Table(), before);
    EXPECT_TRUE(Messages().empty());
}

TEST_F(VatTableEditor, AMissingRowIsReportedShownEmptyAndWrittenBack) {
    ASSERT_EQ(core::ArchiveDelete(core::State().hVatCodes, "07"), 0);
    core::ArchiveFlush(core::State().hVatCodes);
    auto *form = OpenEditor();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Messages(), (std::vector<Message>{{"Errore:  1\rOperazione: lettura dati\rArchivio: codici iva\r"
                                                 "Posizione:  171",
                                                 48, "Errore durante operazione sugli archivi"}}));
    EXPECT_EQ(Child(form, "text1_7")->text(), "");
    EXPECT_EQ(Child(form, "text4_7")->text(), "");
    Click(form, "command1");
    const VatRows stored = Table();
    EXPECT_EQ(Keys(stored), kRowKeys);
    EXPECT_EQ(stored[7].second, (core::VatCodeRecord{"", 0, 0, ""}));
}

TEST_F(VatTableEditor, TheMenuShowsItModallyAndASaveClosesIt) {
    QString seen;
    QTimer::singleShot(0, [&] {
        QWidget *modal = QApplication::activeModalWidget();
        if (!modal) return;
        seen = modal->objectName();
        auto *form = modal->findChild<masterdata::rtiva *>("rtiva");
        if (!form) return;
        TypeInto(form, "text4_0", "Ordinaria");
        Click(form, "command1");
    });
    shell::ShowFormModal("rtiva");
    EXPECT_EQ(seen, "rtiva_dialog");
    EXPECT_EQ(VatRow(0), (core::VatCodeRecord{"22", 22, 0, "Ordinaria"}));
    EXPECT_FALSE(IsOpen());
}

}  // namespace
