// The print of the official model of the VAT-operations communication from a communication file, for
// the buttons "Sfoglia" and "Stampa" of the communication screen `ELENCO`.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace vatcomm {

// "Stampa" (`PrintCommunication`): prints the official model from the communication file at `path`
// (the caption of `Label999`). With `preview` (`Check999` ticked) the pages show in the print preview,
// modally; else they go straight to the printer. An empty path or one that names no file does nothing;
// a file that is not a communication file, or lacks record B, is refused with its message; a failure
// while printing beeps and shows its description with the title "Errore". A refused or failed print
// leaves nothing in the preview and sends nothing to the printer.
void PrintCommunicationModel(const QString &path, bool preview);

// "Sfoglia" (`ChooseCommunicationFile`): the open-file dialog in the folder where "Generazione file" writes
// (CommunicationFolder, made when missing); returns the file chosen, or `current` when the dialog is
// cancelled.
QString ChooseCommunicationFile(QWidget *parent, const QString &current);

// The open-file dialog of "Sfoglia": given the folder it starts in, returns the chosen file ("" when
// cancelled). Tests replace it (an empty function restores the default).
using CommunicationFileDialogHook = std::function<QString(QWidget *parent, const QString &folder)>;
void SetCommunicationFileDialogHook(CommunicationFileDialogHook hook);

}  // namespace vatcomm
