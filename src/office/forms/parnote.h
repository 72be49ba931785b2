// PARNOTE1, "Parametri Notebook", and PARNOTE2, "Parametri Notecards": the captions, colours and caption
// colours of the five notebook tabs (with the notebook's cover colour) or of the eight notecards. "OK"
// stores them with the other window's half carried over and shows them at once on the open notes window.
#pragma once

#include "office/notes.h"
#include "shell/forms.h"

#include <QVector>

#include <cstdint>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace office {

class NotesParametersForm : public shell::Form {
    Q_OBJECT
public:
    // The dialog of the notebook (five rows and the cover) or of the notecards (eight rows).
    NotesParametersForm(const QString &name, bool notebook);

    // "OK": stores, applies to the open notes window and closes.
    void Save();
    // ChooseSwatchColour: the colour dialog pre-set with the swatch's colour; cancelling keeps it.
    void ChooseSwatchColour(QLabel *swatch);

private:
    std::vector<NotesTab> Rows() const;
    static void ShowSwatch(QLabel *swatch, std::int32_t colour);
    static std::int32_t SwatchColour(const QLabel *swatch);

    bool notebook_;
    // Row i - 1 of each array is row i of the dialog.
    QVector<QLineEdit *> text_;        // "Etichetta": the caption (text1 / text2)
    std::vector<NotesTab> shown_;      // the rows as read when the dialog opened: OK stores what changed
    std::int32_t shownCover_ = 0;      // the cover colour as read
    QVector<QLabel *> colore_;         // "Colore": the swatch (colore1 / colore2)
    QVector<QPushButton *> command_;   // "...": chooses the swatch's colour (command1 / Command2)
    QVector<QRadioButton *> white_;    // "Bianco" (Option1 / Option10)
    QVector<QRadioButton *> black_;    // "Nero" (Option2 / Option20)
    QLabel *label22_ = nullptr;        // "Colore copertina": the cover swatch (notebook only)
    QPushButton *command8_ = nullptr;  // "...": chooses the cover colour (notebook only)
    QPushButton *command5_;            // "OK"
    QPushButton *command6_;            // "&Annulla"
};

class PARNOTE1 : public NotesParametersForm {
    Q_OBJECT
public:
    PARNOTE1() : NotesParametersForm("PARNOTE1", true) {}
};

class PARNOTE2 : public NotesParametersForm {
    Q_OBJECT
public:
    PARNOTE2() : NotesParametersForm("PARNOTE2", false) {}
};

}  // namespace office
