/*
 * Picks the template path for a profiling run and, when a profile is in use, renders an equalised
 * copy beside the stock template. chooseTestTemplate settles the name and the file checks first,
 * and calls makeProfiledTestTemplate only if the copy is absent or a rebuild is asked for.
 * Rendering problems travel back as text and are shown through audioFileNotify.
 */
#include "common/profiler/kyp_template_choice.h"
#include "common/engine/audiofile/audiofileloader.h"
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/profiler/kyp_signals.h"

namespace kyp
{
namespace
{
// Loading, both analysers, the match and the written file share this rate, so they have to change
// together.
constexpr double equalisingRate = 96000.0;

bool isPlainName(const juce::String& name)
{
    // The name becomes part of two paths, so it must not lead out of their folders. Even a
    // harmless "a..b" is refused.
    return ! name.containsChar('/') && ! name.containsChar('\\') && ! name.contains("..") && ! name.containsChar(0);
}
}   // namespace

juce::String makeProfiledTestTemplate(const juce::String& templatePath, const juce::File& output,
                                      const juce::String& profilePath, juce::Component* parent)
{
    alignedbuffer<float> samples, spare;
    if (loadAudioFile(templatePath, samples, spare, equalisingRate, true, 0, parent, false, true) <= 0)
        return "Could not load file: " + templatePath;
    if (! juce::File(profilePath).existsAsFile())
        return "Could not load file: " + profilePath;
    frequencymatcher matcher("rekyp_rack");
    matcher.inputAnalyser = std::make_unique<spectrumanalyser>("rekyp_rack", equalisingRate, templatePath);
    matcher.outputAnalyser = std::make_unique<spectrumanalyser>("rekyp_rack", equalisingRate, profilePath);
    matcher.inputAnalyser->analyseFile(parent, 0.0, true);
    matcher.outputAnalyser->analyseFile(parent, 1.0, true);
    matcher.computeMatch(1.0, 0.0, equalisingRate, nullptr, parent, true);
    if (matcher.matchFilter == nullptr || ! matcher.matchFilter->convolver.isLoaded())
        return "Could not load file: " + profilePath;
    // Filtered in place and in order, one output per input, so the copy keeps the template's
    // length.
    for (int i = 0; i < samples.size; ++i)
        samples.data[i] = matcher.matchFilter->convolver.processSample(samples.data[i], 0);
    return writeMonoWav(output, samples, equalisingRate, 24);
}

templateChoice chooseTestTemplate(const juce::String& sharedFolder, bool bass, bool usesProfile,
                                  const juce::String& profileName, bool rebuild, juce::Component* parent)
{
    templateChoice choice;
    choice.path = sharedFolder + "/profiles/rekyp_templates/" + (bass ? "basstest.opus" : "test.opus");
    if (! usesProfile)
        return choice;
    if (profileName.isEmpty() || profileName.startsWith("<"))
    {
        // Only the name is cleared here; the profile switch stays on, unlike for a bad or missing
        // profile below.
        choice.clearProfileName = true;
        return choice;
    }
    const auto profile = juce::File(sharedFolder + "/profiles/input_options/" + profileName + ".kypprofile");
    if (! isPlainName(profileName) || ! profile.existsAsFile())
    {
        choice.clearProfileName = choice.stopUsingProfile = true;
        return choice;
    }
    // The template's name is part of the copy's, as in "test.opus.<name>.wav", so guitar and bass
    // copies of one profile stay apart. An existing copy is reused without comparing it to the
    // profile.
    const juce::File equalised(choice.path + "." + profileName + ".wav");
    if (! equalised.existsAsFile() || rebuild)
    {
        const auto problem = makeProfiledTestTemplate(choice.path, equalised, profile.getFullPathName(), parent);
        if (problem.isNotEmpty())
            audioFileNotify(parent, problem, {});
    }
    choice.path = equalised.getFullPathName();
    return choice;
}
}   // namespace kyp
