// The windows of the accounting reports, for the program's start-up.
#pragma once

namespace reports {

// Registers the windows of the accounting reports with their captions.
void RegisterReportForms();

}  // namespace reports
