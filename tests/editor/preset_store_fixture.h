#pragma once
// A processor on the build's shared data folder, its engine and preset store, the bank of the
// build's factory presets and the processor's editor, for the editor's tests to click.
#include "common/editor/jEngineGUI.h"
#include "common/engine/jcEngine.h"
#include "common/presets/jPresetManager.h"
#include "common/processor/jAudioProcessor.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/simulator_helper.h"
#include <gtest/gtest.h>
#include <memory>

class presetStoreFixture : public ::testing::Test
{
protected:
    void openProcessor()
    {
        ASSERT_TRUE(own.isValid());
        useSimulatorHelper();
        engine = processor.getEngine();
        store = dynamic_cast<jPresetManager*>(engine->getPresetManager());
        ASSERT_NE(store, nullptr);
    }
    void findFactoryBank()
    {
        for (const auto& b : store->getBanks())
            if (b.isPresetBank && isReadOnlyLocation(b.location))
                factoryBank = b.getId();
        ASSERT_TRUE(factoryBank.isNotEmpty()) << "the build's factory bank";
    }
    void openEditor()
    {
        shown.reset(processor.createEditor());
        editor = dynamic_cast<jEngineGUI*>(shown.get());
        ASSERT_NE(editor, nullptr);
    }

    ownShared::scope own;
    jAudioProcessor processor;
    jcEngine* engine = nullptr;
    jPresetManager* store = nullptr;
    juce::String factoryBank;
    std::unique_ptr<juce::AudioProcessorEditor> shown;
    jEngineGUI* editor = nullptr;
};
