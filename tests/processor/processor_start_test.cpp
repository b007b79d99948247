// A processor made for a host, in a process of its own (each program built from this file has
// one test): what a fresh host process sees when it makes its first instance.
#include "common/processor/jAudioProcessor.h"
#include "common/archive/boxscale.h"
#include "common/ui/skins/lookandfeel.h"
#include <gtest/gtest.h>
#include <atomic>
#include <memory>
#include <pthread.h>

namespace
{
std::atomic<int> forks { 0 };
void countFork()
{
    ++forks;
}
}   // namespace

#if defined(TW_FIRST_WINDOW_IS_A_BOX)
// A box shown before any editor (a message while the host loads a session) brings the windows,
// so it looks like the product's.
TEST(ProcessorStart, ABoxBeforeAnyEditorBringsTheWindows)
{
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<jAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    ASSERT_EQ(processLookAndFeel, nullptr);

    auto* box = showScaledBox(juce::MessageBoxOptions().withTitle("Title").withMessage("Message").withButton("OK"), {});
    ASSERT_NE(box, nullptr);
    EXPECT_NE(jAudioProcessor::getSharedTooltipWindow(), nullptr);
    ASSERT_NE(getTarnwickLookAndFeel(), nullptr);
    EXPECT_EQ(&box->getLookAndFeel(), static_cast<juce::LookAndFeel*>(getTarnwickLookAndFeel()));
    delete box;
}
#else
// Made inside a host's process, the processor starts no child process: the desktop's set-up
// forks one (the framework's dark-mode query) and waits for it, in the host's threaded process
// while it loads its session. The windows come with the first editor.
TEST(ProcessorStart, AProcessorMadeForAHostStartsNoChildProcessAndItsEditorBringsTheWindows)
{
    ASSERT_EQ(::pthread_atfork(countFork, nullptr, nullptr), 0);
    // the first instance of the process
    ASSERT_EQ(jAudioProcessor::getSharedTooltipWindow(), nullptr);
    ASSERT_EQ(processLookAndFeel, nullptr);

    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_VST3);
    auto processor = std::make_unique<jAudioProcessor>();
    juce::AudioProcessor::setTypeOfNextNewPlugin(juce::AudioProcessor::wrapperType_Undefined);
    EXPECT_EQ(forks.load(), 0);
    EXPECT_EQ(jAudioProcessor::getSharedTooltipWindow(), nullptr);
    EXPECT_EQ(processLookAndFeel, nullptr);

    std::unique_ptr<juce::AudioProcessorEditor> editor(processor->createEditor());
    ASSERT_NE(editor, nullptr);
    EXPECT_NE(jAudioProcessor::getSharedTooltipWindow(), nullptr);
    EXPECT_NE(getTarnwickLookAndFeel(), nullptr);
    processor->editorBeingDeleted(editor.get());
    editor.reset();
}
#endif
