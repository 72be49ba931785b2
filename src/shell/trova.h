// The customer and supplier search TROVA: a wildcard pattern matched against six fields of the
// customers (or suppliers) of the chart of accounts, one fixed-width line per match; a double click, Enter
// or Space on a line opens the card of the party (VISCLI or visforn).
#pragma once

#include "core/records.h"
#include "shell/forms.h"

#include <QString>

#include <optional>

class QLabel;
class QLineEdit;
class QListWidget;
class QRadioButton;

namespace shell {

// Matches a whole text against a whole pattern: "*" any run of characters, "?" one character, "#" one
// digit, "[…]" one character of the list (ranges "a-z" allowed), "[!…]" one character not in it; any
// other character stands for itself, with letter case significant. No value when the pattern cannot be
// read (a "[" without its "]", a range written backwards).
std::optional<bool> WildcardMatch(const QString &text, const QString &pattern);

// The list line of a party: name (31 characters), address (31), city (26), VAT number (12) and tax code
// (17), each padded with blanks or cut to its column: 117 characters.
QString PartySearchLine(const core::AccountRecord &party);

class TROVA : public Form {
    Q_OBJECT
public:
    TROVA();

    // Fills List1 with the parties of the selected kind that match the pattern of text1.
    void search();
    // Opens the card of the party on the selected line.
    void openCard();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *text1_;       // the pattern ("Trova")
    QRadioButton *option1_;  // "Cliente": search the customers
    QRadioButton *option2_;  // "Fornitore": search the suppliers
    QListWidget *list1_;     // the matching parties, one line each under "Ragione sociale … C.F."
    bool placed_ = false;
};

}  // namespace shell
