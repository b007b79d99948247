/*
 * Checks the module input and output circuits, which carry samples between stream buffers and
 * circuit pins under a decibel gain, in float and in double. Most tests follow one path: the rig
 * makes a circuit and prepares it, the test sets the stream pointers, then calls the function the
 * circuit returned, one call per frame. Those calls advance the pointers, so a buffer is read
 * again only after the pointers are set again. The per-sample results also serve as the reference
 * for the block functions, which must match them bit for bit. The last tests cover parameter
 * handling, pin lookup and impedance.
 */
#include <gtest/gtest.h>
#include "tests/circuits/circuit_rig.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>
#include <xmmintrin.h>

namespace
{
// False selects the float circuit and true the double one; tests loop over both because the same
// results are expected from each.
const bool precisions[] = { false, true };

const char* precisionName(bool d) { return d ? "double" : "float"; }
} // namespace

// The rows pin the law gain = exp(dB / 8.656). So 8.656 dB gives e, and -6 dB gives exp(-0.69316)
// = 0.499993, where the usual 10^(dB / 20) would give 0.501187. The input circuit is checked from
// stream to pin and the output circuit from pin to stream.
TEST(ModuleIO, GainFollowsTheDecibelLawInBothDirections)
{
    struct row { double db; double gain; };
    const row rows[] = {
        { 0.0, 1.0 },
        { 8.656, std::exp(1.0) },
        { -8.656, std::exp(-1.0) },
        { -6.0, 0.4999931836720916 },
        { jdb::lowestFloat, 0.0 },
    };
    for (bool d : precisions)
        for (const auto& r : rows)
        {
            SCOPED_TRACE(juce::String(precisionName(d)) + " dB " + juce::String(r.db));
            juce::ValueTree p("circuit");
            p.setProperty("fCircuitGainAdjustDB", r.db, nullptr);
            // A ValueTree is a handle to shared data, so each circuit gets its own copy and
            // neither can alter the other's parameters.
            auto in = rig::make("moduleinput", d, p.createCopy());
            auto out = rig::make("moduleoutput", d, p.createCopy());
            rig::prepare(*in);
            rig::prepare(*out);

            float stream[2] = { 1.0f, -0.5f }, right[2] = { 0.25f, 0.0f };
            // The circuit works on these local arrays directly, so they have to stay alive until
            // the process call is done.
            in->setStreamPointers(stream, right);
            in->getProcessFunction(false)();
            // The tolerance is relative to the gain. In the row with gain 0 it shrinks to 0, so
            // even this check accepts nothing but zero there.
            EXPECT_NEAR(rig::out(*in).value[0], r.gain, 1e-6 * r.gain);
            EXPECT_NEAR(rig::out(*in).value[1], 0.25 * r.gain, 1e-6 * r.gain);

            rig::source src;
            src.feed(*out, "MODULEOUTPUT");
            src.set(-1.0f, 0.5f);
            // The 9.0 is a marker no row's result comes near, so a sample that was not written
            // shows up as a failure.
            float ol[1] = { 9.0f }, orr[1] = { 9.0f };
            out->setStreamPointers(ol, orr);
            out->getProcessFunction(false)();
            EXPECT_NEAR(ol[0], -r.gain, 1e-6 * r.gain);
            EXPECT_NEAR(orr[0], 0.5 * r.gain, 1e-6 * r.gain);
            if (r.gain == 0.0)
            {
                EXPECT_EQ(rig::out(*in).value[0], 0.0f);   // exact silence
                EXPECT_EQ(ol[0], 0.0f);
            }
        }
}

TEST(ModuleIO, TransformationOfTheGainParameterApplies)
{
    for (bool d : precisions)
    {
        auto in = rig::make("moduleinput", d);
        // The transformation is applied to the stored value before the decibel law: 4.328 * 2 =
        // 8.656 dB, which is a gain of e. Both the expression and the value are in place before
        // prepare, since no parameterChanged call follows to announce them.
        in->setTransformation("fCircuitGainAdjustDB", "x * 2", false);
        in->storeParameter("fCircuitGainAdjustDB", 4.328, true);
        rig::prepare(*in);
        float l = 1.0f;
        // A mono input reads the left stream only, so one sample and a null right pointer are
        // enough.
        in->setStreamPointers(&l, nullptr);
        in->getProcessFunction(true)();
        EXPECT_NEAR(rig::out(*in).value[0], std::exp(1.0), 1e-5) << precisionName(d);
    }
}

