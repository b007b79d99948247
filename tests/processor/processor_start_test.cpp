// A processor made for a host, in a process of its own (this program has this one test): what a
// fresh host process sees when it makes its first instance.
#include "common/processor/jAudioProcessor.h"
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
