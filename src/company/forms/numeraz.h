// NUMERAZ, "Intestazione e numerazione fogli": prints one numbered sheet for every number from the
// initial to the final one, straight to the printer.
#pragma once

#include "shell/forms.h"

class QCheckBox;
class QLineEdit;

namespace company {

class NUMERAZ : public shell::Form {
    Q_OBJECT
public:
    NUMERAZ();

    // "OK": the checks of the fields, then the sheets. The window stays open.
    void PrintNumberedSheets();

private:
    QLineEdit *text_[5] = {};  // text1 to text4: the heading lines ("1° riga" to "4° riga"); index 0 unused
    QLineEdit *text10_;        // the first number ("Numero iniziale:")
    QLineEdit *text11_;        // the last number ("Numero finale:")
    QLineEdit *text20_;        // the number's column ("Stampa numerazione alla colonna numero:")
    QLineEdit *text21_;        // blank lines first ("Salto righe prima della stampa della 1° riga:")
    QCheckBox *check1_;        // the year before the number ("Stampa: <year>/numero")
};

}  // namespace company
