/*
 * Pins down the exact lists selectRoots returns for small hand-made inputs, and the number of
 * distinct node pairs countStorageNodePairs finds in a netlist.
 */
#include "common/spice/bridge/spiceanalyses.h"
#include <gtest/gtest.h>

using cplx = std::complex<double>;

TEST(SpiceRoots, ConjugatePairsOnceRealRootsPerMultiplicity)
{
    const std::vector<cplx> listed { { -5000, 8660 }, { -5000, -8660 }, { -100, 0 }, { -100, 0 }, { -3, -4 }, { -3, 4 } };
    // The pair at -3 is listed lower member first, yet its entry is the upper one.
    const std::vector<cplx> expected { { -5000, 8660 }, { -100, 0 }, { -100, 0 }, { -3, 4 } };
    EXPECT_EQ(selectRoots(listed, 10), expected);
}

TEST(SpiceRoots, DropsHugeAndNearlyRealRoots)
{
    const std::vector<cplx> listed { { -2e15, 0 }, { -1, 2e15 }, { -1, -2e15 }, { -7, 5e-6 }, { -7, -5e-6 }, { -8, 2e-5 }, { -8, -2e-5 }, { 1e15, 0 } };
    const std::vector<cplx> expected { { -8, 2e-5 }, { 1e15, 0 } };
    EXPECT_EQ(selectRoots(listed, 10), expected);
}

TEST(SpiceRoots, LoneLowerRootStandsForItsPairAndCapApplies)
{
    // A root without its conjugate is moved to the upper half plane, not dropped.
    EXPECT_EQ(selectRoots({ { -1, -2 } }, 5), (std::vector<cplx> { { -1, 2 } }));
    EXPECT_EQ(selectRoots({ { -1, 0 }, { -2, 0 }, { -3, 0 } }, 2), (std::vector<cplx> { { -1, 0 }, { -2, 0 } }));
    EXPECT_TRUE(selectRoots({ { -1, 0 } }, 0).empty());
}

TEST(SpiceRoots, StorageNodePairsCountEachPairOnce)
{
    // The dotted name c.x1.c3 still counts as a storage element; r1 and d1 bring no new node pair.
    const std::vector<std::string> cards {
        "vin ina 0 dc 0 ac 1", "c1 a 0 1u", "c2 0 a 2u", "l1 a b 1m", "d1 b a dmod", "c.x1.c3 x1.n 0 1n", "r1 a b 1k", ".model dmod d",
    };
    EXPECT_EQ(countStorageNodePairs(cards), 3);   // (a,0), (a,b), (x1.n,0)
}
