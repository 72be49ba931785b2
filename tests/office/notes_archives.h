// The notes parameters record as the installation supplies it and as it is stored, read and written through
// handles of the test's own.
#pragma once

#include "core/archives.h"

#include <gtest/gtest.h>

inline void PutNotesParameters(const core::NotesParamRecord &r) {
    std::int32_t h = 0;
    ASSERT_EQ(core::ArchiveOpen(core::ArchivePath("parnot"), h), 0);
    ASSERT_EQ(core::ArchivePut(h, "1", r, isam::kPutWrite), 0);
    core::ArchiveClose(h);
}

inline core::NotesParamRecord StoredNotesParameters() {
    std::int32_t h = 0;
    core::NotesParamRecord r;
    EXPECT_EQ(core::ArchiveOpen(core::ArchivePath("parnot"), h), 0);
    EXPECT_EQ(core::ArchiveGet(h, 0, isam::kReadKey, "1", r), 0);
    core::ArchiveClose(h);
    return r;
}
