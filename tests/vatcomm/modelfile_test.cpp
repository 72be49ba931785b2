// Reading the communication file as the print of the model reads it: byte positions, blank-filled
// short lines, line ends, record A.
#include "vatcomm/modelfile.h"

#include "commfile_builder.h"
#include "support.h"

#include <gtest/gtest.h>

namespace {

using testsupport::CommRecord;

// Positions count from 1. Four bytes from position 5 of a six-byte line give "EF" and two blanks,
// so a caller gets the full length even from a line that ends early.
TEST(CommunicationFile, FieldsArePositionsOfBytesAndBlanksPastTheEnd) {
    EXPECT_EQ(vatcomm::RecordField("ABCDEF", 2, 3), "BCD");
    EXPECT_EQ(vatcomm::RecordField("ABCDEF", 5, 4), "EF  ");
    EXPECT_EQ(vatcomm::RecordField("ABC", 10, 2), "  ");
    EXPECT_EQ(vatcomm::RecordField("\xe8" "AB", 1, 2), "\xe8" "A");   // one byte for "è" in Windows-1252
}

TEST(CommunicationFile, RecordAHasItsMarksAt16And530) {
    const std::string good = testsupport::RecordA().line();
    EXPECT_TRUE(vatcomm::IsCommunicationHeader(good));
    // 532 bytes is the least that works, because the three characters of the second mark fill
    // bytes 530 to 532.
    EXPECT_TRUE(vatcomm::IsCommunicationHeader(good.substr(0, 532)));
    struct Case { std::string line; const char *why; };
    const Case cases[] = {
        {good.substr(0, 531), "shorter than 532"},
        {CommRecord(good).at(16, "NSP01").line(), "no NSP00"},
        {CommRecord(good).at(530, "F11").line(), "no F10"},
        {"", "empty"},
    };
    for (const Case &c : cases) EXPECT_FALSE(vatcomm::IsCommunicationHeader(c.line)) << c.why;
}

TEST(CommunicationFile, LinesEndAtCrLfAndTheLastNeedsNoLineEnd) {
    testsupport::TempDir dir;
    const std::string path = dir.file("x.spe");
    // A lone LF ends a line as CR LF does, and an empty line is handed over as a line, so a caller
    // must not take an empty string for the end of the file.
    testsupport::WriteCommFile(path, {"first\r\n", "second\n", "\r\n", "last"});
    vatcomm::CommunicationFileReader file(path);
    ASSERT_TRUE(file.IsOpen());
    std::string line;
    std::vector<std::string> lines;
    while (file.ReadLine(line)) lines.push_back(line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first", "second", "", "last"}));
    // Reading on past the end keeps giving false.
    EXPECT_FALSE(file.ReadLine(line));

    testsupport::WriteCommFile(path, {});
    vatcomm::CommunicationFileReader empty(path);
    // A file of 0 bytes has no line at all, not one empty line.
    EXPECT_FALSE(empty.ReadLine(line));
    EXPECT_FALSE(vatcomm::CommunicationFileReader(dir.file("missing.spe")).IsOpen());
}

}  // namespace
