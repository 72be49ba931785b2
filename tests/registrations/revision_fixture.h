// The revision windows opened as the registration review list opens them (OpenRevision, modally), on
// registrations posted first with the entry posting function.
#pragma once

#include "registrations/revision.h"
#include "registrations/revisionforms.h"
#include "sales_fixture.h"

#include <QPointer>

#include <functional>

namespace salestest {

class RevisionFixture : public SalesFixture {
protected:
    void SetUp() override {
        SalesFixture::SetUp();
        CreateArchives({"ia", "ic"});
    }

    // The invoice of 15/03/2024 number 12: rows 100,00 at "22" and 50,00 at "10" on RICAVI VENDITE.
    static registrations::SalesDocument Invoice(const std::string &customer, const std::string &account = "RICAVI VENDITE") {
        registrations::SalesDocument doc;
        doc.registrationDate = "15/03/2024";
        doc.number = "12";
        doc.documentDate = "15/03/2024";
        doc.customer = customer;
        doc.rows[0] = {account, "100,00", 100, "22", "22,00", 22};
        doc.rows[1] = {account, "50,00", 50, "10", "5,00", 5};
        doc.totalText = "177,00";
        doc.total = 177;
        return doc;
    }

    // Posts a document as its entry form does; the registration number it took.
    std::string PostEntry(registrations::SalesDocument doc,
                          registrations::SalesDocumentKind kind = registrations::SalesDocumentKind::Invoice) {
        registrations::PostingOptions options;
        options.kind = kind;
        options.counterLock = true;
        options.saveEntryDefaults = kind == registrations::SalesDocumentKind::Invoice;
        const auto result = registrations::PostSalesDocument(doc, options);
        EXPECT_EQ(result.outcome, registrations::PostingOutcome::Posted);
        EXPECT_TRUE(Messages().empty());
        return result.registrationNumber;
    }

    // Opens the revision window `name` on a registration as the review list does and runs `act` on it
    // once it is shown. A window that `act` leaves open is then closed with its close box. Returns
    // false when no window of that name was shown.
    template <class Form = registrations::SalesDocumentForm>
    bool Revise(const QString &name, const std::string &number, const std::function<void(Form *)> &act,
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
        });
        registrations::OpenRevision(name, number, accountKey);
        QApplication::processEvents();
        return shown;
    }

    // Opens a revision window that is expected to close by itself; true when it did.
    bool ReviseClosingByItself(const QString &name, const std::string &number) {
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
        registrations::OpenRevision(name, number);
        QApplication::processEvents();
        return !stayedOpen;
    }

    static void Click(QWidget *button) { QTest::mouseClick(button, Qt::LeftButton); }

    // A due written directly into sd.
    void PutDue(const std::string &key, const core::CustomerDueDate &due) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("sd"), handle), 0);
        ASSERT_EQ(core::ArchivePut(handle, key, due, 0), 0);
        core::ArchiveClose(handle);
    }

    std::map<std::string, core::PurchaseVatLine> PurchaseLines() { return All<core::PurchaseVatLine>("ia"); }
    std::map<std::string, core::ReceiptsVatLine> ReceiptsLines() { return All<core::ReceiptsVatLine>("ic"); }

    // The row copies of a registration number, in key order.
    std::vector<core::RegistrationRow> RowsOf(const std::string &number) {
        std::vector<core::RegistrationRow> out;
        for (const auto &[key, row] : Rows())
            if (row.RegistrationNumber == number) out.push_back(row);
        return out;
    }
};

}  // namespace salestest
