/*
 * Checks how a clone list names, numbers, limits and reorders its entries, using points that carry
 * little more than a path. The tests build fresh managers, so positions start at 0. The rule
 * behind them is that an entry's index equals its place in the list, after adding and moving
 * alike.
 */
#include "belvotrix/fitting/morphmanager.h"

#include <gtest/gtest.h>

namespace
{
qevTQ::MorphPoint<float> point(const std::string& path)
{
    qevTQ::MorphPoint<float> p;
    p.path = path;
    return p;
}

std::string order(const qevTQ::MorphCloneManager<float>& m)
{
    std::string s;
    for (const auto& e : m.entries)
        s += e.name;
    return s;
}
}   // namespace

TEST(MorphCloneManager, NamesEntriesFromTheirFiles)
{
    struct Case
    {
        const char* path;
        const char* name;
    };
    // The fallback name ends in the zero-based position: "/x/a.t" is added third and becomes
    // clone_2. A one-letter stem alone does not cause it, as "/A.tq" yields "A" in the move test.
    const Case cases[] = { { "/clones/Lead.tq", "Lead" },
                           { "C:\\clones\\ab.tq", "ab" },
                           { "/x/a.t", "clone_2" },
                           { "/clones/", "clone_3" },
                           { "Crunch.sc", "Crunch" } };
    qevTQ::MorphCloneManager<float> m;
    uint32_t i = 0;
    for (const auto& c : cases)
    {
        EXPECT_EQ(m.addClone(point(c.path)), i);
        EXPECT_EQ(m.entries.back().name, c.name);
        EXPECT_EQ(m.entries.back().index, int32_t(i));
        ++i;
    }
    auto named = point("/clones/Other.tq");
    named.name = "Kept";
    m.addClone(named);
    EXPECT_EQ(m.entries.back().name, "Kept");
}

TEST(MorphCloneManager, RefusesEmptyPathsAndAnEleventhClone)
{
    qevTQ::MorphCloneManager<float> m;
    // A refused point takes no slot, so the first add in the loop below still returns 0.
    EXPECT_EQ(m.addClone(point("")), qevTQ::MorphCloneManager<float>::refused);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m.addClone(point("/c/" + std::to_string(i) + "x.tq")), uint32_t(i));
    EXPECT_EQ(m.addClone(point("/c/more.tq")), qevTQ::MorphCloneManager<float>::refused);
    EXPECT_EQ(m.size(), 10u);
    m.clear();
    EXPECT_EQ(m.size(), 0u);
}

TEST(MorphCloneManager, MovesKeepTheOrderOfTheOthers)
{
    struct Case
    {
        uint64_t from, to;
        bool ok;
        const char* result;
    };
    // The target is the final position: moving 0 to 2 takes A out, leaving BC, then puts it at
    // place 2. A position past the end changes nothing.
    const Case cases[] = { { 0, 2, true, "BCA" },
                           { 2, 0, true, "CAB" },
                           { 1, 1, true, "ABC" },
                           { 10, 0, false, "ABC" },
                           { 0, 5, false, "ABC" } };
    for (const auto& c : cases)
    {
        qevTQ::MorphCloneManager<float> m;
        for (const char* n : { "/A.tq", "/B.tq", "/C.tq" })
            m.addClone(point(n));
        EXPECT_EQ(m.moveClone(c.from, c.to), c.ok);
        EXPECT_EQ(order(m), c.result);
        for (size_t i = 0; i < m.size(); ++i)
            EXPECT_EQ(m.entries[i].index, int32_t(i));
    }
}
