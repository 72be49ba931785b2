// Entry boxes for numbers, shared by the entry forms of every subsystem.
//
//   NumberBox  a number (an amount, a rate, a quantity): its value is what its text says, typed the
//              Italian way ("1.234,56")
//   DigitBox   a document or protocol number: digits only, however they arrive
//
// and TypeCommaOnKeypadDecimal, which makes the numeric keypad's decimal key type a comma in the text
// fields of a form (the decimal separator of amounts).
#pragma once

#include "shell/wholefigures.h"

#include <QLineEdit>

#include <functional>
#include <optional>

class QDropEvent;
class QFocusEvent;
class QKeyEvent;
class QMouseEvent;
class QResizeEvent;

namespace shell {

// The text a box that holds a value holds (a number box, a box of digits): the one rule of what it holds.
// It is what the program put in the box, or a text the user typed once it has been judged and taken; a
// text being typed is unjudged until then. It is judged only when something uses it: the box left for
// another control of its window (a Tab, a click), Enter in it, or an action of its window (a button, its
// access key: TakeOpenEdits, which judges every box of the window holding an unjudged text). A way out
// that does not judge (another window of the program, another program, the menu, a message or a modal
// window, the window's deactivation) leaves the text unjudged, and coming back never makes it held: so a
// text never judged (past the range, unreadable) is never taken as the box's value.
class HeldText {
public:
    // `holds` tells whether a text the program puts in the box is one it holds (a number box holds only
    // a text that says a number); none: every text.
    explicit HeldText(QLineEdit *box, std::function<bool(const QString &)> holds = {});
    HeldText(const HeldText &) = delete;
    HeldText &operator=(const HeldText &) = delete;

    const QString &text() const { return held_; }
    // Whether the box shows a text that has not been judged since it was typed.
    bool unjudged() const;
    // The text shown, judged and taken. A text judged and refused stays shown as typed, unjudged, for
    // correction: the box keeps holding what it held, and whatever uses the text judges it again.
    void take();

private:
    QLineEdit *box_;
    std::function<bool(const QString &)> holds_;
    QString held_;
    bool typed_ = false;   // the change under way is the user's
};

// A number box (an amount, a rate, a percentage, a quantity). The text is what the box shows; the value is
// what that text says as core::ReadTypedNumber reads it with the box's decimals: points group thousands, a
// comma comes before the decimals, and where no comma is typed a point not followed by exactly three digits
// is the decimal point ("1234.50" is 1.234,50); zeros past the box's decimals do not count ("250,00" is 250
// in a box of whole numbers); a leading minus makes it negative; an empty text, or one without a digit
// ("-", ","), is 0. setValue shows a value in the box's format: thousands grouped and exactly `decimals`
// decimals (two unless set), "1.234,50"; a text the user typed is shown so once the box is left.
//
// No key is refused, since what would be left could read another number ("10" of "101", "1.234" of
// "1.2345", "0,46" of "Parcella n. 46" with its letters and blanks refused): the text is kept as typed and
// judged whole once the focus moves on from the box (or a button of its window acts on it,
// takeOverReading). A text that reads as no number there (a letter or a blank in it, "n. 46", "12 50"; a
// misplaced point or comma, "1.234.5", "12.34.56", "1,2,3"; a decimal too many, "1.2345") is refused with
// a beep and "Il numero inserito non è valido" ("L'importo va indicato in euro interi" for cents in a box of whole euros); a value past the
// range ("101" in a box of percentages, a minus in a box of positive values) with "Il valore deve essere
// compreso tra 0 e 100" (core::RangeMessage: the bounds in the box's format). The box then keeps the text
// as typed, for correction, still unjudged, and keeps the focus, and the click or access key that took the
// focus away does nothing (takeRefusedLeave): every later use judges it again and refuses it again, so the
// box never takes a value other than its text says, nor the figure typed over. A paste
// (the keyboard's, the middle button's, the edit popup's "Incolla") or a drop is taken whole or not at all:
// its blanks and euro sign are left out ("€ 1.234,50"), and it is refused with the same beep and message,
// the box unchanged, when it holds another character that is not part of a number or when the box's text
// would not then read as a number that the rule takes. The numeric keypad's decimal key types a comma. A
// figure wider than the box (a total that the program writes past the box's range, a negative total) is
// shown whole, in a font made smaller as far as it needs. A double click raises activated() (the box's own
// activation, which forms use to open a read-only box for editing).
class NumberBox : public QLineEdit {
    Q_OBJECT
public:
    explicit NumberBox(QWidget *parent = nullptr);

