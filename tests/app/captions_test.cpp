// The program put together: every window that the menu opens is built and has its caption from its
// subsystem's table.
#include "app/program.h"
#include "core/state.h"
#include "shell/forms.h"
#include "shell/menu.h"
#include "shell/register.h"
#include "support.h"

#include <QString>
#include <QTextEdit>

#include <vector>

namespace {

class ProgramTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        shell::RegisterShellForms();
        app::RegisterProgramForms();
    }
};

TEST_F(ProgramTest, EveryFormOfTheMenuHasItsCaption) {
    std::vector<QString> forms{"LIQIVAXX", "NOTES2"};
    for (const auto &e : shell::MenuEntries())
        if (e.kind == shell::MenuEntryKind::Item) forms.push_back(QString::fromUtf8(e.form));
    for (const QString &form : forms) EXPECT_NE(shell::FormCaption(form), form) << form.toStdString();

    struct Case {
        const char *form, *caption;
    };
    for (const Case c : {Case{"MCFAW", "Registrazione fattura acquisto senza indicazione del conto "},
                         Case{"BACK2", "Ripristino archivi (effettuare l'operazione dal server)"},
                         Case{"NOTES", ""}, Case{"SCELTA", "Scelte iniziali"},
                         Case{"ELENCO", "Comunicazione Operazioni IVA Spesometro (del 2013)"}})
        EXPECT_EQ(shell::FormCaption(c.form), QString::fromUtf8(c.caption)) << c.form;
}

// Every window of the menu is built: none opens the placeholder.
TEST_F(ProgramTest, EveryFormOfTheMenuIsBuilt) {
    for (const auto &e : shell::MenuEntries()) {
        if (e.kind != shell::MenuEntryKind::Item) continue;
        EXPECT_TRUE(shell::IsFormRegistered(QString::fromUtf8(e.form))) << e.key << " " << e.form;
    }
}

// The menu key of the notes opens the built window of the notes mode, once.
TEST_F(ProgramTest, TheNotesKeyOpensTheNotebookOrTheNotecards) {
    struct Case {
        const char *mode, *form;
    };
    for (const Case c : {Case{"", "NOTES"}, Case{"1", "NOTES"}, Case{"2", "NOTES2"}}) {
        SCOPED_TRACE(c.mode);
        core::State().ParamRec.NotesMode = c.mode;
        shell::DispatchMenuKey("v6");
        shell::Form *form = shell::OpenForm(c.form);
        ASSERT_NE(form, nullptr);
        EXPECT_NE(form->findChild<QTextEdit *>("RichTextBox1"), nullptr);
        shell::DispatchMenuKey("v6");
        EXPECT_EQ(shell::OpenForm(c.form), form);
        shell::CloseAllForms();
    }
}

}  // namespace
