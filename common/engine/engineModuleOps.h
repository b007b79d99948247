#pragma once
#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_data_structures/juce_data_structures.h>

class jcModule;
struct engineBufferSet;
namespace juce { class Component; }

// The module operations the engine calls, in one place. The default set forwards
// to jcModule; a test or a special host may install another.
class jEngineModuleOps
{
public:
    virtual ~jEngineModuleOps() = default;

    virtual void process(jcModule& m, engineBufferSet& main, engineBufferSet* s1, engineBufferSet* s2,
                         engineBufferSet* s3, engineBufferSet* s4, int numSamples, int numChannels,
                         bool alwaysProcess);
    virtual void resetModule(jcModule& m);
    virtual void prepare(jcModule& m, bool a, bool b, bool c, bool d);
    virtual void releaseResources(jcModule& m);
    virtual void handleMidi(jcModule& m, const juce::MidiMessage& message);
    virtual bool getAutomationValue(jcModule& m, int type, float& out);
    virtual bool setParameter(jcModule& m, const juce::String& name, const juce::var& value, bool flag);
    virtual bool isEnabled(jcModule& m);
    virtual bool isEnabledFor(jcModule& m, bool outputProfileActive);
    virtual int getChannelsInUse(jcModule& m);
    virtual void setChannelsInUse(jcModule& m, int channels);
    virtual int getLinkKind(jcModule& m);          // raw kind 0..7
    virtual int getModuleInputCount(jcModule& m);
    virtual void setWakeFlag(jcModule& m);
    virtual juce::String getModuleUuid(jcModule& m);
    virtual juce::var getEnforcedCabType(jcModule& m);
    virtual juce::String getModuleName(jcModule& m);
    virtual juce::ValueTree buildStateTree(jcModule& m, const juce::String& friendlyName);
    virtual juce::Component* createView(jcModule& m, juce::Component* parent);
    virtual juce::Component* getView(jcModule& m);
    virtual void deleteView(jcModule& m);
    virtual void setUp(jcModule& m);
    virtual void setCatalogueFlags(jcModule& m, bool enableSchematicView, bool enableStereoProcessing);
    // Hands the later module's run-time meta values (void when there is none) to the
    // circuits of the earlier module, for the keys those circuits requested.
    virtual void handMetaValues(jcModule& earlier, jcModule* later);

    // The link-kind query: 2..7 as they are, everything else 0.
    int linkQuery(jcModule& m)
    {
        const int k = getLinkKind(m);
        return k >= 2 && k <= 7 ? k : 0;
    }

    static jEngineModuleOps& defaults();
};