    void setDecimals(int decimals);
    int decimals() const { return decimals_; }
    // A box of whole euros: with no decimals, cents typed are refused with kWholeEurosMessage.
    void setWholeEuros(bool whole) { wholeEuros_ = whole; }
    bool wholeEuros() const { return wholeEuros_; }
    // The values the user may give the box; values set by the program are not limited. A box has no length
    // of its own: a text past the range is refused whole, never cut.
    void setRange(double minimum, double maximum);
    double minimum() const { return minimum_; }
    double maximum() const { return maximum_; }

    // What the text says; while it says no number (or one past the range), what the text it held before
    // said (a text refused is never taken: what uses the box judges it first).
    double value() const;
    // Whether the box holds the text it shows: put there by the program, or typed and taken; false for a
    // text being typed or refused.
    bool holdsItsText() const { return !held_.unjudged(); }
    void setValue(double value);
    // The text's value shown in the box's format; an empty box stays empty. What a form does when the
    // user leaves a box in which an amount was typed. A text that says no number is refused first
    // (takeOverReading).
    void takeOverText();
    // A text that says no number, or one past the range, is refused: a beep, the message that says why
    // (see above), and the box keeps it as typed. False when so refused.
    bool takeOverReading();
    // Whether the box has just refused to be left by a click or an access key and taken the focus back:
    // the action of that click does nothing more. The hold goes with this call, with a key typed in the
    // box and with the box's next leaving.
    bool takeRefusedLeave();

    // Puts a pasted or dropped text in at the cursor, over the selection, whole or not at all (see
    // above). An empty text removes the selection. Nothing happens in a read-only box.
    void insertPasted(const QString &text);

    // What a text says in a box with `decimals` decimals; nothing when it says no number.
    static std::optional<double> ValueOf(const QString &text, int decimals);
    // Whether a text is one that the box takes: it reads as a number within the box's range.
    bool takes(const QString &text) const;
    // A value in the format of a box with `decimals` decimals.
    static QString Format(double value, int decimals);

signals:
    void activated();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    // The font that shows the whole text: the box's own, or a smaller one where the text is wider.
    void fitText();
    // The message that refuses a text (empty: the usual one).
    QString refusalFor(const QString &text) const;
    // Whether a text says a number with more decimals than the box has ("1.2345", "10.5" in a box of whole
    // numbers).
    bool decimalsTooMany(const QString &text) const;

