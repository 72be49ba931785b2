// RIEPCORR, "Riepilogo iva corrispettivi": the receipts VAT lines of a range of registration dates of the
// accounting year added up per rate text as stored, one row per rate text in the order of its first
// line, with the grand total. The heading row stays in place; the rows scroll past the seventh.
#pragma once

#include "shell/forms.h"
#include "shell/wholefigures.h"

#include <vector>

class QLabel;
class QPushButton;
class QScrollArea;
class QWidget;

namespace shell {
class DateBox;
class FieldWatch;
}

namespace vat {

class RIEPCORR : public shell::Form {
    Q_OBJECT
public:
    RIEPCORR();

    // One result row: elements i of the label arrays (the heading row is element 8; the rows past the
    // seventh take the elements after it, 9, 10, ...).
    struct Row {
        QLabel *Aliquota;                 // the rate text as stored
        shell::FigureLabel *Totale;       // taxable + VAT
        shell::FigureLabel *imponibile;   // taxable total
        shell::FigureLabel *Iva;          // VAT total
    };

    // Adds up the lines of the range and shows them; a to-date that is not a date of the year is
    // refused with its message and nothing is computed.
    void ShowReceiptsVatSummary();

    QLabel *Label1;                 // "Dalla data:"
    shell::DateBox *text1;          // first date of the range
    QLabel *Label2;                 // "Alla data:"
    shell::DateBox *text2;          // last date of the range
    Row heading;                    // "Aliquota", "Totale", "Imponibile", "Iva" (element 8)
    std::vector<Row> rows;          // the result rows shown, row 1 first
    shell::FigureLabel *Label3;     // the grand total, under the Totale column
    QPushButton *command1;          // "OK"
    QPushButton *Command2;          // "&Annulla"

protected:
    bool queryClose() override;

private:
    void entered(QWidget *field);
    void left(QWidget *field);
    void clearRows();
    Row &row(std::size_t index);

    shell::FieldWatch *fields_;
    QScrollArea *scroll_;
    QWidget *rowsArea_;
};

}  // namespace vat
