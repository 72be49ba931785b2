// The reference screen of the communication, rows added by column header, and records built from a table
// of (position, text) with blanks elsewhere, shared by the tests of the communication file and the work files.
#pragma once

#include "support.h"
#include "vatcomm/operationlist.h"
#include "vatcomm/screendata.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vatcommtest {

// Tax code "rssmra80a01h501u", VAT number "01234567897", ATECO "123456", telephone "061234567", no e-mail,
// "Persona giuridica" "alfa srl", year 2013, ordinary, no intermediary, no declarant.
vatcomm::ScreenData ReferenceScreen();

// Appends a row with its cells named by header.
vatcomm::ListRow &AddRow(vatcomm::OperationList &list, const std::string &itemText,
                         const std::vector<std::pair<std::string, std::string>> &cells);

// A record of 1,900 bytes: the texts (UTF-8, written in Windows-1252) at their positions, blanks elsewhere,
// "A", CR, LF at the end.
std::string ExpectedRecord(const std::vector<std::pair<int, std::string>> &fields);

// Record `index` (from 0) of a file.
std::string RecordOf(const std::string &file, std::size_t index);

// Fails at the first byte where the two files differ, naming the record and the position.
::testing::AssertionResult SameBytes(const std::string &actual, const std::string &expected);

// A whole number of 1,900-byte records, each ending "A", CR, LF, with no other CR or LF.
::testing::AssertionResult WellFramed(const std::string &file);

}  // namespace vatcommtest
