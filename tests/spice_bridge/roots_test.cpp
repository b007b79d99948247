/*
 * Feeds selectRoots hand-made root lists and compares the result exactly, order included;
 * countStorageNodePairs gets a small netlist. The expected lists run outward from the origin and
 * hold the upper member alone for each conjugate pair. The second argument caps the number of
 * entries, so a pair uses up one place, not two.
 */
#include "common/spice/bridge/spiceanalyses.h"
#include <gtest/gtest.h>

using cplx = std::complex<double>;

TEST(SpiceRoots, ConjugatePairsOnceRealRootsPerMultiplicity)
{
    const std::vector<cplx> listed {
        { -5000, 8660 }, { -5000, -8660 }, { -100, 0 }, { -100, 0 }, { -3, -4 }, { -3, 4 }
    };
    // Distances from the origin are 5, 100, 100 and about 10000, so the far pair moves from first
    // to last. The repeated real root keeps both entries.
    const std::vector<cplx> expected { { -3, 4 }, { -100, 0 }, { -100, 0 }, { -5000, 8660 } };
    EXPECT_EQ(selectRoots(listed, 10), expected);
}

TEST(SpiceRoots, NearestRootsKeptWhenTheListStartsFarOut)
{
    // The simulator's lists for a diode clipper: the junctions' roots first, the audio
    // band last. Three storage node pairs allow three roots: those nearest the origin.
    const std::vector<cplx> poles {
        { -4.7769e11, 0 }, { -4.40019e11, 0 }, { -51142.4, 0 }, { -2743.74, 0 }, { -106.462, 0 }
    };
    const std::vector<cplx> zeros { { -4.7769e11, 0 }, { -4.40019e11, 0 }, { -563064, 0 }, { -249.21, 0 }, { 0, 0 } };
    EXPECT_EQ(selectRoots(poles, 3), (std::vector<cplx> { { -106.462, 0 }, { -2743.74, 0 }, { -51142.4, 0 } }));
    EXPECT_EQ(selectRoots(zeros, 3), (std::vector<cplx> { { 0, 0 }, { -249.21, 0 }, { -563064, 0 } }));

    // A pair is judged by its distance, whichever member the list gives first.
    const std::vector<cplx> mixed { { -1e9, 0 }, { -300, -400 }, { -300, 400 }, { -2e3, 0 } };
    // The pair lies at distance 500 and takes one of the two places, so -2000 still fits and -1e9
    // goes.
    EXPECT_EQ(selectRoots(mixed, 2), (std::vector<cplx> { { -300, 400 }, { -2e3, 0 } }));
}

TEST(SpiceRoots, DropsHugeAndNearlyRealRoots)
{
    const std::vector<cplx> listed { { -2e15, 0 },  { -1, 2e15 }, { -1, -2e15 }, { -7, 5e-6 },
                                     { -7, -5e-6 }, { -8, 2e-5 }, { -8, -2e-5 }, { 1e15, 0 } };
    // A magnitude of 2e15 is dropped, 1e15 is kept. The pair with imaginary part 5e-6 vanishes
    // entirely instead of becoming a real root.
    const std::vector<cplx> expected { { -8, 2e-5 }, { 1e15, 0 } };
    EXPECT_EQ(selectRoots(listed, 10), expected);
}

TEST(SpiceRoots, LoneLowerRootStandsForItsPairAndCapApplies)
{
    EXPECT_EQ(selectRoots({ { -1, -2 } }, 5), (std::vector<cplx> { { -1, 2 } }));
    EXPECT_EQ(selectRoots({ { -1, 0 }, { -2, 0 }, { -3, 0 } }, 2), (std::vector<cplx> { { -1, 0 }, { -2, 0 } }));
    EXPECT_TRUE(selectRoots({ { -1, 0 } }, 0).empty());
}

TEST(SpiceRoots, StorageNodePairsCountEachPairOnce)
{
    // c2 and d1 repeat a pair with its nodes swapped; counting the source too would add (ina,0)
    // and give 4.
    const std::vector<std::string> cards {
        "vin ina 0 dc 0 ac 1", "c1 a 0 1u",         "c2 0 a 2u", "l1 a b 1m",
        "d1 b a dmod",         "c.x1.c3 x1.n 0 1n", "r1 a b 1k", ".model dmod d",
    };
    EXPECT_EQ(countStorageNodePairs(cards), 3);   // (a,0), (a,b), (x1.n,0)
}
