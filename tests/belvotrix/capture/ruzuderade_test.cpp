// The engine's RuzudErade commands: a morph set built from clone files (24), its order
// changed (25), saved as a clone (21), read back by another engine and played.

#include "belvotrix/capture/engine.h"
#include "common/clones/clonecontainer.h"
#include "tests/belvotrix/capture/engine_block.h"
#include "tests/clones/clone_fixture.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <cmath>

using namespace qevTQ;

namespace
{
// Both the engines' prepare() and the time axis in play() use this rate, so the test tone keeps
// its pitch in the engine.
constexpr float rate = 48000.0f;

struct engineCommands
{
    std::vector<float> buffers;
    // Each call builds a fresh block, so no command, path or value carries over; what one command
    // leaves for the next sits in the engine. The block is returned by value after processNow, and
    // callers read the engine's answers (status, path, listText) from it.
    CloningBlock run(TQEngine& e, int32_t command, const std::string& path, int32_t value = 0)
    {
        CloningBlock b = engineBlock(buffers);
        b.command = command;
        b.path = path;
        b.value = value;
        e.processNow(b);
        return b;
    }
};

// Two clones that differ in their gain control (the model's, which loading copies into
// the snapshot the morph blends).
struct cloneFolder
{
    // Has to stay declared ahead of clean and dirty: members are initialised in declaration order,
    // and their initialisers call write(), which needs the folder.
    juce::File folder = makeTestFolder("tw_ruzuderade_");
    std::string clean = write("Clean.tq", -20.0f);
    std::string dirty = write("Dirty.tq", 20.0f);

    // The tests declare this fixture before their engines, so the engines are destroyed first and
    // the folder goes last.
    ~cloneFolder() { folder.deleteRecursively(); }
    std::string path(const char* name) const { return folder.getChildFile(name).getFullPathName().toStdString(); }
    std::string write(const char* name, float gainDb) const
    {
        clonefixture::Payload p;
        // Both gain fields get the same figure, so the payload does not contradict itself.
        p.state.gainDb = gainDb;
        p.gainDb = gainDb;
        const auto file = path(name);
        clonefixture::writeFile(file, clonefixture::container(clonefixture::payload(p), {}));
        return file;
    }
};

// Renders 9600 samples, 0.2 s, of a decaying 110 Hz tone with its octave at half level. The reset
// gives two calls on the same model the same starting state, so their outputs differ through the
// morph position and can be subtracted sample by sample.
std::vector<float> play(WHModelA<float>& m, float morph)
{
    // The position has to be in the settings before applySettings, which is what hands it to the
    // model.
    m.settings.morphPosition = morph;
    m.applySettings(true);
    m.reset();
    std::vector<float> out;
    for (int i = 0; i < 9600; ++i)
    {
        const double t = i / double(rate);
        out.push_back(m.processSample(float(0.3 * std::exp(-3 * std::fmod(t, 0.5))
                                            * (std::sin(2 * M_PI * 110 * t) + 0.5 * std::sin(2 * M_PI * 220 * t)))));
    }
    return out;
}

// With minus given, this is the level of the difference of two signals. minus must be at least as
// long as a, and a must not be empty, or the division by its size gives NaN.
double rms(const std::vector<float>& a, const std::vector<float>* minus = nullptr)
{
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const double d = a[i] - (minus != nullptr ? (*minus)[i] : 0.0f);
        sum += d * d;
    }
    return std::sqrt(sum / double(a.size()));
}
}   // namespace

TEST(RuzudErade, TwoClonesMorphAreSavedReadBackAndPlay)
{
    cloneFolder clones;
    ASSERT_TRUE(clones.folder.isDirectory());
    engineCommands blocks;
    TQEngine builder;
    builder.prepare(rate);
    // The members are one comma-separated string. The value 2 is the level curve kind, which comes
    // back in storedLevelCurveKind below.
    auto b = blocks.run(builder, 24, clones.clean + "," + clones.dirty, 2);
    ASSERT_EQ(b.status, statusMorphBuilt);
    ASSERT_TRUE(builder.model->isMorphing());
    EXPECT_EQ(builder.morphManager.size(), 2u);
    EXPECT_EQ(builder.model->settings.storedLevelCurveKind, 2) << "the volume law is kept while morphing";
    for (const auto* curve :
         { &builder.model->settings.postDistLevelCurve, &builder.model->settings.postDistLevelCurveEqMatch,
           &builder.model->settings.minusCabLevelCurve })
    {
        // Asserted, not just expected, because front() and back() below need a curve with points
        // in it.
        ASSERT_EQ(curve->size(), 101u);
        // NaN fails the comparison with zero too, but infinity would pass it, hence isfinite.
        for (float g : *curve)
            ASSERT_TRUE(std::isfinite(g) && g > 0.0f) << g;
    }
    // the curves even out the level over the morph position: the clean end, 40 dB less
    // gain, is raised well above the dirty end
    const auto& curve = builder.model->settings.postDistLevelCurve;
    // A factor of 10 is 20 dB, half of the 40 dB between the clones, which leaves room for how the
    // rest of the chain bends the level.
    EXPECT_GT(curve.front(), 10.0f * curve.back());

    b = blocks.run(builder, 21, clones.path("Set.tq"));
    ASSERT_EQ(b.status, statusCloneSaved);
    EXPECT_EQ(b.path, clones.path("Set.sc")) << "a morphing set is saved as .sc";
    // Checks the path the engine reported, not the one asked for, so the answer must name a real
    // file.
    EXPECT_TRUE(validateCloneContainer(b.path));

    // A second engine shares nothing with the builder but the saved file, so what it shows must
    // have been stored there.
    TQEngine player;
    player.prepare(rate);
    b = blocks.run(player, 20, clones.path("Set.sc"));
    ASSERT_EQ(b.status, statusCloneLoaded);
    ASSERT_TRUE(player.model->isMorphing());
    b = blocks.run(player, 28, {});
    EXPECT_EQ(b.listText, "Clean,Dirty");
    // An exact compare without tolerance: the level curve must survive the save and load
    // unchanged.
    EXPECT_EQ(player.model->settings.postDistLevelCurve, curve);
    // played as the clone player plays a clone its slot holds
    player.model->loaded = true;

    const auto atClean = play(*player.model, 0.0f), atDirty = play(*player.model, 1.0f);
    for (const auto* out : { &atClean, &atDirty })
    {
        for (float y : *out)
            ASSERT_TRUE(std::isfinite(y));
        // Rules out silence at either end; a silent dirty end would otherwise pass the difference
        // check below.
        EXPECT_GT(rms(*out), 1e-3);
    }
    EXPECT_GT(rms(atDirty, &atClean), 0.05 * rms(atClean)) << "morphing from one clone to the other changes the sound";
}

