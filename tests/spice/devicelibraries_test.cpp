/*
 * Checks the diode table, the cached taper curves and the tube and opamp library through their
 * lookups. Diodes are found by key or index, curves by a type number, and library entries by a
 * name plus a form, "dc" or "pz". The tests reach this data through free or static functions and
 * compare pointers, exact lines and numbers, so a changed table entry shows up here before it
 * alters a deck.
 */
#include <gtest/gtest.h>
#include "common/spice/devicelibraries.h"
#include <thread>

TEST(DiodeModels, LookupByKeyIgnoresCaseAndNeverByDisplayName)
{
    const auto* d = findDiodeModel("1n4007");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->key, "1N4007");
    EXPECT_EQ(findDiodeModel("1N4148"), nullptr);
    EXPECT_EQ(findDiodeModel(""), nullptr);
    // Compares pointers, so both lookups must reach the same table entry. Valid indexes run from 0
    // to 3, and an index on either side gives null.
    EXPECT_EQ(findDiodeModel("redled1"), getDiodeModel(1));
    EXPECT_EQ(getDiodeModel(4), nullptr);
    EXPECT_EQ(getDiodeModel(-1), nullptr);
    EXPECT_EQ(getDiodeModel(3)->modelLine, ".model D D");
}

TEST(DiodeModels, SimulatorLineKeepsEveryNumberAndDropsWords)
{
    EXPECT_EQ(simulatorDiodeModelLine(*findDiodeModel("1N914")),
              ".model 1N914 \tD(Is=2.52n Rs=.568 N=1.752 Cjo=4p M=.4 tt=20n Iave=200m Vpk=75)");
    // the table itself keeps the full line
    EXPECT_TRUE(findDiodeModel("1N914")->modelLine.endsWith("mfg=OnSemi type=silicon)"));
    // Starts at 1 because entry 0 is the 1N914, whose line loses its mfg and type words. The other
    // lines hold only numbers and must come back unchanged.
    for (int i = 1; i < getDiodeModelCount(); ++i)
        EXPECT_EQ(simulatorDiodeModelLine(*getDiodeModel(i)), getDiodeModel(i)->modelLine);
}

TEST(TaperCache, CurveValuesAtAndBetweenTheirPoints)
{
    struct row
    {
        int type;
        double x;
        double y;
    };
    // The three rows of type 10 fit 0.3^(2*(1-x)): 0.09, 0.3 and 1, so that curve does not start
    // at zero. Types 9 and 24 mirror each other here, as 1 - 0.625 = 0.375. For type 4 a straight
    // line from 0 to 0.3 would give 0.15 at 0.25; the spline bends it down to 0.1125.
    const row rows[] = {
        { 1, 0.25, 0.25 },
        { 1, 0.5, 0.5 },
        { 10, 0.5, 0.3 },
        { 10, 0.0, 0.09 },
        { 10, 1.0, 1.0 },
        { 13, 0.5, 0.15 },
        { 15, 1.0, 1.0 },
        { 25, 0.5, 0.3 },
        { 25, 0.0, 1.0 },
        { 31, 0.65, 1.0 },
        { 31, 1.0, 1.0 },
        { 19, 0.0, 1.0 },
        { 19, 1.0, 0.0 },
        { 16, 0.1, 0.01 },
        { 4, 0.5, 0.3 },
        { 4, 0.25, 0.1125 },   // between knots: the natural spline through the three points
        { 9, 0.375, 0.018750000000000003 },
        { 24, 0.625, 0.018750000000000003 },
        { 35, 0.3, 0.3 },
    };
    for (const auto& r : rows)
        EXPECT_NEAR(taperCache::evaluate(r.type, r.x), r.y, 1e-9) << "type " << r.type << " at " << r.x;
}

TEST(TaperCache, TypeZeroIsLinearAndTypesOutsideTheSlotsAreClamped)
{
    // Equal addresses show that get() hands out one stored curve per slot. Numbers below 1 land on
    // slot 1 and numbers above 39 on slot 39.
    EXPECT_EQ(&taperCache::get(0), &taperCache::get(1));
    EXPECT_EQ(&taperCache::get(40), &taperCache::get(39));
    EXPECT_EQ(&taperCache::get(255), &taperCache::get(39));
    EXPECT_EQ(&taperCache::get(-3), &taperCache::get(1));
    EXPECT_NEAR(taperCache::evaluate(200, 0.3), 0.3, 1e-12);
}

TEST(TaperCache, ExponentialTypesHaveFortyEightPoints)
{
    EXPECT_EQ(taperCache::get(10).getCount(), 48);
    EXPECT_EQ(taperCache::get(30).getCount(), 48);
    EXPECT_EQ(taperCache::get(2).getCount(), 5);
}

TEST(TaperCache, ResultsAreClampedToTheUnitRange)
{
    for (double x : { -0.5, 1.5, 2.0 })
    {
        const double y = taperCache::evaluate(16, x);
        EXPECT_GE(y, 0.0);
        EXPECT_LE(y, 1.0);
    }
    // NaN fails every comparison, so a plain range check would let it through; the result must
    // still be a number.
    EXPECT_EQ(taperCache::evaluate(16, std::nan("")), 0.0);
}

