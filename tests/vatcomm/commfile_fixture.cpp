/*
 * Supplies sample input for the communication tests and the means to compare files of fixed
 * 1,900-byte records. A test fills list rows by column header, lays out the expected record from
 * 1-based positions, then compares it with the generated bytes. Positions count Windows-1252
 * bytes, so an accented letter takes one place. Mismatches come back as assertion results that
 * name the record and, where it applies, the position, both counted from 1.
 */
#include "commfile_fixture.h"

#include "core/encoding.h"

namespace vatcommtest {

vatcomm::ScreenData ReferenceScreen() {
    vatcomm::ScreenData d;
    d.text1 = "rssmra80a01h501u";
    d.text2 = "01234567897";
    d.text1xx = "123456";
    d.Text9a = "061234567";
    d.Option1 = true;
    d.Option2 = false;
    d.text3 = "alfa srl";
    d.text10 = "2013";
    return d;
}

vatcomm::ListRow &AddRow(vatcomm::OperationList &list, const std::string &itemText,
                         const std::vector<std::pair<std::string, std::string>> &cells) {
    vatcomm::ListRow &row = list.AppendRow(itemText);
    for (const auto &[header, text] : cells) {
        // A header that is no column fails the test and its cell is skipped, so the remaining
        // cells are still filled.
        const int k = list.CellOf(header);
        EXPECT_GT(k, 0) << header;
        if (k > 0) row.SetCell(k, text);
    }
    return row;
}

std::string ExpectedRecord(const std::vector<std::pair<int, std::string>> &fields) {
    std::string record(1897, ' ');
    for (const auto &[position, text] : fields) {
        const std::string bytes = core::Utf8ToCp1252(text);
        EXPECT_LE(position - 1 + bytes.size(), record.size()) << position;
        record.replace(static_cast<std::size_t>(position - 1), bytes.size(), bytes);
    }
    // Cuts back a text that ran past position 1897, so the closing A, CR and LF keep their places.
    record.resize(1897, ' ');
    return record + "A\r\n";
}

std::string RecordOf(const std::string &file, std::size_t index) {
    return index * 1900 < file.size() ? file.substr(index * 1900, 1900) : "";
}

::testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected) {
    const std::size_t n = std::min(actual.size(), expected.size());
    // Byte index 1900 is reported as record 2, position 1.
    for (std::size_t i = 0; i < n; ++i)
        if (actual[i] != expected[i])
            return ::testing::AssertionFailure()
                   << "first difference in record " << i / 1900 + 1 << " at position " << i % 1900 + 1 << ": \""
                   << actual.substr(i, 30) << "\" instead of \"" << expected.substr(i, 30) << "\"";
    if (actual.size() != expected.size())
        return ::testing::AssertionFailure() << actual.size() << " bytes instead of " << expected.size()
                                             << " (first difference at byte " << n + 1 << ")";
    return ::testing::AssertionSuccess();
}

::testing::AssertionResult WellFramed(const std::string &file) {
    // The length is checked first, so the slice from 1897 below holds exactly three bytes. An
    // empty file passes.
    if (file.size() % 1900 != 0) return ::testing::AssertionFailure() << file.size() << " bytes";
    for (std::size_t r = 0; r < file.size() / 1900; ++r) {
        const std::string record = RecordOf(file, r);
        if (record.substr(1897) != "A\r\n")
            return ::testing::AssertionFailure() << "record " << r + 1 << " does not end with A CR LF";
        if (record.substr(0, 1897).find_first_of("\r\n") != std::string::npos)
            return ::testing::AssertionFailure() << "record " << r + 1 << " holds a CR or LF of its own";
    }
    return ::testing::AssertionSuccess();
}

}  // namespace vatcommtest
