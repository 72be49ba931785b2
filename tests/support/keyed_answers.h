// Questions answered on the program's own message box by the keyboard, as a person answers them: the box
// is shown (MESSAGG), the keys are pressed in it one after another, each on the button that has the focus,
// and the button they press is the answer. Every message still goes first to the answerer that was
// installed (the scripted one records it), which answers the messages not keyed.
#pragma once

#include "core/message.h"
#include "shell/messagg.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <utility>
#include <vector>

namespace testsupport {

struct Keystroke {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

inline const Keystroke kLeft{Qt::Key_Left}, kRight{Qt::Key_Right}, kTabKey{Qt::Key_Tab}, kReturn{Qt::Key_Return},
    kKeypadEnter{Qt::Key_Enter, Qt::KeypadModifier}, kSpace{Qt::Key_Space};

// One way of answering a question by keys: its name, the keys, and whether they answer SI.
struct KeyedCase {
    const char *name;
    std::vector<Keystroke> keys;
    bool yes;
};

class KeyedAnswers {
public:
    KeyedAnswers() : before_(core::CurrentMessageAnswerer()) {
        core::SetMessageAnswerer([this](const std::string &text, int style, const std::string &title) {
            const int scripted = before_ ? before_(text, style, title) : core::kResultNone;
            if (!core::IsYesNoStyle(style) || keys_.empty()) return scripted;
            std::vector<Keystroke> keys = std::move(keys_.front());
            keys_.pop_front();
            QTimer::singleShot(0, [this, keys] { press(keys); });
            return shell::ShowMessageBox(text, style, title);
        });
    }
    ~KeyedAnswers() { core::SetMessageAnswerer(before_); }
    KeyedAnswers(const KeyedAnswers &) = delete;
    KeyedAnswers &operator=(const KeyedAnswers &) = delete;

    // The next yes/no question not yet keyed is answered by `keys`.
    void answer(std::vector<Keystroke> keys) { keys_.push_back(std::move(keys)); }
    // For each question keyed, the caption of the button that had the focus as its last key was pressed.
    const std::vector<std::string> &pressedOn() const { return pressedOn_; }

private:
    void press(const std::vector<Keystroke> &keys) {
        auto *box = qobject_cast<shell::MESSAGG *>(QApplication::activeModalWidget());
        if (!box) {
            ADD_FAILURE() << "no message box shows";
            return;
        }
        box->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(box));
        for (std::size_t i = 0; i < keys.size() && box->isVisible(); ++i) {
            QWidget *focus = box->focusWidget();
            if (!focus) break;
            if (i + 1 == keys.size()) {
                const auto *button = qobject_cast<QPushButton *>(focus);
                pressedOn_.push_back(button ? button->text().toStdString() : focus->objectName().toStdString());
            }
            QTest::keyClick(focus, keys[i].key, keys[i].modifiers);
        }
        // A box the keys left standing is closed (answer 0), so that the test goes on and fails.
        if (box->isVisible()) {
            ADD_FAILURE() << "the keys did not answer the box";
            box->reject();
        }
    }

    core::MessageAnswerer before_;
    std::deque<std::vector<Keystroke>> keys_;
    std::vector<std::string> pressedOn_;
};

}  // namespace testsupport
