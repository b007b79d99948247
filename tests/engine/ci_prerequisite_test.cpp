/*
 * Runs the skip-or-fail macro under several values of the CI environment variable and catches the
 * result it reports, so that an expected skip or failure does not become this test's own. Each
 * case changes the variable only for its own scope.
 */
#include "tests/support/ci_prerequisite.h"

#include <gtest/gtest-spi.h>

#include <optional>
#include <string>

// A missing prerequisite skips on a developer's machine and fails in CI.
namespace
{
// A skip or fatal failure in GoogleTest returns from the function it occurs in, so the macro gets
// a function of its own and the test's loop goes on.
void missingPrerequisite()
{
    TW_SKIP_UNLESS_CI("the widget program is not installed");
}

struct ciCase
{
    std::optional<std::string> value;
    testing::TestPartResult::Type expected;
};

class ciValue
{
public:
    explicit ciValue(const std::optional<std::string>& v)
    {
        // Copied before setenv can overwrite the text behind the pointer. It stays empty when CI
        // was unset, so the destructor can tell that from an empty value.
        if (const char* old = std::getenv("CI"))
            saved = old;
        if (v)
            setenv("CI", v->c_str(), 1);
        else
            unsetenv("CI");
    }
    ~ciValue()
    {
        if (saved)
            setenv("CI", saved->c_str(), 1);
        else
            unsetenv("CI");
    }

private:
    std::optional<std::string> saved;
};
}   // namespace

TEST(CiPrerequisite, AMissingPrerequisiteSkipsOnlyOutsideCi)
{
    const ciCase cases[] = {
        { std::nullopt, testing::TestPartResult::kSkip },
        { std::string("false"), testing::TestPartResult::kSkip },
        { std::string("true"), testing::TestPartResult::kFatalFailure },
    };
    for (const auto& c : cases)
    {
        testing::TestPartResultArray results;
        {
            const ciValue env(c.value);
            // The inner scope must close before the assertions below, or their failures would be
            // captured too.
            const testing::ScopedFakeTestPartResultReporter capture(
                testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            missingPrerequisite();
        }
        ASSERT_EQ(results.size(), 1) << c.value.value_or("(unset)");
        EXPECT_EQ(results.GetTestPartResult(0).type(), c.expected) << c.value.value_or("(unset)");
        EXPECT_NE(std::string(results.GetTestPartResult(0).message()).find("widget program"), std::string::npos);
    }
}
