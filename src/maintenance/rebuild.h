// The index rebuild of the current company year's archives and of the installation's shared ones, and
// the chart of accounts rewritten from a copy of its records.
#pragma once

#include <functional>
#include <string>

namespace maintenance {

// The status a rebuild shows for the result of the archive library's rebuild: 105 (the integrity
// check failed) as 4; every other status as itself.
int RebuildStatus(int libraryStatus);

// The line shown for an archive whose data file is `fileName`, after a rebuild that ended with `status`
// and the status text `text`; `errors` rises by the errors it counts.
std::string RebuildLine(const std::string &fileName, int status, const std::string &text, int &errors);

// The status text of a rebuild that read every record of its archive.
inline const char *const kCompleteRebuildText = "-EOF-,";

// The name of the chart's working archive, a company year's (year & code & this name). A rebuild cut
// short leaves it in the data folder, where a whole-folder backup of that moment takes it in.
inline const char *const kChartWorkArchive = "pcrb";

// Copies the chart of accounts into a working archive of its own and, when every record was copied,
// rewrites the chart from the copy in one posting; the working archive is removed at the end. False
// (the chart as it was) on any failure.
bool RebuildChartByCopy();

// Runs the whole rebuild: the archives of the table in their order, each with a line handed to
// `addLine`, then the chart, the message, the five archives kept open opened again and the log line.
// Returns the number of errors.
int RebuildIndexes(const std::function<void(const std::string &)> &addLine);

}  // namespace maintenance