    int decimals_ = 2;
    double minimum_ = -99999999999.99;
    double maximum_ = 99999999999.99;
    HeldText held_{this, [this](const QString &text) { return ValueOf(text, decimals_).has_value(); }};
    ShrinkingFont font_{this};   // the font given to the box, or a smaller one that shows the text whole
    bool wholeEuros_ = false;
    bool refusedLeave_ = false;  // takeRefusedLeave
};

// The refusal of cents in a box of whole euros.
extern const char *const kWholeEurosMessage;

// A typed number refused (a number box's, a grid cell's): a beep and "Il numero inserito non è valido",
// or `message`.
void RefuseTypedNumber(const QString &message = {});
// Whether a text holds only what a number is typed with: digits, points, commas and a minus first. Any
// other text is never read as a number.
bool IsNumberText(const QString &text);
// How many typed numbers have been refused so far: an action tells by it whether one was refused while it
// took the open edits (TakeOpenEdits).
int TypedNumberRefusals();

// A number pasted or dropped into a one-line field (a number box, a grid cell that takes numbers) goes in
// at the cursor, over the selection, whole or not at all: its first line without blanks and euro signs,
// when `takes` accepts the field's text with it; otherwise the field stays as it was and the refusal is
// told (RefuseTypedNumber, with `refusal`'s message for that text when given). Never cut to the field's
// length. Nothing in a read-only field.
void InsertPastedNumber(QLineEdit *field, const QString &pasted, const std::function<bool(const QString &)> &takes,
                        const std::function<QString(const QString &)> &refusal = {});
// Every paste into `field` (its paste keys, the middle button, a drop, the edit popup's "Incolla") goes in
// by InsertPastedNumber with `takes` and `refusal`.
void TakePastedNumbers(QLineEdit *field, std::function<bool(const QString &)> takes,
                       std::function<QString(const QString &)> refusal = {});
// A paste into a field given a rule by TakePastedNumbers; false when it has none.
bool PasteByRule(QLineEdit *field, const QString &pasted);

// A box for a number typed as digits (a document number, a protocol number, a count). Only the digits 0
// to 9 enter it, whether typed, pasted, dropped or put in through the edit popup; a typed character that
// is not a digit is swallowed with a beep, and so is a paste or drop that holds one (a paste ends at its
// first line break, as in every one-line field). Backspace, Delete, the arrows and the editing chords work
// as usual. A number of at most `digits` digits (setDigits) refuses no key for its length: its text is
// kept as typed and judged whole once the box is left (or a button of its window acts on it), where a
// value past the range ("123" of two digits) is refused as a number box refuses one, with "Il valore deve
// essere compreso tra 0 e 99", the text kept as typed and the focus kept. A box without digits
// is a code (a VAT number, a telephone number): it takes at most its maximum length, as any text box.
// A paste into a box of digits that holds a number is taken whole, or refused whole with the message.
class DigitBox : public QLineEdit {
    Q_OBJECT
public:
    explicit DigitBox(QWidget *parent = nullptr);

    // A number of at most `digits` digits: 0 to 99...9.
    void setDigits(int digits);
    int digits() const { return digits_; }
    // The text past the range is refused (RefuseTypedNumber with the range), the box keeping it as
    // typed. False when so refused.
    bool takeOverReading();
    // As NumberBox::takeRefusedLeave.
    bool takeRefusedLeave();
    // Whether a text of digits says a number of at most `digits` digits (zeros before it do not count).
    bool fits(const QString &text) const;

    // Whether a text is digits only (the empty text included).
    static bool AllDigits(const QString &text);

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    // "Il valore deve essere compreso tra 0 e 99", for the box's digits.
    QString rangeMessage() const;

    bool quiet_ = false;   // a rejection that the key handler accounts for itself
    int digits_ = 0;       // 0: a code, held to its maximum length
    HeldText held_{this};
    bool refusedLeave_ = false;
};

// A box that holds a value (a NumberBox, a DigitBox; `field` itself, or the text box of a combo box)
// judges the text it shows when unjudged (HeldText); false when refused. True for any other field.
bool TakeOverTypedNumber(QWidget *field);
// Every box under `window` that holds an unjudged text judges it, the one that has the focus first; the
// first refused stops the others (its message is the one told). False when one was refused.
bool TakeOverTypedNumbers(QWidget *window);
// Whether the box that has the focus (`focus`, or the text box of a combo box) has just refused to be
// left by a click or an access key (NumberBox::takeRefusedLeave, DigitBox::takeRefusedLeave).
bool TakeRefusedLeave(QWidget *focus);

// Whether a key event is the numeric keypad's decimal key.
bool IsKeypadDecimal(const QKeyEvent *event);

// Every text field under `root` (its line edits, `root` itself included) types a comma for the numeric
// keypad's decimal key. Forms call it once their fields exist; it is to be called after any other
// key filter is installed on the fields, so that those filters see the comma.
void TypeCommaOnKeypadDecimal(QWidget *root);

}  // namespace shell