TEST(ModuleIO, MonoAndStereoMoveTheRightBuffers)
{
    for (bool d : precisions)
    {
        SCOPED_TRACE(precisionName(d));
        // No gain is set, so the default of 0 dB applies. That is a gain of exactly 1, which is
        // why the samples below are compared with EXPECT_EQ and no tolerance.
        auto in = rig::make("moduleinput secondary", d);
        auto out = rig::make("moduleoutput secondary", d);
        rig::prepare(*in);
        rig::prepare(*out);
        rig::source src;
        src.feed(*out, "MODULEOUTPUT");

        // mono input: one value to both channels, left pointer advances
        float left[3] = { 0.1f, 0.2f, 0.3f }, right[3] = { 7.0f, 7.0f, 7.0f };
        in->setStreamPointers(left, right);
        auto mono = in->getProcessFunction(true);
        for (float expected : left)
        {
            mono();
            EXPECT_EQ(rig::out(*in).value[0], expected);
            EXPECT_EQ(rig::out(*in).value[1], expected);
        }

        // stereo input: both buffers advance
        in->setStreamPointers(left, right);
        // The three mono calls left the left pointer at the end of its buffer, so the pointers
        // were set back to the start before this pass.
        auto stereo = in->getProcessFunction(false);
        stereo();
        stereo();
        // After two stereo frames the pins hold the second sample of each buffer, left[1] = 0.2
        // and right[1] = 7.0. A stalled left pointer would still show 0.1.
        EXPECT_EQ(rig::out(*in).value[0], 0.2f);
        EXPECT_EQ(rig::out(*in).value[1], 7.0f);

        // mono output: only the left buffer is written
        float ol[2] = { 9.0f, 9.0f }, orr[2] = { 9.0f, 9.0f };
        out->setStreamPointers(ol, orr);
        auto monoOut = out->getProcessFunction(true);
        // The two channels get opposite signs, so a mono output that took the right channel, or a
        // mix of both, would not give the expected 0.5 and 0.25.
        src.set(0.5f, -0.5f);
        monoOut();
        src.set(0.25f, -0.25f);
        monoOut();
        EXPECT_EQ(ol[0], 0.5f);
        EXPECT_EQ(ol[1], 0.25f);
        EXPECT_EQ(orr[0], 9.0f);
        EXPECT_EQ(orr[1], 9.0f);
    }
}

// Nothing is fed to the input pin here. The buffers start at 1.0, so a zero proves that the
// circuit wrote silence and did not just skip the sample; the second call shows that the pointers
// advance as well.
TEST(ModuleIO, OutputWithOpenInputWritesZeros)
{
    auto out = rig::make("moduleoutput", false);
    rig::prepare(*out);
    float l[2] = { 1.0f, 1.0f }, r[2] = { 1.0f, 1.0f };
    out->setStreamPointers(l, r);
    out->getProcessFunction(false)();
    out->getProcessFunction(false)();
    EXPECT_EQ(l[0], 0.0f);
    EXPECT_EQ(l[1], 0.0f);
    EXPECT_EQ(r[1], 0.0f);
}

// Input and output share the block buffers: each output sample overwrites the sample
// the input read in the same frame.
TEST(ModuleIO, BlockPassesInPlaceFromInputToOutput)
{
    for (bool d : precisions)
    {
        rig::network net;
        net.doublePrecision = d;
        juce::ValueTree pin("circuit"), pout("circuit");
        // The two gains cancel: exp(-1) on the way in and exp(1) on the way out. The product is 1
        // only up to rounding, hence the small tolerance in the comparison.
        pin.setProperty("fCircuitGainAdjustDB", -8.656, nullptr);
        pout.setProperty("fCircuitGainAdjustDB", 8.656, nullptr);
        auto* in = net.add("moduleinput", pin);
        auto* out = net.add("moduleoutput", pout);
        net.label(in, "MODULEINPUT", "n1");
        net.label(out, "MODULEOUTPUT", "n1");
        // Labels only name the connections. They are wired first, then the circuits are prepared,
        // then the processing order is built, and only after that can a block run.
        net.wire();
        net.prepare();
        net.order();

        float l[64], r[64];
        for (int i = 0; i < 64; ++i)
        {
            l[i] = std::sin(0.1f * i);
            r[i] = -0.5f * l[i];
        }
        // The block is processed in place and overwrites l and r, so the comparison needs copies
        // taken beforehand.
        float l0[64], r0[64];
        std::copy(l, l + 64, l0);
        std::copy(r, r + 64, r0);
        net.process(l, r, 64, false);
        for (int i = 0; i < 64; ++i)
        {
            EXPECT_NEAR(l[i], l0[i], 1e-6f) << i;
            EXPECT_NEAR(r[i], r0[i], 1e-6f) << i;
        }
    }
}

