// The main of every test program: GoogleTest with the sandbox escape guard,
// which also gives each test a fresh process's module state.
#include <gtest/gtest.h>

#include "tests/support/escape_guard.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new EscapeGuard);
    return RUN_ALL_TESTS();
}
