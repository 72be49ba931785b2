// The company password windows: PASS, asked at the company choice, and PASSW, its change.
#pragma once

#include "shell/forms.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace company {

// PASS, "Password": asks for the current company's password; the sixth wrong one ends the program, and
// so does closing the window. The right one sets PasswordAccepted of the program-wide state.
class PASS : public shell::Form {
    Q_OBJECT
public:
    PASS();
    void confirm();

private:
    QLineEdit *text1_;  // the password typed (the window, "Password", has no label)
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

    QLineEdit *text1_;       // the current password ("Password attuale")
    QLineEdit *text2_;       // the new password ("Nuova password")
    QLineEdit *text3_;       // its confirmation ("Conferma password")
    QLabel *label2_;         // "Nuova password"
    QLabel *label3_;         // "Conferma password"
    QPushButton *command1_;  // "OK"
};

}  // namespace company
