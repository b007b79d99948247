/*
 * Declares the adapter that lets the engine drive one frequency matcher through the abstract
 * matcher interface. The matcher is held by value and does the analysis and filtering; the class
 * adds just a remembered sample rate and a scratch buffer for summing stereo input.
 */
#pragma once
#include "common/engine/audiofile/frequencymatcher.h"
#include "common/engine/engineNeighbours.h"

// The engine's view of one KYP frequency matcher ("output_options" or
// "input_options").
class engineKypMatcher : public jEngineMatcher
{
public:
    explicit engineKypMatcher(const juce::String& name);

    bool isMatchActive() override { return matcher.isMatchActive(); }
    bool isEnabled() override;
    void setEnabled(bool on) override;
    void feedMeasurement(const float* left, const float* right, int count, int channels) override;
    void processMatch(float* left, float* right, int count, int channels) override;
    void setupMatchFilter(double sampleRate) override;
    void reset() override;
    void clear() override;
    bool hasInputAnalyser() override;
    bool hasOutputAnalyser() override;
    void startMeasuring(double sampleRate) override;
    double getProgress() override;
    int getProgressStatus() override;
    void computeMatch(double amount, juce::CriticalSection* processingLock, juce::Component* parent) override;
    void deactivate() override;
    void loadTarget(const juce::String& profileName, double sampleRate) override;
    juce::String getFilterName() override;
    juce::String getDescription() override;
    bool saveUserProfile(const juce::String& name, const juce::String& description) override;
    bool loadUserProfile(const juce::String& name) override;
    bool profileExists(const juce::String& source) override;
    bool getStoredResponse(double& rate, juce::String& source, juce::MemoryBlock& floats) override;
    bool applyStoredResponse(double rate, const juce::String& source, const juce::MemoryBlock& floats, bool enable,
                             double engineRate) override;

    // Public, so code that holds this class can reach the matcher directly. Such code should take
    // matcher.lock around its members, as the methods here do.
    frequencymatcher matcher;

private:
    // Passed on by computeMatch; 0 until a rate is given and again after reset().
    double rate = 0.0;
    // Overwritten by each stereo feedMeasurement call, so two such calls must not overlap on one
    // object.
    alignedbuffer<float> sum;   // L + R of a stereo block, in pieces of its size
};
