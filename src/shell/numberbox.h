// Entry boxes for numbers, shared by the entry forms of every subsystem.
//
//   NumberBox  an amount: its value is always what its text says, typed the Italian way ("1.234,56")
//   DigitBox   a document or protocol number: digits only, however they arrive
//
// and TypeCommaOnKeypadDecimal, which makes the numeric keypad's decimal key type a comma in the text
// fields of a form (the decimal separator of amounts).
#pragma once

#include <QLineEdit>

class QDropEvent;
class QKeyEvent;
class QMouseEvent;

namespace shell {

// An amount box. The text is what the box shows; the value is always what that text says: points
// group thousands, a comma comes before the decimals, a leading minus makes it negative; an empty
// text, or one that says no number ("-", ","), is 0. setValue shows a value in the box's format:
// thousands grouped and exactly `decimals` decimals (two unless set), "1.234,50".
//
// What the box takes is held to one rule: digits, points, one comma followed by at most `decimals`
// digits, a leading minus only when the range allows negative values, and a value within the range (so
// the range also sets how many digits the box takes before the comma). Typed characters meet it one by
// one, and so do the characters of a paste (the keyboard's, the middle button's, the edit popup's
// "Incolla") and of a drop: the other characters the rule refuses are left out, as they would be if
// typed, so "12a" gives "12"; but a paste holding a digit the rule refuses (a digit too many before or
// after the comma) is refused whole, so that no amount is ever taken with digits missing: forty nines
// give nothing, where typing them gives the nines that the range allows. The numeric keypad's decimal
// key types a comma. A double click raises activated() (the box's own
// activation, which forms use to open a read-only box for editing).
class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    // The values the user may type; values set by the program are not limited.
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    double value() const { return ValueOf(text()); }
    void setValue(double value);
    // The text's value shown in the box's format; an empty box stays empty. What a form does when the
    // user leaves a box in which an amount was typed.
    void takeOverText();

    // Puts text in at the cursor, over the selection, as typing its characters one by one would: the
    // characters that typing refuses are left out, and when none is taken nothing changes; when typing
    // would refuse one of its digits, nothing is taken. An empty text removes the selection. Nothing
    // happens in a read-only box.
    void insertAsTyped(const QString &text);

    // What a text says, as the box reads it.
    static double ValueOf(const QString &text);
    // A value in the format of a box with `decimals` decimals.
    static QString Format(double value, int decimals);

signals:
    void activated();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The characters of `text` that typing them one by one at the cursor, over the selection, takes;
    // `digitRefused` tells whether typing refused one of its digits.
    QString typedPart(const QString &text, bool &digitRefused) const;

    int decimals_ = 2;
    double minimum_ = -99999999999.99;
    double maximum_ = 99999999999.99;
};

// A box for a number typed as digits (a document number, a protocol number). Only the digits 0 to 9
// enter it, whether typed, pasted, dropped or put in through the edit popup; a typed character that is
// not a digit is swallowed with a beep, and so is a paste or drop that holds one (a paste ends at its first
// line break, as in every one-line field). Backspace, Delete, the arrows and the editing chords work as
// usual.
class DigitBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DigitBox(QWidget *parent = nullptr);

    // Whether a text is digits only (the empty text included).
    static bool AllDigits(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool quiet_ = false;   // a rejection that the key handler accounts for itself
};

// Whether a key event is the numeric keypad's decimal key.
bool IsKeypadDecimal(const QKeyEvent *event);

// Every text field under `root` (its line edits, `root` itself included) types a comma for the numeric
// keypad's decimal key. Forms call it once their fields exist; it is to be called after any other
// key filter is installed on the fields, so that those filters see the comma.
void TypeCommaOnKeypadDecimal(QWidget *root);

}  // namespace shell
