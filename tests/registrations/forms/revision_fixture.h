// The revision windows opened as the registration review list opens them (OpenRevision, modally), on
// registrations posted first with the entry posting function.
#pragma once

#include "registrations/forms/revisionforms.h"
#include "registrations/revision.h"
#include "sales_fixture.h"

#include <QPointer>

#include <functional>

namespace salestest {

// Opens the revision window `name` on a registration as the review list does and runs `act` on it
// once it is shown. A window that `act` leaves open is then closed with its close box; one that refuses
// to close is a failure, and is closed with "&Elimina". Returns false when no window of that name was
// shown.
template <class Form>
bool ReviseWith(const QString &name, const std::string &number, const std::function<void(Form *)> &act,
                const std::string &accountKey = {}) {
    bool shown = false;
    QTimer::singleShot(0, [&] {
        QPointer<QWidget> dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        auto *form = dialog->findChild<Form *>(name);
        if (!form) {
            dialog->close();
            return;
        }
        shown = true;
        dialog->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
        act(form);
        if (dialog && dialog->isVisible()) dialog->close();
        if (dialog && dialog->isVisible()) {
            ADD_FAILURE() << "the window refused to close";
            dialog->findChild<QPushButton *>("Command2")->click();
        }
    });
    registrations::OpenRevision(name, number, accountKey);
    QApplication::processEvents();
    return shown;
}

// What the close of a revision window tells when it leaves the registration `number` standing (after a
// posting of the window that did not land).
inline Message LeftStandingMessage(const std::string &number) {
    return {"La registrazione n. " + number + " è rimasta negli archivi com'era", 64, ""};
}

// Opens the revision window `name` on a registration as the review list does, when it is expected to
// close by itself; true when it did.
inline bool ClosesByItself(const QString &name, const std::string &number, const std::string &accountKey = {}) {
    bool stayedOpen = false;
    QTimer::singleShot(0, [&] {
        QWidget *dialog = QApplication::activeModalWidget();
        if (!dialog) return;
        // Runs after what the window queued on its showing, unless the window is gone by then.
        QTimer::singleShot(0, dialog, [&stayedOpen, dialog] {
            stayedOpen = true;
            dialog->close();
        });
    });
    registrations::OpenRevision(name, number, accountKey);
    QApplication::processEvents();
    return !stayedOpen;
}

class RevisionFixture : public SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        CreateArchives({"ia", "ic"});
    }

    // Opens the revision window `name` on a registration as the review list does and runs `act` on it
    // once it is shown. A window that `act` leaves open is then closed with its close box. Returns
    // false when no window of that name was shown.
    template <class Form = registrations::SalesDocumentForm>
    bool Revise(const QString &name, const std::string &number, const std::function<void(Form *)> &act,
                const std::string &accountKey = {}) {
        return ReviseWith<Form>(name, number, act, accountKey);
    }

    // Opens a revision window that is expected to close by itself; true when it did.
    bool ReviseClosingByItself(const QString &name, const std::string &number) {
        return ClosesByItself(name, number);
    }

    // A due written directly into sd.
    void PutDue(const std::string &key, const core::CustomerDueDate &due) {
        PutRecord("sd", key, due, isam::kPutWrite);
    }

    // The row copies of a registration number, in key order.
    std::vector<core::RegistrationRow> RowsOf(const std::string &number) {
        std::vector<core::RegistrationRow> out;
        for (const auto &[key, row] : Rows())
            if (row.RegistrationNumber == number) out.push_back(row);
        return out;
    }
};

}  // namespace salestest
