#pragma once

// What the cloning wizard drives the companion processor through: sessions, routing,
// mode, commands, and the levels, progress and texts it polls. Every operation takes the
// processor's session lock; those that need a session do nothing without one.

#include <juce_core/juce_core.h>
#include <bit>
#include <cstdint>

// The model settings travel as floats in 32-bit words.
inline int32_t cloningWord(float value)
{
    return std::bit_cast<int32_t>(value);
}
inline float cloningFloat(int32_t word)
{
    return std::bit_cast<float>(word);
}

class CloningInterface
{
public:
    virtual ~CloningInterface() = default;
    virtual void startSession() = 0;
    virtual void endSession() = 0;
    virtual bool getLevels(float& instrument, float& ret, float& monitor, float& toAmp) = 0;
    virtual bool setLevels(float instrument, float ret, float monitor, float toAmp) = 0;
    virtual int32_t getSessionState() = 0;
    virtual bool setMode(int32_t mode) = 0;
    virtual int32_t getMode() = 0;
    virtual bool setProgress(float progress) = 0;
    virtual float getProgress() = 0;
    virtual juce::String getStatusText() = 0;
    virtual juce::String getDetailText() = 0;
    virtual juce::String takeMessage() = 0;
    virtual bool setMessage(const juce::String& text) = 0;
    virtual bool setStatusText(const juce::String& text) = 0;
    virtual bool setDetailText(const juce::String& text) = 0;
    virtual bool saveClone(const juce::String& path) = 0;
    virtual bool setModelSettingsA(int32_t a, int32_t b, int32_t c, int32_t d, bool flag) = 0;
    virtual bool setModelSettingsB(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                                   int32_t h) = 0;
    virtual bool setRouting(int32_t instrumentInput, int32_t returnInput, int32_t monitorLeft, int32_t monitorRight,
                            int32_t amplifierOutput, bool usePlugin) = 0;
    virtual bool loadPlugin(const juce::String& identifier) = 0;
    virtual void showPluginEditor(bool open) = 0;
    virtual juce::String getPluginName() = 0;
    virtual bool isPluginEditorShowing() = 0;
    virtual void setOutputGainDb(float db) = 0;
};
