/*
 * Builds one dialog for two uses, the notebook tabs or the notecards, with a row of caption,
 * swatch and caption colour for each. The constructor lays out the controls, then fills them from
 * the parameter record and keeps a copy of what it read. Edits stay in the controls until Save,
 * which hands that copy and the edited rows to the store function, then refreshes the notes window
 * if it is open. A swatch holds its own colour number, so showing, choosing and collecting colours
 * all work on the label.
 */
#include "office/forms/parnote.h"

#include "core/state.h"
#include "office/forms/notes.h"
#include "shell/appearance.h"

#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace office {

namespace {

constexpr int kRowTop = 40;
constexpr int kRowHeight = 30;

QLabel *NewLabel(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    auto *label = new QLabel(text, parent);
    label->setObjectName(name);
    label->setGeometry(geometry);
    return label;
}

QPushButton *NewButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry) {
    auto *button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setGeometry(geometry);
    return button;
}

}  // namespace

NotesParametersForm::NotesParametersForm(const QString &name, bool notebook)
    : shell::Form(name), notebook_(notebook) {
    const int rows = notebook ? kNotebookTabs : kNotecards;
    const QString text = notebook ? "text1" : "text2";
    const QString colore = notebook ? "colore1" : "colore2";
    const QString command = notebook ? "command1" : "Command2";
    const QString white = notebook ? "Option1" : "Option10";
    const QString black = notebook ? "Option2" : "Option20";

    NewLabel(this, notebook ? "Label3" : "Label7", "Etichetta", QRect(40, 12, 200, 20));
    NewLabel(this, notebook ? "Label2" : "Label6", "Colore", QRect(250, 12, 90, 20));
    NewLabel(this, "Label4", "Colore etichetta", QRect(350, 12, 150, 20));
    QFont courier(QStringLiteral("Courier New"));
    for (int i = 1; i <= rows; ++i) {
        // Row 1 is at 40 and row 5 at 40 + 4 * 30 = 160.
        const int y = kRowTop + (i - 1) * kRowHeight;
        const QString n = QString::number(i);
        // This name counts from 0 and the others of the row from 1: Label1_0 stands beside
        // text1_1.
        NewLabel(this, QStringLiteral("Label1_%1").arg(i - 1), n, QRect(12, y + 2, 20, 20));
        auto *field = new QLineEdit(this);
        field->setObjectName(text + "_" + n);
        field->setFont(courier);
        field->setGeometry(40, y, 200, 24);
        text_.push_back(field);
        auto *swatch = NewLabel(this, colore + "_" + n, QString(), QRect(250, y, 50, 24));
        swatch->setAutoFillBackground(true);
        swatch->setFrameShape(QFrame::Box);
        colore_.push_back(swatch);
        auto *choose = NewButton(this, command + "_" + n, "...", QRect(304, y, 30, 24));
        command_.push_back(choose);
        connect(choose, &QPushButton::clicked, this, [this, swatch] { ChooseSwatchColour(swatch); });
        auto *bianco = new QRadioButton("Bianco", this);
        bianco->setObjectName(white + "_" + n);
        bianco->setGeometry(350, y, 70, 24);
        auto *nero = new QRadioButton("Nero", this);
        nero->setObjectName(black + "_" + n);
        nero->setGeometry(425, y, 70, 24);
        // Radio buttons with the same parent exclude one another, so without a group for each row
        // only one button in the whole dialog could be checked.
        auto *group = new QButtonGroup(this);
        group->addButton(bianco);
        group->addButton(nero);
        nero->setChecked(true);
        white_.push_back(bianco);
        black_.push_back(nero);
    }
    // Five rows put the cover line at 40 + 150 + 8 = 198 and the buttons at 236; eight rows, with
    // no cover line, put the buttons at 288.
    int y = kRowTop + rows * kRowHeight + 8;
    if (notebook) {
        NewLabel(this, "Label5", "Colore copertina", QRect(40, y, 200, 24));
        label22_ = NewLabel(this, "Label22", QString(), QRect(250, y, 50, 24));
        label22_->setAutoFillBackground(true);
        label22_->setFrameShape(QFrame::Box);
        command8_ = NewButton(this, "command8", "...", QRect(304, y, 30, 24));
        connect(command8_, &QPushButton::clicked, this, [this] { ChooseSwatchColour(label22_); });
        y += kRowHeight + 8;
    }
    command5_ = NewButton(this, "command5", "OK", QRect(300, y, 90, 28));
    command6_ = NewButton(this, "Command6", "&Annulla", QRect(400, y, 90, 28));
    connect(command5_, &QPushButton::clicked, this, &NotesParametersForm::Save);
    shell::CloseButton(this, command6_);
    resize(510, y + 40);

    // Comes before the record is used: both the controls and the copy kept for Save are taken from
    // it below.
    ReadNotesParameters();
    const core::NotesParamRecord &r = core::State().NotesParamRec;
    for (int i = 1; i <= rows; ++i) {
        const NotesTab row = notebook ? NotebookTab(r, i) : Notecard(r, i);
        shown_.push_back(row);
        ShowSwatch(colore_[i - 1], row.colour);
        text_[i - 1]->setText(QString::fromStdString(row.label));
        // A code other than 1 shows as Nero, and Rows gives it back as 2.
        if (row.textColour == 1) white_[i - 1]->setChecked(true);
        else black_[i - 1]->setChecked(true);
    }
    shownCover_ = r.NotebookCoverColor;
    // The notecards have no cover swatch, so label22_ is still null there.
    if (label22_) ShowSwatch(label22_, shownCover_);
}

