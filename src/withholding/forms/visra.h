// The list of withholdings between two dates, "Visualizzazione registrazioni ritenute d'acconto", with
// the total of the withholdings listed. It only reads.
#pragma once

#include "shell/forms.h"
#include "shell/wholefigures.h"

class QLabel;
class QTreeWidget;

namespace shell {
class DateBox;
class FieldWatch;
}  // namespace shell

namespace withholding {

class VISRA : public shell::Form {
    Q_OBJECT
public:
    VISRA();

    shell::DateBox *text1;   // from date ("Dalla data:")
    shell::DateBox *text2;   // to date ("Alla data:")
    QTreeWidget *XPLV1;      // the withholdings, eight columns
    shell::FigureLabel *Label3;   // the total of the withholdings ("Totale rit.acconto:")

protected:
    bool queryClose() override;

private:
    void left(QWidget *field);
    void loadWithholdingList();

    shell::FieldWatch *fields_;
};

}  // namespace withholding
