/*
 * Holds one file name between the call that notes a refusal and the call that takes it; a later
 * note replaces an earlier one.
 */
#include "core/accessdenied.h"

#include "platform/seams.h"

#include <utility>

namespace core {

namespace {
std::string g_accessDeniedFile;
platform::Remembered g_forgotten("core::NoteAccessDenied", [] { g_accessDeniedFile.clear(); });
}  // namespace

void NoteAccessDenied(const std::string &file) { g_accessDeniedFile = file; }

// The exchange empties the name as it returns it, so a second take yields "".
std::string TakeAccessDeniedFile() { return std::exchange(g_accessDeniedFile, std::string()); }

}  // namespace core