// The number is kept as a property beside the palette, so that SwatchColour returns exactly what
// was set instead of converting a painted colour back. The palette shows only because the
// constructor turned on autoFillBackground for the swatch.
void NotesParametersForm::ShowSwatch(QLabel *swatch, std::int32_t colour) {
    swatch->setProperty("colour", colour);
    QPalette pal = swatch->palette();
    pal.setColor(QPalette::Window, shell::ExactWindowsColour(colour));
    swatch->setPalette(pal);
}

std::int32_t NotesParametersForm::SwatchColour(const QLabel *swatch) { return swatch->property("colour").toInt(); }

// A cancelled dialog returns an invalid colour, and the swatch is then left alone. A chosen one is
// turned back into the number form the record uses before it is shown.
void NotesParametersForm::ChooseSwatchColour(QLabel *swatch) {
    const QColor chosen = shell::ChooseColour(shell::ExactWindowsColour(SwatchColour(swatch)), this);
    if (!chosen.isValid()) return;
    ShowSwatch(swatch, shell::WindowsColourValue(chosen));
}

// The rows come out in dialog order, as in shown_, so that the two lists can be compared index by
// index. The arrays read here are filled together in the constructor and have equal length.
std::vector<NotesTab> NotesParametersForm::Rows() const {
    std::vector<NotesTab> rows;
    for (int i = 0; i < text_.size(); ++i)
        rows.push_back(NotesTab{SwatchColour(colore_[i]), text_[i]->text().toStdString(),
                                static_cast<std::int16_t>(white_[i]->isChecked() ? 1 : 2)});
    return rows;
}

// Stores first, so that the notes window applies the new parameters, and closes last. If that
// window is not open the cast gives null and only the storing is done.
void NotesParametersForm::Save() {
    if (notebook_) {
        SaveNotebookParameters(shown_, shownCover_, Rows(), SwatchColour(label22_));
        if (auto *notes = qobject_cast<NOTES *>(shell::OpenForm("NOTES"))) notes->ApplyNotebookParameters();
    } else {
        SaveNotecardParameters(shown_, Rows());
        if (auto *cards = qobject_cast<NOTES2 *>(shell::OpenForm("NOTES2"))) cards->ApplyNotecardParameters();
    }
    closeForm();
}

}  // namespace office
