// The F5 lookup lists: what each list shows from the typed text on, how each counts, and what it hands
// back to the field that opened it.
#include "shell/lookups.h"
#include "core/archives.h"
#include "core/state.h"
#include "lookup_driver.h"
#include "shell/fields.h"
#include "shell/forms.h"
#include "shell/register.h"
#include "support.h"

#include <QLabel>
#include <QLineEdit>

namespace {

using lookuptest::Answer;
using lookuptest::PressF5;

class LookupLists : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        shell::SetWorkArea(nullptr);
        shell::RegisterShellForms();
        CreateArchives({"pc"});
        OpenChartOfAccounts();
    }
    void TearDown() override {
        delete field;
        shell::CloseAllForms();
        CompanyYearFixture::TearDown();
    }

    // A field with the lookup of `list`, into which `text` was typed.
    QLineEdit *Field(const char *list, const QString &text) {
        delete field;
        field = new QLineEdit;
        field->setObjectName("text5");
        shell::AttachLookup(field, list);
        QTest::keyClicks(field, text);
        return field;
    }

    QLineEdit *field = nullptr;
};

TEST_F(LookupLists, CustomerListStartsAtTheTypedTextAndHandsBackTheChoice) {
    AddAccount("00010", "BIANCHI SRL", "c");
    AddAccount("00011", "ROSSI MARIO", "c");
    AddAccount("00012", "ROSSINI SPA", "c");
    AddAccount("00013", "ROSSO CONTO", "cc");
    AddAccount("00014", "RUSSO LUCA", "c");
    const QStringList fromRos{"ROSSI MARIO", "ROSSINI SPA", "RUSSO LUCA"};

    auto seen = PressF5(Field("ricerca2", "ROS"), Answer::Enter);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.closedByAnswer);
    EXPECT_EQ(seen.window, "ricerca2");
    EXPECT_EQ(seen.lines, fromRos);
    EXPECT_EQ(seen.currentRow, 0);
    EXPECT_EQ(seen.fieldWhileOpen, "");
    EXPECT_EQ(seen.lookupText1, "ROS");
    EXPECT_EQ(field->text(), "ROSSI MARIO");
    EXPECT_EQ(core::State().LookupText2, "ROSSI MARIO");

    seen = PressF5(Field("ricerca2", "ROS"), Answer::Escape);
    EXPECT_TRUE(seen.closedByAnswer);
    EXPECT_EQ(seen.lines, fromRos);
    EXPECT_EQ(field->text(), "");
    EXPECT_EQ(core::State().LookupText2, "");

    seen = PressF5(Field("ricerca2", "ROS"), Answer::DoubleClick, 1);
    EXPECT_TRUE(seen.closedByAnswer);
    EXPECT_EQ(field->text(), "ROSSINI SPA");

    // A whole name starts the list after it; an empty field at the first name; the text is not upper-cased
    // for the match, it only places the start (the index disregards case).
    EXPECT_EQ(PressF5(Field("ricerca2", "ROSSI MARIO"), Answer::Escape).lines,
              (QStringList{"ROSSINI SPA", "RUSSO LUCA"}));
    EXPECT_EQ(PressF5(Field("ricerca2", ""), Answer::Escape).lines,
              (QStringList{"BIANCHI SRL", "ROSSI MARIO", "ROSSINI SPA", "RUSSO LUCA"}));
    EXPECT_EQ(PressF5(Field("ricerca2", "rossini"), Answer::Escape).lines, (QStringList{"ROSSINI SPA", "RUSSO LUCA"}));
    EXPECT_EQ(PressF5(Field("ricerca5", "ROS"), Answer::Escape).lines, QStringList{"ROSSO CONTO"});
}

