// The date box of the entry forms: a text box with the mask "__/__/____" (two digits of the day, two of
// the month, four of the year; "_" marks a blank), which a form can take away and set again while it
// runs. Forms read it with the blanks of its mask, as the date validators of core/dates.h expect: an
// empty masked box reads "__/__/____", one whose year alone is filled in "__/__/2024". Return and the
// keypad's Enter leave the box for the next control, as Tab does, by its window's rule
// (PressFocusedButtonOnEnter, forms.h): what leaving it does (the date judged, a list filled) is done, and
// no button of the window is pressed.
#pragma once

#include <QLineEdit>

namespace shell {

class DateBox : public QLineEdit {
    Q_OBJECT
public:
    // The text of an empty masked box.
    static const QString kEmptyDate;

    // A masked box, empty.
    explicit DateBox(QWidget *parent = nullptr);

    // The text with the mask's blanks ("__/__/____" when empty); without the mask, the plain text.
    QString dateText() const;
    // Shows a date text ("dd/mm/yyyy", blanks as "_"): with the mask, what fits it; the caret goes to
    // the start, so that typing fills the day first.
    void setDateText(const QString &text);

    bool isMasked() const { return !inputMask().isEmpty(); }
    // Sets or takes away the mask; the text stays as far as the new form holds it.
    void setMasked(bool masked);

    // Whether the box holds no date at all: empty, or the empty mask.
    bool isBlank() const;
};

}  // namespace shell