// The thread's flush modes: none (the plug-in's own), and subnormals flushed and read as zero (a
// host's choice), restored after.
template <typename F>
void inEachFlushMode(F&& f)
{
    // The control register belongs to the thread, so a changed mode would leak into later tests
    // unless the old value is put back.
    const unsigned int before = _mm_getcsr();
    for (unsigned int mode : { 0u, 0x8040u })
    {
        SCOPED_TRACE(mode == 0 ? "subnormals kept" : "subnormals flushed");
        // Bits 0x8000 (flush results to zero) and 0x0040 (read subnormals as zero) are cleared
        // first and then set as the mode asks. The rounding mode and exception masks stay as they
        // were.
        _mm_setcsr((before & ~0x8040u) | mode);
        f();
    }
    // A failed ASSERT inside f returns from that lambda only, so control still comes back here and
    // the register is restored.
    _mm_setcsr(before);
}

// A block through the module's input or output is the per-sample calls' samples, bit for bit,
// on either copy of the block code: lengths around the vectors' widths and longer, mono and stereo,
// from other buffers or in place (where a unity gain is no product), edge inputs, gains that
// overflow the largest, in either flush mode.
TEST(ModuleIO, BlocksScaleAsThePerSampleCallsOnEitherCopy)
{
    // Lengths 1 to 35 give short blocks with and without leftover samples after whole vectors; 63,
    // 64 and 65 do the same around a longer length.
    std::vector<int> counts;
    for (int count = 1; count <= 35; ++count)
        counts.push_back(count);
    for (int count : { 63, 64, 65, 256, 4096 })
        counts.push_back(count);
    // The buffers are sized from the last entry, so the list has to end with its largest length,
    // now 4096.
    const int longest = counts.back();
    std::vector<float> left(longest), right(longest), wantLeft(longest), wantRight(longest), gotLeft(longest),
        gotRight(longest);
    rig::onEachCopy([&] {
        inEachFlushMode([&] {
            for (bool d : precisions)
                for (bool input : { true, false })
                    for (double db : { -8.656, 0.0, 8.656 })
                        for (bool mono : { true, false })
                            for (bool inPlace : { false, true })
                                for (int count : counts)
                                {
                                    SCOPED_TRACE(juce::String(input ? "input " : "output ") + precisionName(d) + " "
                                                 + juce::String(db) + (mono ? " mono " : " stereo ")
                                                 + (inPlace ? "in place " : "") + juce::String(count));
                                    juce::ValueTree p("circuit");
                                    p.setProperty("fCircuitGainAdjustDB", db, nullptr);
                                    auto c = rig::make(input ? "moduleinput" : "moduleoutput", d, p);
                                    rig::prepare(*c);
                                    rig::source src;
                                    if (! input)
                                        src.feed(*c, "MODULEOUTPUT");
                                    for (int i = 0; i < count; ++i)
                                    {
                                        left[i] = rig::edgeSample(i, 0);
                                        right[i] = rig::edgeSample(i, 1);
                                        // In mono the right buffer should stay untouched. Both the
                                        // expected and the actual buffer carry 9.0 there, so a
                                        // stray write fails the comparison.
                                        wantRight[i] = 9.0f;   // mono output writes the left stream only
                                    }
                                    const auto f = c->getProcessFunction(mono);
                                    // the per-sample calls: the input's frames from the streams, the
                                    // output's into them
                                    if (input)
                                    {
                                        c->setStreamPointers(left.data(), right.data());
                                        for (int i = 0; i < count; ++i)
                                        {
                                            const float* v = rig::step(f, *c);
                                            wantLeft[i] = v[0];
                                            // The mono input does put a value on the second pin
                                            // channel, but the mono block call gets no right
                                            // buffer, so the expected sample is the untouched
                                            // marker.
                                            wantRight[i] = mono ? 9.0f : v[1];
                                        }
                                    }
                                    else
                                    {
                                        c->setStreamPointers(wantLeft.data(), wantRight.data());
                                        for (int i = 0; i < count; ++i)
                                        {
                                            src.set(left[i], right[i]);
                                            f();
                                        }
                                    }
                                    // This must come before the in-place copy further down, which
                                    // puts the stereo input over the marker.
                                    std::fill(gotRight.begin(), gotRight.end(), 9.0f);
                                    const auto block = c->getBlockFunction(mono);
                                    ASSERT_TRUE(block.isValid());
                                    // in place: the streams are the block, which holds the input first
                                    float* streamLeft =
                                        inPlace ? gotLeft.data() : (input ? left.data() : gotLeft.data());
                                    float* streamRight =
                                        inPlace ? gotRight.data() : (input ? right.data() : gotRight.data());
                                    // Stream and block swap roles with the direction. An input
                                    // reads the streams and writes the block; an output reads the
                                    // block and writes the streams. In either case, and in place
                                    // too, the result lands in gotLeft and gotRight.
                                    float* blockLeft =
                                        inPlace ? gotLeft.data() : (input ? gotLeft.data() : left.data());
                                    float* blockRight =
                                        inPlace ? gotRight.data() : (input ? gotRight.data() : right.data());
                                    if (inPlace)
                                    {
                                        std::copy(left.begin(), left.begin() + count, gotLeft.begin());
                                        if (! mono)
                                            std::copy(right.begin(), right.begin() + count, gotRight.begin());
                                    }
                                    // The per-sample calls moved the circuit's stream pointers, so
                                    // they are set anew before the block runs.
                                    c->setStreamPointers(streamLeft, streamRight);
                                    block(blockLeft, mono ? nullptr : blockRight, count);
                                    for (int i = 0; i < count; ++i)
                                    {
                                        // Bits are compared because == would take -0 and +0 as
                                        // equal and would reject a NaN even against itself.
                                        ASSERT_TRUE(rig::sameBits(gotLeft[i], wantLeft[i]))
                                            << i << ": " << gotLeft[i] << " " << wantLeft[i];
                                        ASSERT_TRUE(rig::sameBits(gotRight[i], wantRight[i]))
                                            << i << ": " << gotRight[i] << " " << wantRight[i];
                                    }
                                }
        });
    });
}

