/*
 * Builds a small network around a C program circuit and compares the last frame of its output
 * before compilation, after it, after a refused or failed one, and with no compiler present. Each
 * test makes a programModule, which writes the source to a temporary archive folder and wires the
 * circuit between module input and output. Compilation is a separate step through
 * compileCircuitProgram, and block() then shows which program, if any, is in effect. The compiler
 * pointer and the captured messages are shared by the tests, so each test clears the messages
 * first and the one that removes the compiler puts it back.
 */
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/builtinprograms.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/circuiteditor/tccbinding.h"
#include "common/circuiteditor/tcclibrary.h"
#include "common/circuits/circuitRegistry.h"
#include "tests/circuits/circuit_rig.h"
#include "tests/support/alloc_counter.h"
#include "tests/support/attention_capture.h"
#include "tests/support/c_gain_program.h"
#include "tests/support/temp_folder.h"
#include <gtest/gtest.h>
#include <cmath>

namespace
{
// A module's network moduleinput -> c_program -> moduleoutput over a fixture archive
// holding "program.c".
struct programModule
{
    explicit programModule(const juce::String& source, bool doublePrecision)
    {
        // The source is on disk before the archive is opened over its folder, and the circuit is
        // created only once there is an archive to hand it.
        folder = makeTestFolder("tw_cprogram_");
        folder.getChildFile("program.c").replaceWithText(source);
        archive = std::make_unique<jSimpleArchiveDirectory>(folder.getFullPathName());
        net.doublePrecision = doublePrecision;
        auto* in = net.add("moduleinput");
        juce::ValueTree p("circuit");
        p.setProperty("m_cProgramName", "program.c", nullptr);
        registerAllCircuitTypes();
        // This circuit needs its property tree and the archive, which net.add is not given, so it
        // comes from the factory for the chosen precision and is moved into the network's list,
        // which then owns it.
        net.circuits.push_back(std::unique_ptr<II_circuit>(
            doublePrecision ? createCircuitDouble("c_program", 2, p, archive.get(), nullptr)
                            : createCircuitFloat("c_program", 2, p, archive.get(), nullptr)));
        program = net.circuits.back().get();
        auto* out = net.add("moduleoutput");
        // Equal labels join pins: "a" connects the module input to In, "b" connects Out to the
        // module output.
        net.label(in, "MODULEINPUT", "a");
        net.label(program, "In", "a");
        net.label(program, "Out", "b");
        net.label(out, "MODULEOUTPUT", "b");
        net.wire();
        net.prepare();
        net.order();
    }
    ~programModule() { folder.deleteRecursively(); }

    // One block of 0.8 left, -0.4 right; the last frame.
    std::pair<float, float> block(bool mono = false)
    {
        // process() works in place: the vectors go in as the input and hold the output afterwards,
        // so back() is output frame 31.
        std::vector<float> l(32, 0.8f), r(32, -0.4f);
        net.process(l.data(), r.data(), 32, mono);
        return { l.back(), r.back() };
    }

    // Members are destroyed in reverse order, so the network and its circuits go before the
    // archive whose raw pointer the program circuit was given. Keep the archive declared above the
    // network.
    juce::File folder;
    std::unique_ptr<jSimpleArchiveDirectory> archive;
    rig::network net;
    II_circuit* program = nullptr;
};
}   // namespace

TEST(CProgramCircuit, PassesItsInputUntilCompiledThenPlaysTheProgram)
{
    for (bool d : { false, true })
    {
        SCOPED_TRACE(d ? "double" : "float");
        testAttention::clear();
        programModule m(halfGainProgram, d);
        ASSERT_NE(m.program, nullptr);
        EXPECT_EQ(m.program->getTypeName(), "c_program");
        // Creating and preparing compiled nothing.
        EXPECT_EQ(m.block(), std::make_pair(0.8f, -0.4f));
        EXPECT_TRUE(m.program->getParameterInternalName(0).isVoid());

        EXPECT_EQ(compileCircuitProgram(*m.program), "Compilation successful!");
        // Exact comparison works because halving a float changes only its exponent: 0.8f * 0.5 is
        // 0.4f to the last bit. The same holds for the quarter gain below, 0.8f * 0.25 = 0.2f.
        EXPECT_EQ(m.block(), std::make_pair(0.4f, -0.2f));
        EXPECT_EQ(m.block(true).first, 0.4f);
        EXPECT_EQ(m.program->getParameterInternalName(0).toString(), "fGain");

        // The published parameter is set like any circuit parameter; NaN is refused.
        EXPECT_FALSE(rig::change(*m.program, "fGain", 0.25));
        EXPECT_EQ(m.block(), std::make_pair(0.2f, -0.1f));
        // The gain of 0.25 set before must survive the NaN, so the next block repeats the same
        // values.
        rig::change(*m.program, "fGain", std::numeric_limits<double>::quiet_NaN());
        EXPECT_EQ(m.block(), std::make_pair(0.2f, -0.1f));
        EXPECT_TRUE(testAttention::messages().isEmpty());
    }
}

