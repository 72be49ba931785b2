// The maintenance windows' tests share an installation with the companies AB and AC in the current
// year, AB chosen and its archives open, and the means to reach and type into a form's controls.
#pragma once

#include "../fixture.h"
#include "company/company.h"
#include "core/archives.h"
#include "core/session.h"
#include "core/state.h"
#include "maintenance/forms/register.h"
#include "shell/forms.h"
#include "shell/installation.h"

#include <QDate>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace maintenancetest {

// Makes the file at `path` immutable (or mutable again), so that even root cannot remove it; false where
// the file system does not allow it.
inline bool SetImmutable(const std::string &path, bool on) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

inline std::string Year() { return std::to_string(QDate::currentDate().year()); }

// An installation with the companies AB and AC in the current year, AB chosen, its archives open.
class MaintenanceWindowTest : public testsupport::ProgramFixture {
protected:
    void SetUp() override {
        ProgramFixture::SetUp();
        maintenance::RegisterMaintenanceForms();
        auto &s = core::State();
        ASSERT_TRUE(shell::CreateInstallationArchives(dir.path()));
        company::CreateInitialCompanyArchives(dir.path());
        ASSERT_EQ(core::ArchiveOpen(dir.file("dataz"), s.hCompanies), 0);
        ASSERT_EQ(core::ArchiveOpen(dir.file("civa"), s.hVatCodes), 0);
        ASSERT_EQ(core::ArchiveOpen(dir.file("param"), s.hParam), 0);
        s.CompanyCode = "AB";
        s.AccountingYear = Year();
        ASSERT_EQ(core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, "AB", s.CompanyRec), 0);
        abName = s.CompanyRec.Name;
        core::CompanyRecord ac;
        ASSERT_EQ(core::ArchiveGet(s.hCompanies, 0, isam::kReadKey, "AC", ac), 0);
        acName = ac.Name;
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("ct"), s.hCt), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pc"), s.hChartOfAccounts), 0);
        ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("pr"), s.hProgressivi), 0);
    }
    void TearDown() override {
        shell::CloseAllForms();
        ProgramFixture::TearDown();
    }

    template <class W>
    W *Child(QWidget *form, const char *name) {
        W *w = form->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name;
        return w;
    }
    void Type(QWidget *field, const QString &text) {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
    }
    // The five archives kept open answer a read again.
    void ExpectOpen() {
        auto &s = core::State();
        for (std::int32_t h : {s.hCompanies, s.hVatCodes, s.hCt, s.hChartOfAccounts, s.hProgressivi}) {
            isam::FieldSpec spec;
            int key = 0;
            EXPECT_TRUE(isam::VmxDescribe(h, spec, key)) << h;
        }
    }
    // Creates the archive `name` of the archive table at `path` unless it stands there.
    static void CreateIfMissing(const std::string &path, const char *name) {
        if (!isam::VmxExists(path)) {
            ASSERT_EQ(core::ArchiveCreate(path, *core::FindArchive(name)), 0) << name;
        }
    }
    // Puts at `path`, in place of the archive there, an archive of key length `keyLength` and layout `spec`,
    // holding `records`.
    static void Replace(const std::string &path, int keyLength, const std::string &spec,
                        const std::map<std::string, isam::Record> &records = {}) {
        ASSERT_EQ(core::ArchiveKill(path), 0) << path;
        ASSERT_EQ(isam::VmxCreate(path, keyLength, 0, 0, 0, spec), 0) << path;
        std::int32_t h = 0;
        ASSERT_EQ(isam::VmxOpen(path, 0, 0, h), 0);
        for (const auto &[key, record] : records) ASSERT_EQ(isam::VmxPut(h, key, record, isam::kPutWrite), 0);
        ASSERT_EQ(isam::VmxClose(h), 0);
    }
    // The archive message of a file of another layout found at `operation` on `archive` at `position`.
    static testsupport::Message WrongLayout(const std::string &operation, const std::string &archive, int position) {
        return {"Errore:  105\rOperazione: " + operation + "\rArchivio: " + archive + "\rPosizione:  " +
                    std::to_string(position),
                48, "Errore durante operazione sugli archivi"};
    }
    std::string LogText() { return testsupport::ReadFile(core::CompanyYearPath(Year(), "AB", "--.isx")); }

    std::string abName, acName;
};

}  // namespace maintenancetest