// A signalling NaN through a unity gain in place stays as it came, where the per-sample product
// quiets it; the module's output flush, (x + 0.1) - 0.1, quiets both to the same bits.
TEST(ModuleIO, ASignallingNaNInPlaceAtUnityGainFlushesAsTheProduct)
{
    // In all three the exponent bits are set, the top mantissa bit is clear and the rest of the
    // mantissa is not zero, which makes a signalling NaN. They are the smallest payload, a
    // negative one and the largest payload. Quieting sets the top mantissa bit, so 0x7f800001
    // becomes 0x7fc00001.
    const juce::uint32 patterns[] = { 0x7f800001u, 0xffa00042u, 0x7fbfffffu };
    // The bits are copied as they are; a cast from the integer would convert its numeric value and
    // give an ordinary large number.
    auto asFloat = [](juce::uint32 u) {
        float f;
        std::memcpy(&f, &u, sizeof f);
        return f;
    };
    auto flushed = [](float x) {
        // The volatile forces the sum to be stored and read back, so the compiler cannot simplify
        // (x + 0.1) - 0.1 to x and drop the operations that quiet the NaN.
        volatile float t = x + 0.1f;
        return t - 0.1f;
    };
    rig::onEachCopy([&] {
        for (bool d : precisions)
            for (bool input : { true, false })
            {
                SCOPED_TRACE(juce::String(input ? "input " : "output ") + precisionName(d));
                auto c = rig::make(input ? "moduleinput" : "moduleoutput", d);
                rig::prepare(*c);
                rig::source src;
                if (! input)
                    src.feed(*c, "MODULEOUTPUT");
                const auto f = c->getProcessFunction(true);
                for (juce::uint32 u : patterns)
                {
                    const float x = asFloat(u);
                    float want = 9.0f;
                    if (input)
                    {
                        float stream = x;
                        c->setStreamPointers(&stream, nullptr);
                        want = rig::step(f, *c)[0];
                    }
                    else
                    {
                        c->setStreamPointers(&want, nullptr);
                        src.set(x, x);
                        f();
                    }
                    // The same array is both stream and block, which makes the call in place, and
                    // the default gain of 0 dB makes it a unity gain.
                    float got[3] = { x, x, x };
                    c->setStreamPointers(got, nullptr);
                    c->getBlockFunction(true)(got, nullptr, 3);
                    for (float g : got)
                    {
                        EXPECT_TRUE(rig::sameBits(g, x)) << std::hex << u;
                        // The raw bits of g and want may differ, since want went through a
                        // product. They have to agree only after the flush.
                        EXPECT_TRUE(rig::sameBits(flushed(g), flushed(want))) << std::hex << u;
                    }
                }
            }
    });
}

