// Test entry for tests without windows: GoogleTest with the check that every test leaves nothing behind.
#include "leftovers.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    ::testing::InitGoogleTest(&argc, argv);
    testsupport::InstallLeftoverCheck();
    return RUN_ALL_TESTS();
}
