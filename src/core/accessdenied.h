// The file whose access rights refused this user at the last open or creation of an archive (status
// isam::kAccessDenied), kept for the report of that refusal.
#pragma once

#include <string>

namespace core {

void NoteAccessDenied(const std::string &file);
// The file noted, forgotten once taken; empty when none was noted.
std::string TakeAccessDeniedFile();

}  // namespace core
