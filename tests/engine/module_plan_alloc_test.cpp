// The module's block plan rebuilt on the audio thread allocates nothing.
#include <gtest/gtest.h>
#include <cmath>
#include "tests/modules/plan_fixture.h"
#include "tests/support/alloc_counter.h"

// A reorder asked for between blocks is planned at the start of the next one, on the audio
// thread: a plan with block rows in a graph (fan-out, a late read, a side input and output,
// feeders of rows without a block form) is built and run without an allocation.
TEST(ModulePlanAudioThread, RebuildingAGraphPlanAllocatesNothing)
{
    sideMixerCircuit::registerType();
    moduleFixture f;
    f.meta("uuid", "Graph").network(planGraphNetwork());
    planGraphModule m(nullptr, f.makeFolderArchive(), {}, {}, "uuid", 0, 1, false);
    m.prepare(true, true, true, false);
    ASSERT_FALSE(m.isPermanentlyDisabled());
    for (int channels : { 1, 2 })
        for (int n : { 64, 300 })
        {
            engineBufferSet x;
            x.resize(n);
            auto fillIn = [&] {
                for (int i = 0; i < n; ++i)
                    x.left.data[i] = x.right.data[i] = 0.5f * std::sin(0.01f * (float) i);
            };
            fillIn();
            m.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
            fillIn();
            m.reorderPending = true;
            long allocations = 0;
            {
                allocCounter::scope counter;
                m.process(&x, nullptr, nullptr, nullptr, nullptr, n, channels, true);
                allocations = counter.allocations();
            }
            EXPECT_EQ(allocations, 0) << channels << " " << n;
            EXPECT_FALSE(m.reorderPending) << channels << " " << n;
            EXPECT_EQ(m.graphSteps(channels - 1), 5) << channels << " " << n;
        }
}
