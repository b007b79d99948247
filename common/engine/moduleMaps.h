#pragma once
#include <juce_core/juce_core.h>
#include <juce_data_structures/juce_data_structures.h>

class jcModule;

// One module parameter tied to a host automation type.
struct AutomationMapEntry
{
    jcModule* module = nullptr;
    juce::String param_map;
    int automation_type = 0;
    int iTargetType = 0;   // 0 continuous, 1 stepped, 2 and 3 buttons, 4 not mappable
    float fMin = 0, fMax = 0, fTipMin = 0, fTipMax = 0, fLog = -1;
    int iMin = 0, iMax = 0;
    bool needsRefresh = true;
    float value = -1.0f;
    juce::String valueText { "Unknown value" };
    bool textStale = false;   // value changed on the audio thread: the text is made when read

    void updateValueText();
    static float normaliseValue(const AutomationMapEntry& entry, const juce::var& v);
    // withText false (the audio thread): no text is formatted, it is made when the map is read.
    static void setValue(AutomationMapEntry& entry, float x, bool withText = true);

    static AutomationMapEntry fromTree(const juce::ValueTree& one, jcModule* module);
    juce::ValueTree toTree() const;
};

// One module parameter tied to a MIDI controller, note or the pitch wheel.
struct MidiMapEntry
{
    juce::String param_map;
    bool bIsCC = false, bIsNote = false, bIsPitchWheel = false;
    int iWhichNoteOrCC = 0;
    int iTargetType = 0;
    float fMin = 0, fMax = 0, fTipMin = 0, fTipMax = 0, fLog = -1;
    int iMin = 0, iMax = 0;

    static MidiMapEntry fromTree(const juce::ValueTree& one);
    juce::ValueTree toTree() const;
};

// x unchanged below fLog 0.01, else the exponential curve clamped to [0, 1].
float applyMappingCurve(float x, float fLog);

// Position of a stepped target for the normalised value x, clamped to iMin..iMax.
int steppedPosition(float x, int iMin, int iMax);
