#pragma once
#include "common/circuits/dsp/alignedbuffer.h"

#include <juce_core/juce_core.h>

namespace juce { class Component; }

// The KYP engine tuning file: "<shared data folder>/<prefix>_kyp.xml", root "kyp",
// one child element per matcher section, settings as attributes. Hand-edited;
// without it the built-in defaults hold.
juce::File getKypTuningFile();

// Analyser settings of one section (names are the file's attribute keys).
struct kypAnalyserTuning
{
    bool PerChunkSmoothing = false;
    int SmoothingParameter = 40;
    int SmoothingParameterUpper = 40;
    int SmoothingDcHz = 30;
    int MaxMs = 15;
    int MaxMsInsane = 35;
    double AmountPostWindowing = 1.0;
    int LowerSmoothingHz = 2000;
    int upperSmoothingHz = 5000;
    double m_fLogSmoothingForDbBuffers = 1.1;
    juce::String m_cWindowingFunction;
    double m_fSmoothing5Hz = 0.0;
    double m_fSmoothing100Hz = 0.0;
    double m_fSmoothing5kHz = 0.0;
    int AnalyzisChunkSize = 16384;
};

// Fills t from the section (defaults and limits of the file format); false, with
// the no-file defaults kept, when the file, its root or the section is missing.
bool readKypAnalyserTuning(const juce::String& section, double sampleRate, kypAnalyserTuning& t);
// The same from an already parsed section element (tests, and the reader above).
void readKypAnalyserTuning(const juce::XmlElement& section, double sampleRate, kypAnalyserTuning& t);

struct kypFilterTuning
{
    bool m_bNormalizeIR = false;
    bool m_bPerceptualNormalization = true;
    int m_iLowerPowerClipHz = 0;
    int m_iUpperPowerClipHz = 0;
    bool dampingEnabled = false;
    double m_fExtremePowerDampingThresholdDb = 20.0;
    int m_iPlayerFFTChunkSize = 512;
};

void readKypFilterTuning(const juce::String& section, kypFilterTuning& t);
void readKypFilterTuning(const juce::XmlElement& section, kypFilterTuning& t);

// A ".kypprofile" stream: sample rate and linear magnitude spectrum. False (the
// stream set back) for a wrong magic; false for a block that claims more bytes
// than the stream holds, a broken metadata tree or a spectrum whose length is
// neither 0 nor a power of two. An outdated profile is used but noticed (see below).
bool loadProfile(juce::InputStream& stream, double& sampleRate, alignedbuffer<double>& spectrum,
                 juce::Component* parent, const juce::String& name);

// The options "bIgnoreOldKypProfiles" of the options dialog (off: notices shown).
void setIgnoreOldKypProfilesOption(bool on) noexcept;
bool getIgnoreOldKypProfilesOption() noexcept;

// Where KYP notifications go: (parent, text, title); the attention box until set.
void kypNotify(juce::Component* parent, const juce::String& text, const juce::String& title);
