#include "core/accessdenied.h"

#include <utility>

namespace core {

namespace {
std::string g_accessDeniedFile;
}  // namespace

void NoteAccessDenied(const std::string &file) { g_accessDeniedFile = file; }

std::string TakeAccessDeniedFile() { return std::exchange(g_accessDeniedFile, std::string()); }

}  // namespace core
