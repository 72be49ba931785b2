// The summary of the depreciation quotas of one year, "Riepilogo ammortamenti": one overall total, or
// one per category or class, shown in the window and printed straight to the printer.
#pragma once

#include "assets/assetlist.h"
#include "shell/forms.h"

#include <optional>

class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace assets {

class RIEPBENE : public shell::Form {
    Q_OBJECT
public:
    RIEPBENE();

    QLineEdit *text1;        // year ("Anno")
    QCheckBox *Check1;       // "Solo beni effettivamente ammortizzati"
    QRadioButton *Option1;   // "Generale"
    QRadioButton *Option2;   // "Per categoria"
    QRadioButton *Option3;   // "Per classe"
    QPushButton *Command3;   // "OK"
    QPushButton *Command2;   // "&Stampa"
    QPushButton *command1;   // "&Annulla"
    QListWidget *List1;      // the summary lines

private:
    struct Settings {
        QString year;
        SummaryGrouping grouping;
        bool registeredOnly;
        bool operator==(const Settings &) const = default;
    };
    Settings settings() const;
    void showDepreciationSummary();
    void buildDepreciationSummary();
    void printDepreciationSummary();

    std::optional<Settings> computed_;   // the settings the list was computed with
};

}  // namespace assets
