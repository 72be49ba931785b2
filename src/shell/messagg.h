// MESSAGG: the program's own message box.
#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace shell {

// One row of the width classes: the window and its controls by the one-line width of the text (twips).
struct MessageLayout {
    int windowWidth;
    int label1Width;
    int label1Top;
    int command1Left;
    int command2Left;
    int command3Left;
};
MessageLayout MessageLayoutFor(int textWidthTwips);

class MESSAGG : public QDialog {
    Q_OBJECT
public:
    // Lays the box out for the text, style and title (an empty title shows the program's title).
    MESSAGG(const QString &text, int style, const QString &title, QWidget *parent = nullptr);

    int msgResult() const { return msgResult_; }

    // The one-line width of the text in twips, as the layout measured it.
    int textWidthTwips() const { return textWidthTwips_; }

private:
    void finish(int result);

    QLabel *label1_;         // the message text
    QLabel *label2_;         // hidden copy of the text, measured on one line for the layout
    QPushButton *command1_;  // "OK" of an OK box
    QPushButton *command2_;  // "SI" of a yes/no box
    QPushButton *command3_;  // "NO" of a yes/no box
    QLabel *images_[4];      // Image1 to Image4: the exclamation, information, question and stop icons
    int msgResult_ = 0;
    int textWidthTwips_ = 0;
};

// Shows MESSAGG modally and returns the button pressed (1, 6, 7) or 0.
int ShowMessageBox(const std::string &text, int style, const std::string &title);

// Makes ShowMessage show MESSAGG.
void InstallMessageBox();

}  // namespace shell
