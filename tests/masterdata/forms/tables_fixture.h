// The company year of the chart windows with the installation's tables: civa open in its program-wide
// handle as the start-up leaves it, cpag closed as every user of it expects.
#pragma once

#include "chart_forms_fixture.h"
#include "masterdata/vatcodes.h"
#include "shell/installation.h"

#include <QAbstractButton>

#include <utility>

namespace charttest {

class TablesFixture : public ChartFixture {
protected:
    void SetUp() override {
        ChartFixture::SetUp();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("civa"), core::State().hVatCodes), 0);
        ASSERT_TRUE(Messages().empty());
    }

    // Every record of an installation archive with its key, in key order.
    template <class R>
    static std::vector<std::pair<std::string, R>> All(const char *archive) {
        std::vector<std::pair<std::string, R>> rows;
        std::int32_t handle = 0;
        EXPECT_EQ(core::ArchiveOpen(core::ArchivePath(archive), handle), 0) << archive;
        R record;
        core::ArchiveBOF(handle, 0);
        while (core::ArchiveGet(handle, 0, isam::kReadNext, std::string(), record) == 0)
            rows.emplace_back(core::State().PrimaryKeyOut, record);
        core::ArchiveClose(handle);
        return rows;
    }

    // One row of civa through the program-wide handle.
    static core::VatCodeRecord VatRow(int row) {
        core::VatCodeRecord record;
        const std::string key = masterdata::VatCodeRowKey(row);
        EXPECT_EQ(core::ArchiveGet(core::State().hVatCodes, 0, isam::kReadKey, key, record), 0) << row;
        return record;
    }
    static void SetVatRow(int row, const std::string &code, double rate, std::int16_t nonDeductible,
                          const std::string &description) {
        const core::VatCodeRecord record{code, rate, nonDeductible, description};
        const std::string key = masterdata::VatCodeRowKey(row);
        ASSERT_EQ(core::ArchivePut(core::State().hVatCodes, key, record, isam::kPutWrite), 0);
        core::ArchiveFlush(core::State().hVatCodes);
    }

    // A click on the indicator of an option or a check box, as the user clicks it.
    static void Tick(QWidget *form, const char *name) {
        auto *button = Child<QAbstractButton>(form, name);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
    }

    // Replaces the field's text by typing, as after entering it.
    static void TypeInto(QWidget *form, const QString &name, const QString &text) {
        QLineEdit *field = Child(form, name.toUtf8().constData());
        field->setFocus(Qt::TabFocusReason);
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        TypeText(field, text);
    }

    // Types the text key by key; letters beyond ASCII come as keys carrying their text.
    static void TypeText(QWidget *field, const QString &text) {
        for (const QChar ch : text) {
            if (ch.unicode() < 128) QTest::keyClicks(field, QString(ch));
            else QTest::sendKeyEvent(QTest::Click, field, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        }
    }
};

}  // namespace charttest

namespace core {
inline bool operator==(const PaymentTermsRecord &a, const PaymentTermsRecord &b) {
    return a.Description == b.Description && a.PaymentType == b.PaymentType && a.Instalments == b.Instalments &&
           a.FirstDueMonths == b.FirstDueMonths && a.DueDayRule == b.DueDayRule &&
           a.AugustDecemberRule == b.AugustDecemberRule && a.SkipAugust == b.SkipAugust;
}
inline void PrintTo(const PaymentTermsRecord &r, std::ostream *os) {
    *os << "{\"" << r.Description << "\", \"" << r.PaymentType << "\", " << r.Instalments << ", " << r.FirstDueMonths
        << ", " << r.DueDayRule << ", " << r.AugustDecemberRule << ", " << r.SkipAugust << "}";
}
inline void PrintTo(const VatCodeRecord &r, std::ostream *os) {
    *os << "{\"" << r.Code << "\", " << r.Rate << ", " << r.NonDeductible << ", \"" << r.Description << "\"}";
}
inline bool operator==(const VatCodeRecord &a, const VatCodeRecord &b) {
    return a.Code == b.Code && a.Rate == b.Rate && a.NonDeductible == b.NonDeductible && a.Description == b.Description;
}
}  // namespace core
