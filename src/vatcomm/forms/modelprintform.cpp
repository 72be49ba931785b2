#include "vatcomm/forms/modelprintform.h"

#include "core/message.h"
#include "core/state.h"
#include "platform/beep.h"
#include "platform/print.h"
#include "platform/seams.h"
#include "shell/antep.h"
#include "shell/hourglass.h"
#include "shell/userfolders.h"
#include "vatcomm/commfile.h"
#include "vatcomm/modelfile.h"
#include "vatcomm/modelpictures.h"
#include "vatcomm/modelprint.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

#include <map>
#include <stdexcept>

namespace vatcomm {

namespace {

platform::Seam<CommunicationFileDialogHook> g_fileDialog("vatcomm::SetCommunicationFileDialogHook");

// The pages of the model on the print control of the preview; each picture is made once per print, so
// that every page of a kind draws the same one.
class PrintControlCanvas : public ModelCanvas {
public:
    explicit PrintControlCanvas(platform::PrintControl &control) : control_(control) {}

    void DrawModelPicture(int index) override {
        // A model page begins on an empty page, also after the totals page of a file whose record E is
        // followed by more pages.
        const auto &pages = control_.Document().pages;
        if (!pages.empty() && !pages.back().ops.empty()) control_.NewPage();
        auto it = pictures_.find(index);
        if (it == pictures_.end()) it = pictures_.emplace(index, ModelPicture(index)).first;
        if (!control_.DrawPicture(it->second, 1, 1, "77%", "77%"))
            throw std::runtime_error("Immagine del modello non disponibile: " + std::to_string(index));
    }
    void PrintAt(int xMm, int yMm, const std::string &text) override {
        control_.SetCursorX(std::to_string(xMm) + "mm");
        control_.SetCursorY(std::to_string(yMm) + "mm");
        control_.PrintLine(QString::fromStdString(text));
    }
    void NewPage() override { control_.NewPage(); }

private:
    platform::PrintControl &control_;
    std::map<int, QImage> pictures_;
};

const char *const kInvalidFile = "Il file non è valido";
const char *const kMissingRecordB = "Il file non è valido, manca record B";

}  // namespace

void PrintCommunicationModel(const QString &path, bool preview) {
    if (path.isEmpty() || !QFileInfo(path).isFile()) return;
    auto &state = core::State();
    bool begun = false;
    try {
        CommunicationFileReader file(path.toStdString());
        std::string line;
        if (!file.IsOpen()) throw std::runtime_error("Impossibile aprire il file " + path.toStdString());
        if (!file.ReadLine(line) || !IsCommunicationHeader(line)) {
            core::ShowMessage(kInvalidFile, core::kStyleExclamation, "");
            return;
        }
        platform::PrintControl &vs = shell::BeginReport(preview, 0);
        begun = true;
        vs.SetFontName("COURIER NEW");
        vs.SetFontSize(9);
        vs.SetOrientation(0);
        vs.SetLeftMargin("0mm");
        vs.SetTopMargin("0mm");
        vs.SetRightMargin("0mm");
        vs.SetBottomMargin("0mm");
        PrintControlCanvas canvas(vs);
        canvas.DrawModelPicture(kInformationPicture);
        canvas.NewPage();
        if (!file.ReadLine(line) || line.empty() || line[0] != 'B') {
            shell::UnloadPrintPreview();
            core::ShowMessage(kMissingRecordB, core::kStyleExclamation, "");
            return;
        }
        {
            shell::Hourglass hourglass;
            state.ScratchText = line;
            PrintFrontispiecePage(canvas);
            for (;;) {
                state.ScratchText.clear();
                if (!file.ReadLine(state.ScratchText)) break;
                PrintRecordLine(canvas);
            }
            state.ScratchText.clear();
            file.Close();
        }
        // A print that failed was told by EndReport. The model's own page set-up (no margins) does not
        // stay for the next report either way.
        const bool printed = shell::EndReport();
        if (!printed || !preview) shell::UnloadPrintPreview();
    } catch (const std::exception &failure) {
        state.ScratchText.clear();
        if (begun) shell::UnloadPrintPreview();
        platform::Beep();
        core::ShowMessage(failure.what(), core::kStyleExclamation, "Errore");
    }
}

QString ChooseCommunicationFile(QWidget *parent, const QString &current) {
    // Where "Generazione file" writes, made when missing; else the documents folder.
    QString folder = QString::fromStdString(CommunicationFolder());
    if (!QDir().mkpath(folder)) folder = shell::DocumentsFolder();
    QString chosen;
    if (g_fileDialog) {
        chosen = g_fileDialog(parent, folder);
    } else {
        chosen = QFileDialog::getOpenFileName(parent, QString(), folder);
    }
    return chosen.isEmpty() ? current : chosen;
}

void SetCommunicationFileDialogHook(CommunicationFileDialogHook hook) { g_fileDialog = std::move(hook); }

}  // namespace vatcomm
