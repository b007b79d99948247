/*
 * Checks how a circuit type becomes a registration record and how the registry then creates
 * circuits and answers version queries from it. A describe function fills four strings,
 * makeCircuitRegistration turns them into search text and a category list, and add files the
 * record under its type name. The registry is one shared instance for the whole test program, so
 * tests that need the probe's record call registerProbeOnce first and then run in any order.
 */
#include <gtest/gtest.h>
#include "tests/circuits/probe_circuit.h"

namespace
{
void describeProbe(juce::String& keywords, juce::String& categories, juce::String& description, juce::String& version)
{
    keywords = "probe test";
    categories = "Misc\nTest tools";
    description = "A probe.";
    version = "201231";
}

// The guard keeps a second call from adding the name again, which would be refused and would put
// it among the refused names before the clash test runs.
void registerProbeOnce()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    circuitRegistry::instance().add(makeCircuitRegistration("registry_probe", &createCircuitOf<probe_circuit<float>>,
                                                            &createCircuitOf<probe_circuit<double>>, &describeProbe));
}
} // namespace

TEST(CircuitRegistration, RecordFromDescription)
{
    const auto r = makeCircuitRegistration("registry_probe", nullptr, nullptr, &describeProbe);
    EXPECT_EQ(r.searchText, "registry_probe probe test");
    EXPECT_EQ(r.categories, juce::StringArray({ "Misc", "Test tools" }));
    EXPECT_EQ(r.description, "A probe.");
    EXPECT_EQ(r.version, "201231");

    struct row { const char* text; juce::StringArray expected; };
    // No category text falls back to "Test". "\r\n" counts as one break, and a trailing newline
    // yields an empty last category, so "A\nB\n" gives three.
    const row rows[] = {
        { "", { "Test" } },
        { "A\r\nB", { "A", "B" } },
        { "A\nB\n", { "A", "B", "" } },
    };
    for (const auto& rw : rows)
    {
        // Static storage lets the lambda below use the string without a capture; a capturing
        // lambda would not convert to a plain function pointer.
        static juce::String text;
        text = rw.text;
        const auto rec = makeCircuitRegistration("x", nullptr, nullptr,
            [](juce::String&, juce::String& c, juce::String&, juce::String&) { c = text; });
        EXPECT_EQ(rec.categories, rw.expected) << rw.text;
    }
}

TEST(CircuitRegistration, CreatesByExactNameInBothPrecisions)
{
    registerProbeOnce();
    std::unique_ptr<II_circuit> f(createCircuitFloat("registry_probe", 3, juce::ValueTree("circuit"), nullptr, nullptr));
    std::unique_ptr<II_circuit> d(createCircuitDouble("registry_probe", 4, juce::ValueTree("circuit"), nullptr, nullptr));
    ASSERT_NE(f, nullptr);
    ASSERT_NE(d, nullptr);
    EXPECT_FALSE(f->doublePrecision);
    EXPECT_TRUE(d->doublePrecision);
    EXPECT_EQ(d->getId(), 4);
    EXPECT_EQ(d->getTypeName(), "registry_probe");

    // Creation compares case and returns null for a miss, while the version query ignores case and
    // answers "000000" for an unknown name.
    EXPECT_EQ(createCircuitFloat("Registry_Probe", 1, juce::ValueTree("circuit"), nullptr, nullptr), nullptr);
    EXPECT_EQ(getCircuitVersion("Registry_Probe"), "201231");
    EXPECT_EQ(getCircuitVersion("no such circuit"), "000000");
}

// A second record of a registered name is refused: creation keeps finding the first
// record's creators and version, and the name is kept where the tests see the clash.
TEST(CircuitRegistration, ASecondRecordOfARegisteredNameIsRefused)
{
    registerProbeOnce();
    auto& registry = circuitRegistry::instance();
    const auto before = registry.getRecords().size();
    // The clashing record has null creators and another version, so had it replaced the first,
    // both the version and the creation below would show it.
    auto clash =
        makeCircuitRegistration("registry_probe", nullptr, nullptr,
                                [](juce::String&, juce::String&, juce::String&, juce::String& v) { v = "991231"; });
    EXPECT_FALSE(registry.add(clash));
    EXPECT_EQ(registry.getRecords().size(), before);
    EXPECT_TRUE(registry.getRefusedNames().contains("registry_probe"));
    EXPECT_EQ(getCircuitVersion("registry_probe"), "201231");
    std::unique_ptr<II_circuit> f(
        createCircuitFloat("registry_probe", 1, juce::ValueTree("circuit"), nullptr, nullptr));
    EXPECT_NE(f, nullptr);
}