TEST(RuzudErade, SetsThatCannotBeBuiltAreNotReportedAsBuilt)
{
    cloneFolder clones;
    engineCommands blocks;
    struct buildCase
    {
        const char* what;
        std::string members;
        int32_t status;
        bool morphing;
    };
    // One clone or an empty list is answered with statusMorphBuilt although the model does not
    // morph, so the status has to be read together with isMorphing().
    for (const auto& c : { buildCase { "one clone", clones.clean, statusMorphBuilt, false },
                           buildCase { "no clone", "", statusMorphBuilt, false },
                           buildCase { "a missing member", clones.clean + "," + clones.path("Gone.tq"),
                                       statusContainerUnreadable, false } })
    {
        SCOPED_TRACE(c.what);
        TQEngine e;
        e.prepare(rate);
        auto b = blocks.run(e, 24, c.members, 0);
        EXPECT_EQ(b.status, c.status);
        EXPECT_EQ(e.model->isMorphing(), c.morphing);
        if (c.status == statusContainerUnreadable)
        {
            b = blocks.run(e, 21, clones.path("Broken.sc"));
            EXPECT_EQ(b.status, statusCloneNotSaved);
            // Both extensions are looked for because a save may change the one it was given, as
            // Set.tq became Set.sc above.
            EXPECT_FALSE(clones.folder.getChildFile("Broken.tq").exists());
            EXPECT_FALSE(clones.folder.getChildFile("Broken.sc").exists());
        }
    }
}

TEST(RuzudErade, TheMorphOrderFollowsTheNamesGiven)
{
    cloneFolder clones;
    engineCommands blocks;
    TQEngine e;
    e.prepare(rate);
    ASSERT_EQ(blocks.run(e, 24, clones.clean + "," + clones.dirty).status, statusMorphBuilt);
    // The set was built with value 0, so the curve kind 2 found below must come from this reorder.
    auto b = blocks.run(e, 25, "Dirty,Clean", 2);
    EXPECT_EQ(b.status, statusMorphOrdered);
    EXPECT_EQ(blocks.run(e, 28, {}).listText, "Dirty,Clean");
    EXPECT_TRUE(e.model->isMorphing());
    EXPECT_EQ(e.model->settings.storedLevelCurveKind, 2);
    // a name that is not in the set leaves the order as it was and is not reported as applied
    b = blocks.run(e, 25, "Clean,Crunch");
    EXPECT_EQ(b.status, statusContainerUnreadable);
    EXPECT_EQ(blocks.run(e, 28, {}).listText, "Dirty,Clean");
}

TEST(RuzudErade, AFailedSaveLeavesNoPartialFileAndKeepsAnExistingOne)
{
    cloneFolder clones;
    engineCommands blocks;
    TQEngine e;
    e.prepare(rate);
    ASSERT_EQ(blocks.run(e, 24, clones.clean + "," + clones.dirty).status, statusMorphBuilt);
    // a writer that stops half-way
    e.cloneModelWriter = [](const std::string& path) {
        clonefixture::writeFile(path, clonefixture::Bytes(100, 0x11));
        // Reports failure after bytes have reached the disk, so the engine has something to clean
        // up.
        return false;
    };
    auto b = blocks.run(e, 21, clones.path("Half.sc"));
    EXPECT_EQ(b.status, statusCloneNotSaved);
    EXPECT_FALSE(clones.folder.getChildFile("Half.sc").exists()) << "the partial file is deleted";

    // a file that was there before the save is the user's and stays
    const auto kept = clones.path("Kept.sc");
    clonefixture::writeFile(kept, clonefixture::Bytes(10, 0x22));
    // The failing writer is still installed; what differs from the save above is that the path
    // already holds a file.
    b = blocks.run(e, 21, kept);
    EXPECT_EQ(b.status, statusCloneNotSaved);
    EXPECT_TRUE(juce::File(kept).exists());
}
