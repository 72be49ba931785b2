// What the company windows share: Esc that leaves a form open, the company-data fields, and the display
// of a long archive operation's progress in the main window.
#pragma once

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRect;
class QWidget;

namespace shell {
class Form;
}

namespace company {

// The controls of the company windows, with their names, placed at `geometry` (shell::TwipsRect).
QPushButton *AddButton(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
QLabel *AddCaption(QWidget *parent, const QString &name, const QString &text, const QRect &geometry);
// A value shown in a sunken frame.
QLabel *AddValueBox(QWidget *parent, const QString &name, const QRect &geometry);
// A field that takes at most `digits` digits.
QLineEdit *AddDigitsField(QWidget *parent, const QString &name, int digits, const QRect &geometry,
                          bool rightAligned = false);

// Esc leaves the form open (the forms whose closing ends the program).
void IgnoreEscape(shell::Form *form);

// The labelled company-data fields of the new company and the company data windows, one row each:
// "Ragione sociale:", "Indirizzo:", "Città:", "Partita iva:" and, when count is 5, "Anno contabile:".
// Fills fields[1..count] with text1.. (and Label1.. beside them).
void AddCompanyDataFields(QWidget *form, QLineEdit **fields, int count);

// Shows the progress of the rules' long archive operations: the busy pointer, and a progress bar in the
// main window's status area.
void ShowProgressInMainWindow();

}  // namespace company
