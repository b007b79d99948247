#include "common/engine/moduleMaps.h"
#include <cmath>

float applyMappingCurve(float x, float fLog)
{
    if (fLog < 0.01f)
        return x;
    return juce::jlimit(0.0f, 1.0f, (std::exp(x * fLog) - 1.0f) / (std::exp(fLog) - 1.0f));
}

int steppedPosition(float x, int iMin, int iMax)
{
    // 64-bit span and a clamp before the cast: INT_MIN..INT_MAX from a preset stays defined
    const auto top = std::max(iMin, iMax);
    const double span = static_cast<double>(static_cast<juce::int64>(iMax) + 1 - iMin);
    const double at = std::floor(span * static_cast<double>(std::isfinite(x) ? x : 0.0f) + iMin + 0.01);
    // the top of the range (1.0, controller 127) stays on the last step
    return static_cast<int>(juce::jlimit<double>(iMin, top, at));
}

static float stepsNormalised(int v, int iMin, int iMax)
{
    const auto span = static_cast<juce::int64>(iMax) - iMin + 1;
    if (span <= 0)
        return 0.0f;
    return juce::jlimit(
        0.0f, 1.0f,
        static_cast<float>(static_cast<double>(static_cast<juce::int64>(v) - iMin) / static_cast<double>(span)));
}

float AutomationMapEntry::normaliseValue(const AutomationMapEntry& e, const juce::var& v)
{
    if (e.iTargetType == 1)
        return stepsNormalised(static_cast<int>(v), e.iMin, e.iMax);
    if (e.iTargetType == 0)
    {
        // equal bounds name no range: the value sits at its start
        if (e.fMax == e.fMin)
            return 0.0f;
        return (static_cast<float>(v) - e.fMin) / (e.fMax - e.fMin);
    }
    return 0.0f;
}

void AutomationMapEntry::setValue(AutomationMapEntry& e, float x, bool withText)
{
    if (e.iTargetType == 1)
        x = stepsNormalised(steppedPosition(x, e.iMin, e.iMax), e.iMin, e.iMax);
    e.value = x;
    e.needsRefresh = false;
    e.textStale = ! withText;
    if (withText)
        e.updateValueText();
}

void AutomationMapEntry::updateValueText()
{
    if (iTargetType == 1)
        valueText = "Pos \"" + juce::String(steppedPosition(value, iMin, iMax)) + "\"";
    else if (param_map == "MODULE_ENABLE")
        valueText = value < 0.5f ? "Disabled" : "Enabled";
    else
        valueText = "Pos " + juce::String(fTipMin + value * (fTipMax - fTipMin), 2);
}

namespace
{
template <typename E>
void readContinuous(E& e, const juce::ValueTree& one)
{
    e.fMin = static_cast<float>(one.getProperty("fMin", 0.0));
    e.fMax = static_cast<float>(one.getProperty("fMax", 0.0));
    e.fTipMin = static_cast<float>(one.getProperty("fTipMin", e.fMin));
    e.fTipMax = static_cast<float>(one.getProperty("fTipMax", e.fMax));
    e.fLog = static_cast<float>(one.getProperty("fLog", -1.0));
}

template <typename E>
void readRanges(E& e, const juce::ValueTree& one)
{
    if (e.iTargetType == 0)
        readContinuous(e, one);
    else if (e.iTargetType == 1)
    {
        e.iMin = static_cast<int>(one.getProperty("iMin", 0));
        e.iMax = static_cast<int>(one.getProperty("iMax", 0));
    }
}

template <typename E>
void writeRanges(const E& e, juce::ValueTree& one)
{
    if (e.iTargetType == 0)
    {
        one.setProperty("fMin", (double) e.fMin, nullptr);
        one.setProperty("fMax", (double) e.fMax, nullptr);
        one.setProperty("fTipMax", (double) e.fTipMax, nullptr);
        one.setProperty("fTipMin", (double) e.fTipMin, nullptr);
        one.setProperty("fLog", (double) e.fLog, nullptr);
    }
    else if (e.iTargetType == 1)
    {
        one.setProperty("iMin", e.iMin, nullptr);
        one.setProperty("iMax", e.iMax, nullptr);
    }
}
} // namespace

AutomationMapEntry AutomationMapEntry::fromTree(const juce::ValueTree& one, jcModule* module)
{
    AutomationMapEntry e;
    e.module = module;
    e.param_map = one.getProperty("param_map", "").toString();
    e.automation_type = static_cast<int>(one.getProperty("automation_type", 0));
    e.iTargetType = static_cast<int>(one.getProperty("iTargetType", 0));
    readRanges(e, one);
    return e;
}

juce::ValueTree AutomationMapEntry::toTree() const
{
    juce::ValueTree one("one");
    one.setProperty("automation_type", automation_type, nullptr);
    one.setProperty("param_map", param_map, nullptr);
    one.setProperty("iTargetType", iTargetType, nullptr);
    writeRanges(*this, one);
    return one;
}

MidiMapEntry MidiMapEntry::fromTree(const juce::ValueTree& one)
{
    MidiMapEntry e;
    e.param_map = one.getProperty("param_map", "").toString();
    e.bIsCC = static_cast<bool>(one.getProperty("bIsCC", false));
    e.bIsNote = static_cast<bool>(one.getProperty("bIsNote", false));
    e.bIsPitchWheel = static_cast<bool>(one.getProperty("bIsPitchWheel", false));
    e.iWhichNoteOrCC = static_cast<int>(one.getProperty("iWhichNoteOrCC", 0));
    e.iTargetType = static_cast<int>(one.getProperty("iTargetType", 0));
    readRanges(e, one);
    return e;
}

juce::ValueTree MidiMapEntry::toTree() const
{
    juce::ValueTree one("one");
    one.setProperty("bIsCC", bIsCC, nullptr);
    one.setProperty("bIsNote", bIsNote, nullptr);
    one.setProperty("bIsPitchWheel", bIsPitchWheel, nullptr);
    one.setProperty("iWhichNoteOrCC", iWhichNoteOrCC, nullptr);
    one.setProperty("param_map", param_map, nullptr);
    one.setProperty("iTargetType", iTargetType, nullptr);
    writeRanges(*this, one);
    return one;
}
