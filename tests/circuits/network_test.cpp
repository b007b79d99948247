#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"
#include "common/circuits/basic_circuits.h"
#include "common/engine/jcModule.h"

// Small networks wired by labels and ordered by the upstream walk, as a module does.
namespace
{
// moduleinput -> gainA (x0.5) -> switch In_0
// moduleinput -> gainB (x2)   -> switch In_1;  switch -> moduleoutput
struct switchedNetwork
{
    rig::network net;
    II_circuit *in, *gainA, *gainB, *sw, *out;

    explicit switchedNetwork(bool d, const char* switchType = "switch_2")
    {
        net.doublePrecision = d;
        juce::ValueTree pa("circuit"), pb("circuit");
        pa.setProperty("m_fGainCoeff", 0.5, nullptr);
        pb.setProperty("m_fGainCoeff", 2.0, nullptr);
        in = net.add("moduleinput");
        gainA = net.add("simplegain", pa);
        gainB = net.add("simplegain", pb);
        sw = net.add(switchType);
        out = net.add("moduleoutput");
        net.label(in, "MODULEINPUT", "in");
        net.label(gainA, "In", "in");
        net.label(gainB, "In", "in");
        net.label(gainA, "Out", "a");
        net.label(gainB, "Out", "b");
        net.label(sw, "In_0", "a");
        net.label(sw, "In_1", "b");
        net.label(sw, "Out", "s");
        net.label(out, "MODULEOUTPUT", "s");
        net.wire();
        net.prepare();
        net.order();
    }

    // Runs a block of constant 1.0 (left) and -1.0 (right) and returns the last frame.
    std::pair<float, float> block(int count = 64, bool mono = false)
    {
        std::vector<float> l(count, 1.0f), r(count, -1.0f);
        net.process(l.data(), r.data(), count, mono);
        return { l.back(), r.back() };
    }
};
} // namespace

TEST(SwitchedNetwork, OnlyTheSelectedBranchIsProcessed)
{
    for (bool d : { false, true })
    {
        SCOPED_TRACE(d ? "double" : "float");
        switchedNetwork s(d);
        EXPECT_TRUE(s.net.contains(s.gainA));
        EXPECT_FALSE(s.net.contains(s.gainB));
        EXPECT_EQ(s.block(), std::make_pair(0.5f, -0.5f));
        // never processed: its output port still holds the value it was created with
        EXPECT_EQ(s.gainB->getOutputPin(0)->value[0], 0.0f);

        // a switch change asks the module to re-order; then the other branch runs
        EXPECT_TRUE(rig::change(*s.sw, "iSwitchIndex", 1));
        s.net.order();
        EXPECT_FALSE(s.net.contains(s.gainA));
        EXPECT_TRUE(s.net.contains(s.gainB));
        EXPECT_EQ(s.block(), std::make_pair(2.0f, -2.0f));
        EXPECT_EQ(s.block(16, true), std::make_pair(2.0f, -1.0f));   // mono writes only the left buffer
    }
}

TEST(SwitchedNetwork, IndexOutsideTheInputsProcessesNoBranchAndIsSilent)
{
    for (int index : { 5, 8, -1, 1000 })
    {
        SCOPED_TRACE(index);
        switchedNetwork s(false, "switch_2");
        rig::change(*s.sw, "iSwitchIndex", index);
        s.net.order();
        EXPECT_FALSE(s.net.contains(s.gainA));
        EXPECT_FALSE(s.net.contains(s.gainB));
        EXPECT_EQ(s.net.table.size(), 3u);   // output, switch, input
        EXPECT_EQ(s.block(), std::make_pair(0.0f, 0.0f));
    }
}

TEST(SwitchedNetwork, ImpedanceIsTheSelectedSources)
{
    // In_1 fed straight by the module input, In_0 by a gain with an open input
    rig::network net;
    auto* in = net.add("moduleinput");
    auto* g = net.add("simplegain");
    auto* sw = net.add("switch_2");
    auto* out = net.add("moduleoutput");
    net.label(in, "MODULEINPUT", "in");
    net.label(g, "Out", "g");
    net.label(sw, "In_0", "g");
    net.label(sw, "In_1", "in");
    net.label(sw, "Out", "s");
    net.label(out, "MODULEOUTPUT", "s");
    net.wire();
    net.prepare();
    EXPECT_TRUE(sw->getOutputPinInfo(0, "outz").isVoid());
    rig::change(*sw, "iSwitchIndex", 1);
    EXPECT_EQ(static_cast<double>(sw->getOutputPinInfo(0, "outz")), 25000.0);
    rig::change(*sw, "iSwitchIndex", 12);   // clamped to the last pin, which is open
    EXPECT_TRUE(sw->getOutputPinInfo(0, "outz").isVoid());
}

TEST(SwitchedNetwork, SmoothSwitchFadesAcrossTheReorder)
{
    switchedNetwork s(false, "switch_2_smooth_digital");
    EXPECT_EQ(s.block(), std::make_pair(0.5f, -0.5f));
    EXPECT_FALSE(rig::change(*s.sw, "iSwitchIndex", 1));

    // block 1: falls to silence within 100 frames and stays silent to its end
    std::vector<float> l(256, 1.0f), r(256, -1.0f);
    s.net.process(l.data(), r.data(), 256, false);
    EXPECT_NEAR(l[49], 0.25f, 0.006f);
    for (int n = 101; n < 256; ++n)
        ASSERT_EQ(l[n], 0.0f) << n;
    EXPECT_FALSE(s.net.contains(s.gainB));

    // the module re-orders before its next block: the new branch fades in
    s.net.order();
    EXPECT_TRUE(s.net.contains(s.gainB));
    std::fill(l.begin(), l.end(), 1.0f);
    std::fill(r.begin(), r.end(), -1.0f);
    s.net.process(l.data(), r.data(), 256, false);
    EXPECT_NEAR(l[49], 1.0f, 0.03f);
    for (int n = 1; n < 256; ++n)
        ASSERT_GE(l[n], l[n - 1]) << n;
    EXPECT_EQ(l[255], 2.0f);
    EXPECT_EQ(r[255], -2.0f);
}

// The fade-out's end is the one place a circuit itself asks its module to re-order.
TEST(SwitchedNetwork, SmoothSwitchAsksItsModuleToReorderAfterTheFadeOut)
{
    registerAllCircuitTypes();
    jcModule module(nullptr, nullptr, juce::ValueTree("module"), {}, {}, 0, 0, false);
    std::unique_ptr<II_circuit> sw(createCircuitFloat("switch_3_smooth_digital", 1, juce::ValueTree("circuit"),
                                                      nullptr, &module));
    ASSERT_NE(sw, nullptr);
    rig::prepare(*sw);
    auto f = sw->getProcessFunction(true);
    module.reorderPending = false;
    rig::change(*sw, "iSwitchIndex", 2);
    for (int n = 0; n < 95; ++n)
        f();
    EXPECT_FALSE(module.reorderPending);
    for (int n = 0; n < 10; ++n)
        f();
    EXPECT_TRUE(module.reorderPending);
    EXPECT_EQ(sw->getSelectedInput(), 2);
}
