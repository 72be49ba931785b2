// Stored arrays of doubles keep one text whatever the process locale of the workstation that wrote them:
// two workstations of different languages on one data folder read each other's figures.
#include "archive_fixture.h"
#include "locales.h"

namespace {

using namespace isam_test;

const std::vector<double> kFigures = {1234.5, 271.59, -99999999.99, 0, 22, 4.5, 999999999.99};

TEST_F(ArchiveTest, StoredArraysReadTheSameUnderEveryLocale) {
    Create("figures", 8, "A7#");
    for (const char *writer : testsupport::kNumberLocales) {
        for (const char *reader : testsupport::kNumberLocales) {
            SCOPED_TRACE(std::string(writer) + " -> " + reader);
            const std::string key = std::string(writer).substr(0, 2) + std::string(reader).substr(0, 2);
            {
                testsupport::ProcessLocale locale(writer);
                ASSERT_TRUE(locale.ok());
                std::int32_t h = Open("figures");
                ASSERT_EQ(isam::VmxPut(h, key, Record{FieldValue(kFigures)}, isam::kPutWrite), isam::kOk);
                ASSERT_EQ(Close(h), isam::kOk);
            }
            testsupport::ProcessLocale locale(reader);
            ASSERT_TRUE(locale.ok());
            std::int32_t h = Open("figures");
            const ReadResult r = Get(h, 0, isam::kReadKey, key);
            ASSERT_EQ(r.status, isam::kOk);
            EXPECT_EQ(r.record, Record{FieldValue(kFigures)});
            ASSERT_EQ(Close(h), isam::kOk);
        }
    }
    // One text in the archive, the same from every writer.
    const auto rows = Sql(Isd("figures"), "SELECT DISTINCT f1 FROM records");
    EXPECT_EQ(rows, (std::vector<std::vector<std::string>>{{"[1234.5,271.59,-99999999.99,0,22,4.5,999999999.99]"}}));
}

// Archives written before, whose arrays hold seventeen significant digits with a period, read as they did
// under a locale with a decimal comma.
TEST_F(ArchiveTest, ArraysStoredWithSeventeenDigitsReadUnderACommaLocale) {
    Create("older", 4, "A4#");
    std::int32_t h = Open("older");
    ASSERT_EQ(isam::VmxPut(h, "k", Record{FieldValue(std::vector<double>(4))}, isam::kPutWrite), isam::kOk);
    ASSERT_EQ(Close(h), isam::kOk);
    Sql(Isd("older"), "UPDATE records SET f1 = '[0.10000000000000001, 271.58999999999997,-1234.5599999999999,1e+14]'");
    testsupport::ProcessLocale locale("it_IT.UTF-8");
    ASSERT_TRUE(locale.ok());
    h = Open("older");
    const ReadResult r = Get(h, 0, isam::kReadKey, "k");
    ASSERT_EQ(r.status, isam::kOk);
    EXPECT_EQ(r.record, Record{FieldValue(std::vector<double>{0.1, 271.59, -1234.56, 1e14})});
}

}  // namespace
