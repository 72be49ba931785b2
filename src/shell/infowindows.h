// Splash, ABOUT and INFO5: the windows outside the daily work.
#pragma once

#include "shell/forms.h"

#include <QWidget>

class QCheckBox;

namespace shell {

// Shown while the program starts; any key closes it.
class Splash : public QWidget {
    Q_OBJECT
public:
    Splash();

protected:
    void paintEvent(QPaintEvent *) override;
    void keyPressEvent(QKeyEvent *) override;
};

class ABOUT : public Form {
    Q_OBJECT
public:
    ABOUT();
    void openHelp();
    void offerUpdate();
};

class INFO5 : public Form {
    Q_OBJECT
public:
    INFO5();
    void confirm();

private:
    QCheckBox *check1_;  // "Non mostrare più in futuro"
};


// The help file of the program folder for the running system.
QString HelpFilePath();

}  // namespace shell
