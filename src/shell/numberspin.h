// Whole numbers typed by the user, read as every number box reads them: a spin box of whole numbers (a zoom
// factor, a page), and the number that the text of a box of digits says.
#pragma once

#include <QAbstractSpinBox>

class QLineEdit;

namespace shell {

// The whole number that a box's text says as the program reads typed numbers (core::ReadTypedNumber with
// no decimals: "1.234" is 1234, never 1 or 0); 0 for an empty text or one that says no whole number.
long long WholeNumberIn(const QLineEdit *box);

class NumberBox;

// The arrows and the up and down keys step the value by its step within its range; the text is a number
// box of whole numbers (NumberBox): what is typed is kept as typed ("1.000" is a thousand), and judged
// whole when the box is left, on Enter or before a step, where a value past the range is refused with
// "Il valore deve essere compreso tra <min> e <max>", the value it held before shown again. The value
// changes only when a text was so taken, or by a step or setValue.
class NumberSpinBox : public QAbstractSpinBox {
    Q_OBJECT
public:
    explicit NumberSpinBox(QWidget *parent = nullptr);

    int value() const { return value_; }
    // Kept within the range; valueChanged when it changes.
    void setValue(int value);
    void setRange(int minimum, int maximum);
    void setMinimum(int minimum) { setRange(minimum, maximum_ < minimum ? minimum : maximum_); }
    void setMaximum(int maximum) { setRange(minimum_ > maximum ? maximum : minimum_, maximum); }
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    void setSingleStep(int step) { step_ = step; }
    int singleStep() const { return step_; }

    void stepBy(int steps) override;
    QValidator::State validate(QString &input, int &position) const override;
    void fixup(QString &input) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void valueChanged(int value);

protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    // The typed text judged and, when the box takes it, made the value; false when refused.
    bool takeTyped();

    NumberBox *box_;
    int value_ = 0;
    int minimum_ = 0;
    int maximum_ = 99;
    int step_ = 1;
};

}  // namespace shell
