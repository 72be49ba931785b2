// The registration of a withholding, "Registrazione ritenuta d'acconto": one withholding after another
// with the same date and rate, until "&Annulla".
#pragma once

#include "withholding/withholding.h"
#include "shell/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace shell {
class DateBox;
class FieldWatch;
class NumberBox;
}  // namespace shell

namespace withholding {

class REGRA : public shell::Form {
    Q_OBJECT
public:
    REGRA();

    shell::DateBox *text1;     // date ("Data")
    QLineEdit *text50;         // supplier or agent ("Fornitore")
    shell::NumberBox *text2;   // taxable ("Imp. soggetto a r.a.")
    shell::NumberBox *text4;   // rate ("%")
    shell::NumberBox *text5;   // withholding, computed ("Ritenuta di acconto")
    shell::NumberBox *text3;   // not subject ("Non soggetto a r.a.")
    shell::NumberBox *text7;   // amount paid, computed from text2, text3 and text5 ("Importo corrisposto")
    QLineEdit *text6;          // reason ("Causale")
    QPushButton *command1;     // "&Registra"
    QPushButton *Command2;     // "&Annulla"

protected:
    bool queryClose() override;

private:
    void left(QWidget *field);
    // What a change of `field` (one of the four figures, typed or left) does: the withholding computed
    // again when the taxable amount or the rate says another figure than it was computed from, and the
    // amount paid shown from the three amounts as they stand.
    void figuresFollow(QWidget *field);
    void computeWithholding();
    void showAmountPaid();
    void saveWithholding();
    void clearEntry();

    shell::FieldWatch *fields_;   // the leave handlers of the fields
    // The taxable amount and the rate the withholding shown was computed from: leaving a field recomputes
    // it only when one of them has changed since, so that a withholding typed over the computed one stays
    // when a field is merely passed through.
    double computedTaxable_ = 0, computedRate_ = 0;
};

}  // namespace withholding
