// The windows of companies and accounting years.
#pragma once

#include "shell/forms.h"

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace company {

// SCELTA, "Scelte iniziali": the company and the accounting year the program works on. Closing it
// without a choice ends the program.
class SCELTA : public shell::Form {
    Q_OBJECT
public:
    SCELTA();

    // The selection event of Combo1: the years of the company whose name Combo1 shows.
    void companySelected();
    // OK: opens the chosen company year.
    void confirm();
    // The hidden button: rebuilds the registry and closes the window.
    void recreateRegistry();

private:
    void fillCompanies();
    void unload();

    QComboBox *combo1_;
    QComboBox *combo2_;
    bool unloadByCode_ = false;
};

// REGDATI, "Variazione dati aziendali": name, address, city and VAT number of the current company.
class REGDATI : public shell::Form {
    Q_OBJECT
public:
    REGDATI();
    void save();

private:
    QLineEdit *text_[5] = {};   // text1 to text4
    std::string nameAtLoad_;
};

// PASS, "Password": asks for the current company's password; the sixth wrong one ends the program.
class PASS : public shell::Form {
    Q_OBJECT
public:
    PASS();
    void confirm();

    // Whether the last PASS shown was closed by the right password.
    static bool Accepted();

private:
    QLineEdit *text1_;
    bool unloadByCode_ = false;
};

// PASSW, "Cambio password": sets, changes or removes the current company's password.
class PASSW : public shell::Form {
    Q_OBJECT
public:
    PASSW();
    // Leaving "Password attuale": unlocks the other fields when it holds the current password.
    void checkCurrent();
    void save();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void unlock();

    QLineEdit *text1_, *text2_, *text3_;
    QLabel *label2_, *label3_;
    QPushButton *command1_;
};

// APRIAZ, "Apertura archivi nuova azienda": a new company with the archives of its first year.
class APRIAZ : public shell::Form {
    Q_OBJECT
public:
    APRIAZ();
    void createCompanyArchives();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refuseYear();

    QLineEdit *text_[6] = {};   // text1 to text5
};

// APANNO, "Apertura archivi nuovo anno": the next accounting year of the current company.
class APANNO : public shell::Form {
    Q_OBJECT
public:
    APANNO();
    void openNewYear();
};

}  // namespace company
