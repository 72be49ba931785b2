// A company year AB 2024 with customers, accounts and a supplier in its chart, the counters "iv" 100 and
// "dati" 50, the installation's VAT codes and payment terms, the sales invoice form registered, and
// helpers to drive the form and read what it wrote.
#pragma once

#include "core/archives.h"
#include "core/state.h"
#include "registrations/registrations.h"
#include "registrations/salesform.h"
#include "shell/datebox.h"
#include "shell/forms.h"
#include "shell/installation.h"
#include "shell/lookups.h"
#include "shell/numberbox.h"
#include "support.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <map>
#include <string>
#include <vector>

namespace salestest {

using testsupport::Message;

inline const std::string kTerms = "Ri.Ba. 30-60-90 gg f.m.";   // three monthly instalments

// Every field of a record compared, each mismatch named by the field.
template <class Value>
void ExpectField(const Value &actual, const Value &expected, const std::string &what, const char *name) {
    EXPECT_EQ(actual, expected) << what << " field " << name;
}
template <class R>
void ExpectRecord(const R &actual, const R &expected, const std::string &what) {
    std::apply([&](const auto &...field) { (ExpectField(actual.*(field.member), expected.*(field.member), what, field.name), ...); },
               R::Fields());
}

// One row typed into the form.
struct TypedRow {
    QString account;
    QString taxable;
    QString vatCode;
};

class SalesFixture : public testsupport::CompanyYearFixture {
protected:
    void SetUp() override {
        CompanyYearFixture::SetUp();
        auto &s = core::State();
        s.AccountingYear = "2024";
        s.YearDateMask = "__/__/2024";
        s.TodayDate = "20/03/2024";
        shell::SetWorkArea(nullptr);
        shell::RegisterLookupForms();
        registrations::RegisterRegistrationForms();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), s.hVatCodes), 0);
        CreateArchives({"pc", "pr", "iv", "tt", "sd"});
        OpenCounters();
        OpenChartOfAccounts();
        SetCounter("iv", 100);
        SetCounter("dati", 50);
        SetCounter("scaclird", 0);
        AddAccount("00051", "ROSSI MARIO", "c");
        AddAccount("00052", "ROSSINI SRL", "c", kTerms);
        AddAccount("00053", "RICAVI VENDITE", "cc");
        AddAccount("00054", "ROSSO VENEZIANO", "cc");
        AddAccount("00055", "ROSSETTI FORNITURE", "f");
        AddAccount("00056", "CLIENTI", "m");
        s.ParamRec.AutoComplete = 0;
        ASSERT_TRUE(messages.messages().empty());
    }

    void TearDown() override {
        shell::CloseAllForms();
        QApplication::processEvents();
        CompanyYearFixture::TearDown();
    }

    // The form as its menu entry opens it, shown and active.
    registrations::mcfv *OpenForm() {
        auto *form = qobject_cast<registrations::mcfv *>(shell::ShowForm("mcfv"));
        EXPECT_NE(form, nullptr);
        if (!form) return nullptr;
        form->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        return form;
    }

    static QWidget *Focused() { return QApplication::focusWidget(); }

    // Puts the focus into a field as Tab does (its enter handler runs).
    static void Enter(QWidget *field) { field->setFocus(Qt::TabFocusReason); }
    // Tab out of whatever has the focus (the leave handler runs).
    static void Tab() { QTest::keyClick(Focused(), Qt::Key_Tab); }
    // Types into the field that has the focus.
    static void Type(const QString &text) { QTest::keyClicks(Focused(), text); }
    // Empties the focused field and types.
    static void Retype(const QString &text) {
        auto *field = qobject_cast<QLineEdit *>(Focused());
        ASSERT_NE(field, nullptr);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }

    // Types a header with the keyboard, field after field with Tab, from the registration date to the
    // customer (the document date left as the form proposes it); the focus ends in the first row.
    static void TypeHeader(registrations::mcfv *form, const QString &dayMonth, const QString &number,
                           const QString &customer) {
        Enter(form->text1);
        Type(dayMonth);
        Tab();
        Type(number);
        Tab();
        Tab();   // the document date: the registration date
        Type(customer);
        Tab();
    }

    // Types rows from row 0 on: account, Tab, taxable amount, Tab, VAT code, Tab.
    static void TypeRows(registrations::mcfv *form, const std::vector<TypedRow> &rows) {
        Enter(form->controp[0]);
        for (const TypedRow &row : rows) {
            Retype(row.account);
            Tab();
            Retype(row.taxable);
            Tab();
            Retype(row.vatCode);
            Tab();
        }
    }

    static void Register(registrations::mcfv *form) { QTest::mouseClick(form->command1, Qt::LeftButton); }

    // The records of an archive of the company year, by primary key.
    template <class R>
    std::map<std::string, R> All(const char *archive) {
        std::map<std::string, R> out;
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath(archive), handle) != 0) return out;
        R record;
        core::ArchiveBOF(handle, 0);
        while (core::ArchiveGet(handle, 0, 2, "", record) == 0) out[core::State().PrimaryKeyOut] = record;
        core::ArchiveClose(handle);
        return out;
    }
    std::map<std::string, core::SalesVatLine> Lines() { return All<core::SalesVatLine>("iv"); }
    std::map<std::string, core::RegistrationRow> Rows() { return All<core::RegistrationRow>("tt"); }
    std::map<std::string, core::CustomerDueDate> Dues() { return All<core::CustomerDueDate>("sd"); }

    // The entry defaults of a key ("FV" & customer code), when there are any.
    std::optional<core::EntryDefaultsRecord> Defaults(const std::string &key) {
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath("nx"), handle) != 0) return std::nullopt;
        core::EntryDefaultsRecord record;
        const int st = core::ArchiveGet(handle, 0, 1, key, record);
        core::ArchiveClose(handle);
        if (st != 0) return std::nullopt;
        return record;
    }
    void PutDefaults(const std::string &key, const std::string &account, const std::string &vatCode) {
        std::int32_t handle = 0;
        if (core::ArchiveOpen(core::ArchivePath("nx"), handle) != 0) {
            ASSERT_EQ(core::ArchiveCreate(core::ArchivePath("nx"), *core::FindArchive("nx")), 0);
            ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("nx"), handle), 0);
        }
        core::EntryDefaultsRecord record;
        record.LastAccount = account;
        record.LastVatCode = vatCode;
        ASSERT_EQ(core::ArchivePut(handle, key, record, 0), 0);
        core::ArchiveClose(handle);
    }

    // A line of the register written directly, as another registration left it.
    void PutLine(const std::string &key, const std::string &documentNumber) {
        std::int32_t handle = 0;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("iv"), handle), 0);
        core::SalesVatLine line;
        line.DocumentNumber = documentNumber;
        line.RegistrationNumber = "00000042";
        ASSERT_EQ(core::ArchivePut(handle, key, line, 1), 0);
        core::ArchiveClose(handle);
    }

    std::vector<Message> Messages() const { return messages.messages(); }
};

}  // namespace salestest
