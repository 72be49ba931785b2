// The registration review list: ANN, from which a listed registration is revised or cancelled, and
// VISREG, which shows a whole register (reports/reviewlist.h builds their lines).
#pragma once

#include "reports/reviewlist.h"
#include "shell/forms.h"

class QLabel;
class QPushButton;
class QRadioButton;

namespace shell {
class DateBox;
class FieldWatch;
class ListControl;
}  // namespace shell

namespace reports {

// What both windows share: the register options, the heading and the list.
class ReviewWindow : public shell::Form {
    Q_OBJECT
public:
    QRadioButton *Option1;      // "Acquisti"
    QRadioButton *Option2;      // "Vendite"
    QRadioButton *Option3;      // "Corrispettivi"
    QLabel *Label2;             // the column heading of the chosen register
    shell::ListControl *List1;  // the lines of the register
    QLabel *Image1;             // a picture

protected:
    // `top`: where the options stand, in twips; the heading and the list follow.
    ReviewWindow(const QString &name, int top);
    // The register of the chosen option, none before a choice.
    bool chosenRegister(ReviewRegister &book) const;
    // Shows the lines of the chosen register in place of the list's (nothing without a choice); when
    // their reads were left the list keeps what it showed.
    void fillList(const std::string &fromKey, bool dateFilter);
    // An option was clicked.
    virtual void registerChosen(ReviewRegister book) = 0;
};

// "Revisione/annullamento registrazioni": the lines of a register from a registration date on;
// "&Varia" hands the registration of the selected line to the revision window of its kind.
class ANN : public ReviewWindow {
    Q_OBJECT
public:
    ANN();
    shell::DateBox *text1;  // "Dalla data registraz.:"
    QPushButton *command1;  // "&Varia"
    QPushButton *Command2;  // "&Annulla"

    // "&Varia": the revision window of the selected registration, then the list rebuilt.
    void OpenRegistrationRevision();

protected:
    void registerChosen(ReviewRegister book) override;
    bool queryClose() override;

private:
    // The date field left: today's date for an empty one, the date checked (the message and the focus
    // back on a refusal), then the list filled from it all the same.
    void fillFromDate();
    // The list emptied and filled again from the date as it stands.
    void refill();

    shell::FieldWatch *fields_;
};

// "Visualizzazione registrazioni": every line of the chosen register, read only.
class VISREG : public ReviewWindow {
    Q_OBJECT
public:
    VISREG();

protected:
    void registerChosen(ReviewRegister book) override;
};

}  // namespace reports
