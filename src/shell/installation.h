// The installation archives of a new data folder (dataz, civa, cpag, param, parnot, gg, nn), created on
// first start and filled from the data files compiled into the program (data/*.txt, described in
// data/README.md).
#pragma once

#include "isam/vmx.h"

#include <string>
#include <string_view>
#include <vector>

namespace shell {

// One record of a data file: its primary key and its fields in archive order.
struct DataRecord {
    std::string key;
    isam::Record fields;
};

struct DataFile {
    std::vector<DataRecord> records;   // in the order of the file
    std::vector<std::string> errors;   // one per line that does not parse, e.g. "civa.txt:12: ..."
};

// The installation archives, in the order in which they are created.
const std::vector<std::string_view> &InstallationArchiveNames();

// Parses `text` as the data file of the installation archive `archive`. An archive that is created
// empty (gg, nn) accepts no record lines.
DataFile ParseDataFile(std::string_view archive, std::string_view text);

// Reads and parses the embedded data file of `archive`; gg and nn have none and give no records.
DataFile ReadDataFile(std::string_view archive);

// Creates each of the seven installation archives that is missing from `dataPath` (a folder ending
// with '/') and fills it from its data file. An archive that exists is left as it is. The first failure
// is reported through CheckArchiveStatus (creation, open, write, close, with the archive's number) and
// ends the work: nothing more is tried, and every archive this call made is removed again, so that the
// next start builds them all whole. Returns false then (ArchiveStatus holds the failure).
bool CreateInstallationArchives(const std::string &dataPath);

}  // namespace shell
