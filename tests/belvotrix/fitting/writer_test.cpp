/*
 * Checks that a clone written to bytes or to a model file comes back the same, and that damaged
 * bytes are refused. The small helpers turn a payload into a string and back, so a test can
 * compare, cut or overwrite the data between the two steps. The model file test goes further: it
 * loads the written file into a second model and compares the sound of both, sample by sample.
 */
#include "common/clones/clonemodelwriter.h"
#include "common/clones/memstream.h"
#include "common/clones/model/whmodel.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"

#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>

namespace
{
std::string bytesOf(const qevTQ::ClonePayload<float>& p)
{
    std::ostringstream out(std::ios::binary);
    qevTQ::writeClonePayload(out, p);
    return out.str();
}

bool readBytes(const std::string& bytes, qevTQ::ClonePayload<float>& p, std::string* error = nullptr)
{
    qevTQ::imemstream in(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    qevTQ::IMorphingComponent<float> morph;
    return qevTQ::readClonePayload(in, p, 48000.0f, morph, error);
}

std::string fixtureBytes(const clonefixture::Payload& p)
{
    const auto b = clonefixture::payload(p);
    return std::string(b.begin(), b.end());
}

float guitar(int i)
{
    // The envelope restarts every 0.5 s, or 24000 samples, like a repeated pluck. The 4800 samples
    // played below span 0.1 s, so they stay within the first one, where the envelope falls from 1
    // to about 0.74.
    const double t = i / 48000.0;
    return float(0.3 * std::exp(-3 * std::fmod(t, 0.5))
                 * (std::sin(2 * M_PI * 110 * t) + 0.5 * std::sin(2 * M_PI * 220 * t)));
}
}   // namespace

TEST(CloneModelWriter, RewritesWhatItReadsByteForByte)
{
    for (int morphPoints : { 0, 3 })
    {
        clonefixture::Payload f;
        f.morphPoints = morphPoints;
        f.storedModelType = 16;
        qevTQ::ClonePayload<float> first;
        ASSERT_TRUE(readBytes(fixtureBytes(f), first));
        // The reader fades the last taps of every stored kernel out; kernels that already end
        // in silence (as fitted kernels do) come back unchanged.
        auto kernel = [](float scale) {
            // Taps 48 to 63 stay zero, which gives the reader's fade only silence to work on. With
            // a kernel that still sounds at its end, each read would alter the taps and the byte
            // comparison below would fail.
            std::vector<float> k(64, 0.0f);
            for (size_t i = 0; i < 48; ++i)
                k[i] = scale * float(std::exp(-double(i) / 9.0));
            return k;
        };
        first.settings.eqMatchTaps = kernel(0.7f);
        for (auto& m : first.morphPoints)
            m.state.preDistTaps = m.state.postDistTaps = m.state.postDistMinusCabTaps = m.state.eqTaps = kernel(0.5f);
        const std::string written = bytesOf(first);
        qevTQ::ClonePayload<float> second;
        std::string error;
        ASSERT_TRUE(readBytes(written, second, &error)) << error;
        // Equal bytes alone would not reveal a field that the writer leaves out, as both outputs
        // would lack it. The comparisons with the first payload below cover that.
        EXPECT_EQ(bytesOf(second), written);
        // Every field of the read payload came back.
        EXPECT_EQ(second.modelVersion, 16);
        EXPECT_EQ(second.modelType, 16);
        EXPECT_EQ(second.morphPoints.size(), size_t(morphPoints));
        EXPECT_EQ(second.settings.preDistTarget.size(), first.settings.preDistTarget.size());
        EXPECT_EQ(second.settings.eqMatchTaps, first.settings.eqMatchTaps);
        EXPECT_EQ(second.settings.sag, first.settings.sag);
        EXPECT_EQ(second.settings.distortionSettings.distortionDrive,
                  first.settings.distortionSettings.distortionDrive);
        EXPECT_EQ(second.settings.transferCurve.curve, first.settings.transferCurve.curve);
        EXPECT_EQ(second.settings.snapshotGainDb, first.settings.snapshotGainDb);
        for (int i = 0; i < morphPoints; ++i)
        {
            EXPECT_EQ(second.morphPoints[size_t(i)].name, first.morphPoints[size_t(i)].name);
            EXPECT_EQ(second.morphPoints[size_t(i)].state.postDistTaps,
                      first.morphPoints[size_t(i)].state.postDistTaps);
        }
    }
}

TEST(CloneModelWriter, PlainCloneEndsItsModelBlockWithAnEmptyMorphList)
{
    qevTQ::ClonePayload<float> p;
    p.settings.tone.toneVersion = 2;
    const std::string b = bytesOf(p);
    // The morph-point count follows the morph switch; both end the model block at a fixed
    // place for an empty model: nine empty lists and scalars before it.
    qevTQ::ClonePayload<float> back;
    ASSERT_TRUE(readBytes(b, back));
    EXPECT_TRUE(back.morphPoints.empty());
    EXPECT_FALSE(back.morphEnabled);
    // The test sets no model version, yet the data opens with 16: the value comes from the
    // payload's defaults or the writer.
    EXPECT_EQ(uint8_t(b[0]), 16);
}

TEST(CloneModelWriter, DamagedDataIsRefused)
{
    clonefixture::Payload f;
    f.morphPoints = 2;
    qevTQ::ClonePayload<float> p;
    ASSERT_TRUE(readBytes(fixtureBytes(f), p));
    const std::string good = bytesOf(p);
    // Cut anywhere: the read fails and never throws out.
    for (size_t cut = 0; cut < good.size(); cut += 37)
    {
        qevTQ::ClonePayload<float> q;
        EXPECT_FALSE(readBytes(good.substr(0, cut), q)) << cut;
    }
    // A count far larger than the data: refused before anything is allocated.
    std::string huge = good;
    const uint64_t claim = uint64_t(1) << 40;
    // Overwrites the 8-byte count that follows the first four bytes with 2^40. The offset is tied
    // to the stored layout, so a field added ahead of the count must move it too.
    std::memcpy(huge.data() + 4, &claim, 8);
    qevTQ::ClonePayload<float> q;
    std::string error;
    EXPECT_FALSE(readBytes(huge, q, &error));
    // Requires the message to mention the count, which tells this refusal apart from a read that
    // merely ran out of data.
    EXPECT_NE(error.find("count"), std::string::npos) << error;
}

TEST(CloneModelWriter, ModelFileRoundTripPlaysTheSame)
{
    const auto folder = makeTestFolder("tw_writer_");
    ASSERT_TRUE(folder.isDirectory());
    clonefixture::Payload f;
    f.storedModelType = 16;
    const auto bytes = clonefixture::payload(f);
    auto a = std::make_unique<qevTQ::WHModelA<float>>();
    a->prepare(48000.0f, false);
    qevTQ::imemstream in(bytes.data(), bytes.size());
    ASSERT_TRUE(a->readCloneModel(in));
    a->applySettings(false);

    std::string path = folder.getChildFile("Lead.clone").getFullPathName().toStdString();
    std::string error;
    // The path is passed by reference and rewritten: Lead.clone goes in, Lead.tq comes out. The
    // second model must load from the updated string, since that is the name of the file on disk.
    ASSERT_TRUE(a->writeModelFile(path, &error)) << error;
    EXPECT_EQ(path, folder.getChildFile("Lead.tq").getFullPathName().toStdString());

    auto b = std::make_unique<qevTQ::WHModelA<float>>();
    b->prepare(48000.0f, false);
    ASSERT_TRUE(b->readCloneModelFile(path));
    b->applySettings(false);
    // Both models must start from the same cleared state, or leftover filter memory could make
    // their outputs differ.
    a->reset();
    b->reset();
    double energy = 0;
    for (int i = 0; i < 4800; ++i)
    {
        const float x = guitar(i);
        const float ya = a->processSample(x), yb = b->processSample(x);
        ASSERT_NEAR(ya, yb, 1e-6f) << i;
        energy += double(ya) * ya;
    }
    // Two silent models would agree perfectly, so the total energy has to show that the clone
    // actually produced sound.
    EXPECT_GT(energy, 1e-3);

    // A path without an extension gets one; a folder that cannot be written leaves nothing.
    std::string bare = folder.getChildFile("Bare").getFullPathName().toStdString();
    ASSERT_TRUE(a->writeModelFile(bare));
    EXPECT_EQ(bare.substr(bare.size() - 8), "/Bare.tq");
    // Bare.tq is a regular file by now, so nothing can be created beneath it and the write has to
    // fail.
    std::string blocked = folder.getChildFile("Bare.tq").getChildFile("inner.tq").getFullPathName().toStdString();
    EXPECT_FALSE(a->writeModelFile(blocked, &error));
    EXPECT_FALSE(error.empty());
    // The two files are Lead.tq and Bare.tq. A leftover from the failed write in this folder would
    // raise the number.
    EXPECT_EQ(folder.getNumberOfChildFiles(juce::File::findFiles), 2);
    folder.deleteRecursively();
}

TEST(CloneModelWriter, ExtensionRules)
{
    // The new extension is given without its dot and replaces an existing one. Only a dot in the
    // last path component counts: the one in the folder b.d is left alone, and Lead gains .tq.
    EXPECT_EQ(qevTQ::withCloneExtension("/a/b/Lead.tq", "sc"), "/a/b/Lead.sc");
    EXPECT_EQ(qevTQ::withCloneExtension("/a/b.d/Lead", "tq"), "/a/b.d/Lead.tq");
    EXPECT_EQ(qevTQ::withCloneExtension("Lead.wav", "tq"), "Lead.tq");
}