TEST(ModuleIO, ParameterChangesReadTheStoredValue)
{
    for (bool d : precisions)
    {
        SCOPED_TRACE(precisionName(d));
        auto in = rig::make("moduleinput", d);
        rig::prepare(*in);
        float l[3] = { 1.0f, 1.0f, 1.0f };
        in->setStreamPointers(l, nullptr);
        // The function is fetched once, before any change, and used to the end, so a new gain has
        // to reach a function already handed out.
        auto f = in->getProcessFunction(true);

        in->storeParameter("fCircuitGainAdjustDB", 8.656, true);
        // The first name merely begins with the parameter's name, so matching by prefix would
        // wrongly take up the stored 8.656 dB. Storing the value does not change the running gain
        // by itself either.
        EXPECT_FALSE(in->parameterChanged("fCircuitGainAdjustDB_other", 0.0));
        EXPECT_FALSE(in->parameterChanged("<meta>", "outz"));
        f();
        EXPECT_EQ(rig::out(*in).value[0], 1.0f);   // other names change nothing

        // the name is matched ignoring case; the stored value counts, not the one passed
        EXPECT_FALSE(in->parameterChanged("fcircuitgainadjustdb", 0.0));
        // The call passed 0.0, which would have kept the gain at 1. The result e can come only
        // from the stored 8.656.
        f();
        EXPECT_NEAR(rig::out(*in).value[0], std::exp(1.0), 1e-5);
    }
}

TEST(ModuleIO, DeclaredDefaultKeepsAnExistingValue)
{
    juce::ValueTree p("circuit");
    p.setProperty("fCircuitGainAdjustDB", 3.0, nullptr);
    auto in = rig::make("moduleinput", false, p);
    auto fresh = rig::make("moduleoutput", true);
    EXPECT_EQ(static_cast<double>(in->getParameter("fCircuitGainAdjustDB")), 3.0);
    // The default is held as a double, not as an integer or an empty value, so code that checks
    // the type sees the same kind as for a value set by hand.
    EXPECT_TRUE(fresh->getParameter("fCircuitGainAdjustDB").isDouble());
    EXPECT_EQ(static_cast<double>(fresh->getParameter("fCircuitGainAdjustDB")), 0.0);
}

TEST(ModuleIO, PinsAndImpedance)
{
    const char* inputs[] = { "moduleinput", "moduleinput secondary", "moduleinput third",
                             "moduleinput fourth", "moduleinput fifth", "moduleinput chaininput" };
    for (const char* type : inputs)
    {
        auto c = rig::make(type, true);
        ASSERT_NE(c, nullptr) << type;
        // A pin name is found only on its own side: index 0 among the outputs here, and -1 among
        // the inputs. The output circuits below mirror this.
        EXPECT_EQ(c->indexOfOutputPin("MODULEINPUT"), 0) << type;
        EXPECT_EQ(c->indexOfInputPin("MODULEINPUT"), -1) << type;
        EXPECT_EQ(static_cast<double>(c->getOutputPinInfo(0, "OUTZ")), 25000.0) << type;
    }
    for (const char* type : { "moduleoutput", "moduleoutput secondary" })
    {
        auto c = rig::make(type, false);
        ASSERT_NE(c, nullptr) << type;
        EXPECT_EQ(c->indexOfInputPin("MODULEOUTPUT"), 0) << type;
        EXPECT_EQ(c->indexOfOutputPin("MODULEOUTPUT"), -1) << type;
        EXPECT_TRUE(c->isStandardDigital());
    }
}
