/*
 * Checks how the profiler chooses its test template and how it makes a copy equalised with an
 * input-option profile. A fixture builds a throwaway shared folder holding the guitar template and
 * one saved profile, "Dark", and chooseTestTemplate is given that folder's path. The tests follow
 * the choice from the plain template and its fallbacks to the written copy, whose brightness is
 * measured against the source. Later calls show when the copy is reused or rebuilt and which
 * unreadable file an error names.
 */
#include "common/engine/audiofile/audiofileloader.h"
#include "tests/support/buildpath.h"
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/profiler/kyp_template_choice.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

namespace
{
// How bright a file sounds: the level of its first difference against its own level.
double brightness(const juce::String& path)
{
    // For a sine of frequency f the result is 2 sin(pi f / 96000), about 0.065 at 1 kHz and 0.26
    // at 4 kHz, whatever its volume. Files are comparable because both are requested at the same
    // rate. A silent file, or one with fewer than two samples loaded, gives 0.
    alignedbuffer<float> x, spare;
    const int n = loadAudioFile(path, x, spare, 96000.0, true, 0, nullptr, true, true);
    double level = 0.0, edge = 0.0;
    for (int i = 1; i < n; ++i)
    {
        level += static_cast<double>(x.data[i]) * x.data[i];
        edge += static_cast<double>(x.data[i] - x.data[i - 1]) * (x.data[i] - x.data[i - 1]);
    }
    return level > 0.0 ? std::sqrt(edge / level) : 0.0;
}

// A shared data folder of its own with the guitar template and one input-option profile.
struct sharedFixture
{
    // Made by the member initialiser, so the folder exists before the constructor body fills it.
    // The destructor removes the tree, including copies written next to the template.
    juce::File root = makeTestFolder("kyp_shared_");

    sharedFixture()
    {
        const auto templates = root.getChildFile("profiles/rekyp_templates");
        templates.createDirectory();
        juce::File(juce::String(TW_KYP_TEMPLATES_DIR) + "/test.opus").copyFileTo(templates.getChildFile("test.opus"));
        const auto options = root.getChildFile("profiles/input_options");
        options.createDirectory();
        alignedbuffer<double> spectrum;
        spectrum.allocate(8192);
        // The curve falls from 1 at index 0 to 0.5 at index 200 and about 0.024 at the last index.
        for (int i = 0; i < spectrum.size; ++i)
            spectrum.data[i] = 1.0 / (1.0 + i / 200.0);   // a dark guitar
        spectrumanalyser profile(96000.0, spectrum);
        frequencymatcher writer("rekyp_rack");
        bool saved = false;
        writer.saveProfile(&profile, "Dark", options.getChildFile("Dark.kypprofile").getFullPathName(),
                           [&saved](bool ok) { saved = ok; });
        // The flag is a local captured by reference and read straight after the call, so this
        // relies on saveProfile calling back before it returns.
        EXPECT_TRUE(saved);
    }
    ~sharedFixture() { root.deleteRecursively(); }

    juce::String path() const { return root.getFullPathName(); }
    // Equalised copies are named by appending to this path, as in test.opus.Dark.wav.
    juce::String base() const { return path() + "/profiles/rekyp_templates/test.opus"; }
};
}   // namespace

TEST(kypTemplateChoice, TheProfileChoicePicksTheBaseTemplateOrClearsItselfWhenTheProfileIsGone)
{
    sharedFixture shared;
    const struct
    {
        const char* what;
        bool uses;
        const char* name;
        // A placeholder or empty name is cleared while the wish to use a profile stays. A real
        // name whose profile cannot be had clears both.
        bool clearName, stopUsing;
    } rows[] = {
        { "no profile wanted", false, "Dark", false, false },
        { "a placeholder name", true, "<none>", true, false },
        { "an empty name", true, "", true, false },
        { "a missing profile", true, "Bright", true, true },
        { "a name that leaves the folder", true, "../input_options/Dark", true, true },
    };
    for (const auto& r : rows)
    {
        // The last row's name would lead back to the existing Dark profile if it were joined to
        // the folder, so its refusal comes from the form of the name and not from a missing file.
        const auto c = kyp::chooseTestTemplate(shared.path(), false, r.uses, r.name, false, nullptr);
        EXPECT_EQ(c.path, shared.base()) << r.what;
        EXPECT_EQ(c.clearProfileName, r.clearName) << r.what;
        EXPECT_EQ(c.stopUsingProfile, r.stopUsing) << r.what;
    }
    // The fixture has no basstest.opus: without a profile the path is returned whether or not the
    // file is there.
    EXPECT_EQ(kyp::chooseTestTemplate(shared.path(), true, false, {}, false, nullptr).path,
              shared.path() + "/profiles/rekyp_templates/basstest.opus");
}

TEST(kypTemplateChoice, AnEqualisedTemplateIsWrittenOnceAndAgainOnlyWhenARebuildIsAsked)
{
    sharedFixture shared;
    const auto c = kyp::chooseTestTemplate(shared.path(), false, true, "Dark", false, nullptr);
    const juce::File equalised(shared.base() + ".Dark.wav");
    EXPECT_EQ(c.path, equalised.getFullPathName());
    ASSERT_TRUE(equalised.existsAsFile());
    juce::WavAudioFormat wav;
    {
        // The braces end the reader's life, and with it its hold on the file, before the test
        // overwrites that file below.
        std::unique_ptr<juce::AudioFormatReader> reader(
            wav.createReaderFor(equalised.createInputStream().release(), true));
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->sampleRate, 96000.0);
        EXPECT_EQ(reader->bitsPerSample, 24u);
        EXPECT_EQ(reader->numChannels, 1u);
        EXPECT_GT(reader->lengthInSamples, 96000 * 10);
    }
    // the profile is brighter than the template: so is the equalised copy
    EXPECT_GT(brightness(equalised.getFullPathName()), 1.5 * brightness(shared.base()));
    // a copy that is already there is reused
    ASSERT_TRUE(equalised.replaceWithText("kept"));
    // "kept" is no audio, so any rewrite would replace it. The text survives a plain call and
    // disappears when the fifth argument asks for a rebuild.
    kyp::chooseTestTemplate(shared.path(), false, true, "Dark", false, nullptr);
    EXPECT_EQ(equalised.loadFileAsString(), "kept");
    kyp::chooseTestTemplate(shared.path(), false, true, "Dark", true, nullptr);
    EXPECT_NE(equalised.loadFileAsString(), "kept");
}

TEST(kypTemplateChoice, EqualisingSaysWhichFileItCouldNotRead)
{
    sharedFixture shared;
    const auto out = shared.root.getChildFile("out.wav");
    // Neither input exists here, yet the template is the one named: it is read before the profile.
    // The second call gives a readable template, so the profile is reached.
    EXPECT_EQ(
        kyp::makeProfiledTestTemplate(shared.path() + "/none.opus", out, shared.path() + "/x.kypprofile", nullptr),
        "Could not load file: " + shared.path() + "/none.opus");
    EXPECT_EQ(kyp::makeProfiledTestTemplate(shared.base(), out, shared.path() + "/x.kypprofile", nullptr),
              "Could not load file: " + shared.path() + "/x.kypprofile");
    // Both inputs are read before the output is opened, so a failure leaves no half-made file.
    EXPECT_FALSE(out.exists());
}