TEST(TaperCache, ReadByManyThreadsAtOnce)
{
    // every thread sees the finished curves
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and the vector never
    // reallocates under them. Threads 6 and 7 read types 10 and 11 again, alongside threads 0 and
    // 1.
    std::vector<double> results(8);
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([t, &results] {
            double sum = 0;
            for (int i = 0; i < 1000; ++i)
                sum += taperCache::evaluate(10 + (t % 6), 0.5);
            results[(size_t) t] = sum / 1000;
        });
    // The results may be read only after the joins, and destroying a thread that is still joinable
    // would end the program.
    for (auto& th : threads)
        th.join();
    const double expected[] = { 0.3, 0.25, 0.2, 0.15, 0.1, 0.05 };
    for (int t = 0; t < 8; ++t)
        EXPECT_NEAR(results[(size_t) t], expected[t % 6], 1e-9);
}

TEST(TubeModelLibrary, BuiltOnceWithEveryModelInBothForms)
{
    tubeModelLibrary::build();
    // The second call must add nothing, or the size below would double.
    tubeModelLibrary::build();
    ASSERT_EQ(tubeModelLibrary::size(), 42);
    EXPECT_EQ(tubeModelLibrary::getEntry(42), nullptr);
    juce::StringArray names;
    for (int i = 0; i < tubeModelLibrary::size(); ++i)
        names.addIfNotAlreadyThere(tubeModelLibrary::getEntry(i)->name.toLowerCase());
    // 21 names in two forms make the 42 entries. Names are lowered first because their spelling
    // may differ in case.
    EXPECT_EQ(names.size(), 21);
    for (const auto& n : names)
    {
        EXPECT_NE(tubeModelLibrary::find(n, "dc"), nullptr) << n;
        EXPECT_NE(tubeModelLibrary::find(n, "pz"), nullptr) << n;
    }
}

TEST(TubeModelLibrary, LookupsByNameBaseNameAndProperty)
{
    const auto* el34 = tubeModelLibrary::findByBaseName("EL34");
    ASSERT_NE(el34, nullptr);
    EXPECT_EQ(el34->name, "el34_dm");
    EXPECT_EQ(el34->form, "pz");
    EXPECT_TRUE(tubeModelLibrary::descriptionOf("lm308").startsWith("Classic opamp used in many devices"));
    EXPECT_TRUE(tubeModelLibrary::descriptionOf("lm308").endsWith("It has a very low slew rate."));
    EXPECT_EQ(tubeModelLibrary::descriptionOf("nonesuch"), "");
    const auto* mz = tubeModelLibrary::find("12AX7A_MZ", "pz");
    ASSERT_NE(mz, nullptr);
    EXPECT_EQ(mz->name, "12AX7A_mz");
    EXPECT_EQ(tubeModelLibrary::baseNameOf("el84_dm"), "EL84");
    EXPECT_EQ(tubeModelLibrary::baseNameOf("jcm4558"), "jcm4558");
    EXPECT_EQ(tubeModelLibrary::baseNameOf("nonesuch"), "");
    EXPECT_EQ(tubeModelLibrary::getProperty("jcm4558", "SLEWRATE", -1), 2200000.0);
    EXPECT_EQ(tubeModelLibrary::getProperty("ideal_opamp", "slewrate", -1), -1.0);
    EXPECT_EQ(tubeModelLibrary::getProperty("lf347", "AOL", -1), 200000.0);
    // Both forms are merged into one set. A later value replaces the earlier one but keeps its
    // place, so AOL stays first.
    const auto props = tubeModelLibrary::collectProperties("lm741");
    EXPECT_EQ(props["AOL"], "300000");   // the small-signal entry comes later and wins
    EXPECT_EQ(props.getAllKeys().joinIntoString(","), "AOL,slewrate,GBW");
}

TEST(TubeModelLibrary, EntriesKeepTheirExactLines)
{
    const auto* ax7 = tubeModelLibrary::find("12AX7A_DM", "dc");
    ASSERT_NE(ax7, nullptr);
    EXPECT_EQ(ax7->ports.joinIntoString(","), "A,G,K");
    EXPECT_EQ(ax7->lines[0], "Bca\tca  0\tV=45+V(A,K)+95.43*V(G,K)");
    const auto* au7 = tubeModelLibrary::find("12AU7A_DM", "pz");
    ASSERT_NE(au7, nullptr);
    EXPECT_EQ(au7->lines.size(), 5);   // empty lines are kept
    // The base name belongs to an entry, not to a name: the two forms of one tube can carry
    // different ones.
    EXPECT_EQ(tubeModelLibrary::find("6l6gc_dm", "pz")->baseName, "6L6GC");
    EXPECT_EQ(tubeModelLibrary::find("6l6gc_dm", "dc")->baseName, "6l6gc_dm");
}
