// What the company windows and routines share: the busy pointer with the progress bar of the main
// window, and the calendar year of the program's date.
#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace shell {
class Form;
}

namespace company {

// Esc leaves the form open (the forms whose closing ends the program).
void IgnoreEscape(shell::Form *form);

// While it lives: the busy pointer, and a progress bar in the main window's status area that step()
// advances towards `steps`.
class BusyProgress {
public:
    explicit BusyProgress(int steps);
    ~BusyProgress();
    BusyProgress(const BusyProgress &) = delete;
    BusyProgress &operator=(const BusyProgress &) = delete;

    void step();

private:
    int steps_;
    int done_ = 0;
};

// The labelled company-data fields of the new company and the company data windows, one row each:
// "Ragione sociale:", "Indirizzo:", "Città:", "Partita iva:" and, when count is 5, "Anno contabile:".
// Fills fields[1..count] with text1.. (and Label1.. beside them).
void AddCompanyDataFields(QWidget *form, QLineEdit **fields, int count);

// The calendar year of the program's date (TodayDate, "dd/mm/yyyy"), as four digits.
std::string CurrentCalendarYear();

}  // namespace company
