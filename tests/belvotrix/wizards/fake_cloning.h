/*
 * Keeps the whole cloning state in public fields that a test can set beforehand and read
 * afterwards. Setters copy their arguments into those fields and the matching getters hand them
 * back, so a page reads its own writes. Commands such as starting a session, saving, routing or
 * loading a plugin also append one text to a shared list, which shows their order across methods.
 * The session flag, raised by starting and lowered by ending, is the answer of the level reading
 * and of both model settings calls.
 */
#pragma once
// A processor's cloning interface for the wizard tests: records the calls the pages make
// (as short texts) and answers with the values a test sets.
#include "belvotrix/capture/cloninginterface.h"
#include <juce_core/juce_core.h>
#include <functional>
#include <utility>

namespace wizardTest
{
struct fakeCloning : CloningInterface
{
    // Level, progress and text setters leave no entry here, so a test compares only the commands.
    juce::StringArray calls;
    bool hasSession = false;
    // Starting or ending a session does not touch sessionState; a test moves it by hand.
    int32_t sessionState = 5, mode = 0;
    float levels[4] = { 0, 0, 0, 0 }, progress = 0;
    juce::String statusText, detailText, message, pluginName;
    bool pluginEditorShowing = false, saveResult = true;
    std::function<bool(const juce::String&)> onSave;   // when set, answers saveClone

    void startSession() override
    {
        calls.add("startSession");
        hasSession = true;
    }
    void endSession() override
    {
        calls.add("endSession");
        hasSession = false;
    }
    bool getLevels(float& instrument, float& ret, float& monitor, float& toAmp) override
    {
        // The four values are written even without a session; only the result tells the caller
        // whether one is running.
        instrument = levels[0];
        ret = levels[1];
        monitor = levels[2];
        toAmp = levels[3];
        return hasSession;
    }
    bool setLevels(float a, float b, float c, float d) override
    {
        levels[0] = a;
        levels[1] = b;
        levels[2] = c;
        levels[3] = d;
        return true;
    }
    int32_t getSessionState() override { return sessionState; }
    bool setMode(int32_t m) override
    {
        calls.add("mode " + juce::String(m));
        mode = m;
        return true;
    }
    int32_t getMode() override { return mode; }
    bool setProgress(float p) override
    {
        progress = p;
        return true;
    }
    float getProgress() override { return progress; }
    juce::String getStatusText() override { return statusText; }
    juce::String getDetailText() override { return detailText; }
    // Reading empties the message, so a second call without a new setMessage returns an empty
    // text.
    juce::String takeMessage() override { return std::exchange(message, {}); }
    bool setMessage(const juce::String& t) override
    {
        message = t;
        return true;
    }
    bool setStatusText(const juce::String& t) override
    {
        statusText = t;
        return true;
    }
    bool setDetailText(const juce::String& t) override
    {
        detailText = t;
        return true;
    }
    bool saveClone(const juce::String& path) override
    {
        calls.add("saveClone '" + path + "'");
        // The call is recorded before onSave runs, so the callback already finds its own entry in
        // calls. saveResult counts only while onSave is empty.
        return onSave ? onSave(path) : saveResult;
    }
    bool setModelSettingsA(int32_t a, int32_t b, int32_t c, int32_t d, bool flag) override
    {
        // The flag becomes a fifth number: (1, 2, 3, 4, true) is recorded as "settingsA 1 2 3 4
        // 1".
        calls.add(
            "settingsA "
            + juce::StringArray { juce::String(a), juce::String(b), juce::String(c), juce::String(d), flag ? "1" : "0" }
                  .joinIntoString(" "));
        return hasSession;
    }
    bool setModelSettingsB(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                           int32_t h) override
    {
        juce::StringArray v;
        for (auto x : { a, b, c, d, e, f, g, h })
            v.add(juce::String(x));
        calls.add("settingsB " + v.joinIntoString(" "));
        return hasSession;
    }
    bool setRouting(int32_t instrumentInput, int32_t returnInput, int32_t monitorLeft, int32_t monitorRight,
                    int32_t amplifierOutput, bool usePlugin) override
    {
        juce::StringArray v;
        for (auto x : { instrumentInput, returnInput, monitorLeft, monitorRight, amplifierOutput })
            v.add(juce::String(x));
        // Inputs 0 and 1, monitors 0 and 1 and output 2 with a plugin give "routing 0 1 0 1 2
        // plugin"; without one the last word is absent.
        calls.add("routing " + v.joinIntoString(" ") + (usePlugin ? " plugin" : ""));
        return true;
    }
    bool loadPlugin(const juce::String& id) override
    {
        calls.add("loadPlugin '" + id + "'");
        pluginName = id;
        // An empty id is recorded and clears pluginName, but the load reports failure.
        return id.isNotEmpty();
    }
    void showPluginEditor(bool open) override
    {
        calls.add(open ? "showEditor" : "hideEditor");
        // With no plugin name set, opening is recorded as "showEditor" and the flag still stays
        // false.
        pluginEditorShowing = open && pluginName.isNotEmpty();
    }
    juce::String getPluginName() override { return pluginName; }
    bool isPluginEditorShowing() override { return pluginEditorShowing; }
    void setOutputGainDb(float db) override { calls.add("outputGain " + juce::String(db, 1)); }
};
}   // namespace wizardTest
