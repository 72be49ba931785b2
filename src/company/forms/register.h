// The windows of companies and accounting years, for the program entry.
#pragma once

namespace company {

// Registers SCELTA, REGDATI, PASS, PASSW, APRIAZ, APANNO, Parges, PROGRES and NUMERAZ with their
// captions, and shows the progress of the company rules' long archive operations in the main window.
void RegisterCompanyForms();

}  // namespace company
