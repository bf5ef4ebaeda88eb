// The main of every test program: GoogleTest with the sandbox escape guard,
// which also gives each test a fresh process's module state.
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

#include "tests/support/escape_guard.h"

int main(int argc, char **argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    // No program a test runs may write into the real home directory: every
    // one inherits a throw-away HOME (a sandbox gives its own).
    std::string home = (std::filesystem::temp_directory_path() / "mng-test-home-XXXXXX").string();
    if (mkdtemp(home.data()) != nullptr) {
        setenv("HOME", home.c_str(), 1);
    }
    ::testing::UnitTest::GetInstance()->listeners().Append(new EscapeGuard);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
    return rc;
}