TEST(CProgramCircuit, PlayingAndChangingTheProgramAllocateNothing)
{
    testAttention::clear();
    programModule m(halfGainProgram, true);
    ASSERT_EQ(compileCircuitProgram(*m.program), "Compilation successful!");
    // Buffers, circuit lookups and the parameter name are made before counting starts, so the
    // count covers only the processing and the parameter change.
    std::vector<float> l(256, 0.5f), r(256, 0.5f);
    auto* moduleIn = m.net.find("moduleinput");
    auto* moduleOut = m.net.find("moduleoutput");
    const juce::String gainName("fGain");
    // The network's frames as the module runs them (the rig's own lookups allocate).
    const auto run = [&](bool mono) {
        moduleIn->setStreamPointers(l.data(), r.data());   // the streams advance per frame
        moduleOut->setStreamPointers(l.data(), r.data());
        // Each frame passes through the whole table, from its last entry to its first, before the
        // next frame starts.
        for (int n = 0; n < 256; ++n)
            for (auto it = m.net.table.rbegin(); it != m.net.table.rend(); ++it)
                (mono ? (*it)->monoProcess : (*it)->stereoProcess)();
    };
    // Declared outside the counting scope so that the check itself, which may allocate, runs after
    // counting has ended.
    long allocations = 0;
    {
        allocCounter::scope counting;
        run(false);
        m.program->parameterChanged(gainName, 2.0);
        run(true);
        allocations = counting.allocations();
    }
    EXPECT_EQ(allocations, 0);
    // The second run reads what the first one wrote: 0.5 * 0.5 = 0.25 with the initial gain, then
    // 0.25 * 2.0 = 0.5.
    EXPECT_EQ(l.back(), 2.0f * 0.5f * 0.5f);
}

TEST(CProgramCircuit, ARefusedProgramNeverPlays)
{
    // The third entry makes the start-up name an int instead of a function. In the fourth, eight
    // letters fill an array of eight, so C stores no terminating zero after them.
    const juce::String refused[] = {
        juce::String(halfGainProgram).replace("void stop(void) { }", ""),   // a required symbol missing
        juce::String("#include \"/etc/hostname\"\n") + halfGainProgram,     // an include outside the archive
        juce::String(halfGainProgram)
            .replace("static double gain = 0.5;", "int initProgram = 5; static double gain = 0.5;"),
        juce::String(halfGainProgram)
            .replace("const char g_pcAllIntParameters[] = \"\";",
                     "const char g_pcAllIntParameters[8] = \"abcdefgh\";\n"
                     "const char g_after[8] = \"zzzzzzz\";"),   // unterminated list
        juce::String(),                                         // no source
    };
    for (const auto& source : refused)
    {
        SCOPED_TRACE(source.substring(0, 60));
        testAttention::clear();
        programModule m(source, true);
        EXPECT_TRUE(compileCircuitProgram(*m.program).startsWith("Compilation failed!"));
        EXPECT_EQ(m.block(), std::make_pair(0.8f, -0.4f));
        EXPECT_TRUE(m.program->getParameterInternalName(0).isVoid());
    }
}

TEST(CProgramCircuit, AFailedRecompileKeepsThePlayingProgram)
{
    testAttention::clear();
    programModule m(halfGainProgram, true);
    ASSERT_EQ(compileCircuitProgram(*m.program), "Compilation successful!");
    // The archive reads from the folder, so the next compilation sees this text in place of the
    // program that is playing.
    m.folder.getChildFile("program.c").replaceWithText("this is not C");
    EXPECT_TRUE(compileCircuitProgram(*m.program).startsWith("Compilation failed!"));
    EXPECT_EQ(m.block(), std::make_pair(0.4f, -0.2f));
}

TEST(CProgramCircuit, WithoutACompilerTheInputPasses)
{
    // The pointer is global to the process and must be put back. Only non-fatal checks stand
    // before the restore, since a fatal one would return early and leave later tests without a
    // compiler.
    const auto* linked = getTccLibrary();
    setTccLibrary(nullptr);
    testAttention::clear();
    {
        programModule m(halfGainProgram, true);
        EXPECT_EQ(compileCircuitProgram(*m.program), "Compilation failed!");
        EXPECT_EQ(m.block(), std::make_pair(0.8f, -0.4f));
    }
    setTccLibrary(linked);
}

// The soft clipper the built-in module ships: 0.5 g x / (1 + |g x|) with g = 1 + 29 drive,
// a drive outside 0..1 held at the nearer end.
TEST(CProgramCircuit, TheShippedSoftClipperFollowsItsCurve)
{
    testAttention::clear();
    programModule m(softClipProgram, true);
    ASSERT_EQ(compileCircuitProgram(*m.program), "Compilation successful!");
    // With drive 0, g is 1 and 0.8 gives 0.4 / 1.8 = 0.222; with drive 4, held at 1, g is 30 and
    // 0.8 gives 12 / 25 = 0.48.
    const auto curve = [](double drive, double x) {
        const double g = 1.0 + 29.0 * juce::jlimit(0.0, 1.0, drive);
        return 0.5 * g * x / (1.0 + std::abs(g * x));
    };
    for (double drive : { 0.0, 0.25, 0.5, 1.0, 4.0, -1.0 })
    {
        SCOPED_TRACE(drive);
        rig::change(*m.program, "fDrive", drive);
        const auto [left, right] = m.block();
        EXPECT_NEAR(left, curve(drive, 0.8), 1e-6);
        EXPECT_NEAR(right, curve(drive, -0.4), 1e-6);
        // |g x| / (1 + |g x|) stays below 1 for any finite input, so the output never reaches 0.5.
        EXPECT_LT(std::abs(left), 0.5f);
    }
}
