// The folder chooser: the answer in ChosenFolder, empty when the user cancels.
#include "core/state.h"
#include "shell/folderchooser.h"
#include "support.h"

#include <QDir>

namespace {

// Runs ChooseFolder with a hook in place of the dialog, each case only changing the answer it
// returns. The hook captures the test's locals by reference, so TearDown removes it before
// anything else can call it.
class FolderChooser : public testsupport::ProgramFixture {
protected:
    void TearDown() override {
        shell::SetFolderDialogHook(nullptr);
        ProgramFixture::TearDown();
    }
};

TEST_F(FolderChooser, ChosenFolderIsTheAnswerOrEmptyWhenCancelled) {
    QString caption, start;
    QString answer = QString::fromStdString(dir.path()) + "immagini/";
    shell::SetFolderDialogHook([&](const QString &c, const QString &s) {
        caption = c;
        start = s;
        return answer;
    });
    EXPECT_EQ(shell::ChooseFolder().toStdString(), dir.path() + "immagini");
    EXPECT_EQ(core::State().ChosenFolder, dir.path() + "immagini");
    EXPECT_EQ(caption, "Selezione directory");
    EXPECT_EQ(start, QDir::currentPath());

    // The slash at the end of an answer is cut, but the root is nothing else and stays whole.
    answer = "/";
    EXPECT_EQ(shell::ChooseFolder(), "/");
    EXPECT_EQ(core::State().ChosenFolder, "/");

    answer = "";
    EXPECT_EQ(shell::ChooseFolder(), "");
    EXPECT_EQ(core::State().ChosenFolder, "");
}

}  // namespace
