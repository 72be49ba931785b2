// APRIAZ, "Apertura archivi nuova azienda": a new company with the archives of its first year.
#pragma once

#include "shell/fieldwatch.h"
#include "shell/forms.h"

class QLineEdit;

namespace company {

class APRIAZ : public shell::Form {
    Q_OBJECT
public:
    APRIAZ();
    void createCompanyArchives();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuseYear();

    // text1 to text5: the name ("Ragione sociale:"), address ("Indirizzo:"), city ("Città:"), VAT number
    // ("Partita iva:") and first accounting year ("Anno contabile:"); index 0 is unused.
    QLineEdit *text_[6] = {};
    shell::RefusedLeave refusedYear_;  // the year refused by the click that left it
};

}  // namespace company
