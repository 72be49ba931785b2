// The scan of a VAT archive that every report makes: open it, read one index from the start to the first
// failed read, close it. An archive that cannot be opened (its open procedure reports it) adds nothing.
#pragma once

#include "core/archives.h"
#include "core/state.h"

#include <cstdint>
#include <string>

namespace reports {

template <class R, class Take>
void ScanArchive(void (*open)(), void (*close)(), const std::int32_t &handle, int index, Take take) {
    open();
    if (core::State().ArchiveStatus != 0) return;
    R record;
    core::ArchiveBOF(handle, index);
    while (core::ArchiveGet(handle, index, isam::kReadNext, std::string(), record) == 0) take(record);
    close();
}

}  // namespace reports