TEST_F(LookupLists, EachListCountsItsOwnWay) {
    // Before the typed text: never listed.
    AddAccount("00001", "AAA CLIENTE", "c");
    AddAccount("00002", "AAA CONTO", "cc");
    // From X on, in name order: for i < 10 a customer, an account, a supplier and a master; from 10 to 149
    // a customer and an account.
    int code = 100;
    const auto add = [&](int i, const char *suffix, const char *kind) {
        AddAccount(QString("%1").arg(code++, 5, 10, QChar('0')).toStdString(),
                   QString("X%1 %2").arg(i, 3, 10, QChar('0')).arg(suffix).toStdString(), kind);
    };
    for (int i = 0; i < 150; ++i) {
        add(i, "A", "c");
        add(i, "B", "cc");
        if (i < 10) {
            add(i, "C", "f");
            add(i, "D", "m");
        }
    }
    struct Case {
        const char *list;
        int lines;
        const char *first;
        const char *last;
    };
    const Case cases[] = {
        {"ricerca1", 101, "X000 A", "X040 A"},  // 101 reads, every record listed
        {"ricerca2", 100, "X000 A", "X099 A"},  // 100 customers, however far they lie
        {"ricerca3", 10, "X000 C", "X009 C"},   // fewer than 100 suppliers: the list ends with the last
        {"ricerca5", 100, "X000 B", "X099 B"},  // 100 accounts
        {"ricerca9", 50, "X000 B", "X039 B"},   // masters and accounts among the next 101 records only
    };
    for (const Case &c : cases) {
        const auto seen = PressF5(Field(c.list, "X"), Answer::Escape);
        ASSERT_TRUE(seen.shown) << c.list;
        EXPECT_EQ(seen.lines.size(), c.lines) << c.list;
        ASSERT_FALSE(seen.lines.isEmpty()) << c.list;
        EXPECT_EQ(seen.lines.first(), c.first) << c.list;
        EXPECT_EQ(seen.lines.last(), c.last) << c.list;
    }
    const auto nine = PressF5(Field("ricerca9", "X"), Answer::Escape).lines;
    EXPECT_TRUE(nine.contains("X000 D"));
    EXPECT_FALSE(nine.contains("X000 A"));
    EXPECT_FALSE(nine.contains("X000 C"));
}

TEST_F(LookupLists, AmpersandIsShownAndHandedBackAsTyped) {
    AddAccount("00010", "B&B SRL", "c");
    AddAccount("00011", "BETA SNC", "c");
    const auto seen = PressF5(Field("ricerca2", "B"), Answer::Enter);
    EXPECT_EQ(seen.lines, (QStringList{"B&B SRL", "BETA SNC"}));
    EXPECT_EQ(field->text(), "B&B SRL");
}

TEST_F(LookupLists, FailedPositioningIsReportedAndTheListOpensEmpty) {
    AddAccount("00010", "ROSSI MARIO", "c");
    core::ArchiveClose(core::State().hChartOfAccounts);
    const auto seen = PressF5(Field("ricerca3", "ROS"), Answer::Enter);
    ASSERT_TRUE(seen.shown);
    EXPECT_TRUE(seen.lines.isEmpty());
    EXPECT_EQ(field->text(), "");
    ASSERT_FALSE(messages.messages().empty());
    const auto &last = messages.messages().back();
    EXPECT_EQ(last.title, "Errore durante operazione sugli archivi");
    EXPECT_NE(last.text.find("Operazione: lettura dati\rArchivio: piano conti\rPosizione:  1107"), std::string::npos)
        << last.text;
}

TEST_F(LookupLists, AssetListShowsTheTypedDescriptionFirstAndClosesTheRegister) {
    CreateArchives({"ba", "ra"});
    core::OpenAssetsArchive();
    auto &s = core::State();
    for (const char *name : {"AUTOCARRO", "TORNIO", "TRAPANO"}) {
        core::FixedAssetRecord asset;
        asset.Description = name;
        ASSERT_EQ(core::ArchivePut(s.hAssets, name, asset, isam::kPutAddOnly), 0);
    }
    core::CloseAssetsArchive();
    messages.clear();

    auto seen = PressF5(Field("ricercab", "TORNIO"), Answer::Escape);
    ASSERT_TRUE(seen.shown);
    EXPECT_EQ(seen.lines, (QStringList{"TORNIO", "TRAPANO"}));
    seen = PressF5(Field("ricercab", "T"), Answer::DoubleClick, 1);
    EXPECT_EQ(seen.lines, (QStringList{"TORNIO", "TRAPANO"}));
    EXPECT_EQ(field->text(), "TRAPANO");
    EXPECT_TRUE(messages.messages().empty());
    // The register was closed again: its handle no longer reads.
    EXPECT_NE(core::ArchiveGet(s.hAssets, 1, isam::kReadKey, "TORNIO", s.AssetRec), 0);
}

TEST_F(LookupLists, OnlyTheAssetListHasAHeading) {
    QStringList headings;
    for (const char *list : {"ricerca2", "ricercab"}) {
        if (std::string(list) == "ricercab") CreateArchives({"ba", "ra"});
        QTimer::singleShot(0, [&headings] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal) return;
            const auto *label = modal->findChild<QLabel *>("Label1");
            headings << (label ? label->text() : QString("-"));
            modal->close();
        });
        shell::ShowFormModal(list);
    }
    EXPECT_EQ(headings, (QStringList{"-", "Descrizione                   "}));
}

}  // namespace
