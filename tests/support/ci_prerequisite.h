#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace testsupport
{
// CI sets CI=true and installs every prerequisite through the README's install step.
inline bool runningInCi()
{
    const char* v = std::getenv("CI");
    return v != nullptr && std::strcmp(v, "true") == 0;
}
}   // namespace testsupport

// Skips the test when a prerequisite (a program, a registration, a player) is missing; in CI
// the same absence fails it, so a broken install or registration cannot hide as a skip.
#define TW_SKIP_UNLESS_CI(why)                                                                                         \
    switch (0)                                                                                                         \
    case 0:                                                                                                            \
    default:                                                                                                           \
        if (::testsupport::runningInCi())                                                                              \
            GTEST_FAIL() << (why) << " (a missing prerequisite fails when CI=true)";                                   \
        else                                                                                                           \
            GTEST_SKIP() << (why)
