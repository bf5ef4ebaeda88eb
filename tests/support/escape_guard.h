// Guard of every test program (installed by the shared test main): it makes
// an escape from the sandbox fail the test that made it. After each test it
// fails the test when
//  - a key file of the system's segments appeared at the real root,
//  - a System V segment appeared that no live sandbox's key files key and
//    that this process (or a process it started) created, or that is keyed
//    at the real root,
//  - MNG_ROOT or PATH is left different from the program's start, other than
//    pointing at a live sandbox, or the working directory is left changed.
// It then removes what escaped (the new key files, the unattached segments)
// and restores the variables and the directory, so that one escape does not
// spread.
#pragma once
#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

class EscapeGuard : public ::testing::EmptyTestEventListener
{
  public:
    EscapeGuard();
    void OnTestStart(const ::testing::TestInfo &) override;
    void OnTestEnd(const ::testing::TestInfo &) override;

  private:
    std::set<int> shm_before_;
    std::set<std::string> key_files_at_start_;
    std::optional<std::string> root_at_start_, path_at_start_;
    std::string cwd_at_start_;
};
