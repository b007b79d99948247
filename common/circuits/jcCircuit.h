#pragma once
#include "common/circuits/II_circuit.h"
#include "common/circuits/circuitHost.h"
#include "common/circuits/dsp/iirCascade.h"
#include "common/circuits/dsp/iirStretch.h"

class circuitHost;

// The mono oversampling wrapper's histories, the down filter's value beside the up filter's at
// each node, with the down filter's coefficients doubled: its paired step then loads and stores
// each pair at once.
struct wrapperMonoLanes
{
    static constexpr int sections = 3;
    alignas(16) double history[2 * sections][2] {};   // [node][0 down, 1 up]
    alignas(16) double k[sections][5][2] {};          // a1, a2, b0, b1, b2, each twice
    iirThreeLanes lanes;                              // both filters' (one design) as their passes read them
    bool active = false;                              // the filters' own histories are idle
};

// The implementation of II_circuit shared by every circuit, for T = float or double.
// T is the arithmetic inside a circuit; pins always carry pairs of 32-bit floats.
template <typename T>
class jcCircuit : public II_circuit
{
public:
    jcCircuit(const juce::String& typeName, int id, juce::ValueTree parameters,
              jSimpleArchive* archive, jcModule* module);
    ~jcCircuit() override;

    circuitOutputPort* getOutputPin(int index) override { return &outputs[index]; }
    circuitPort* getInputPin(int index) override { return &inputs[index]; }
    juce::var getOutputPinInfoByName(const juce::String& pinName, const juce::String& key) override;
    void requestModulePrepare() override;
    void refreshModulePanel() override;
    jSimpleArchive* getArchive() override { return archive; }
    juce::Component* getViewParent() override;
    juce::ValueTree getParameters() override { return parameters; }
    int getId() const override { return id; }
    bool collectUpstream(juce::Array<II_circuit*>& list) override;
    void setPosition(float x, float y) override { position = { x, y }; }
    bool setPinLabel(const juce::String& pinName, const juce::String& label) override;
    void connectInput(circuitOutputPort* sourcePort, const juce::String& label) override;
    void setStreamPointers(float* left, float* right) override { streamLeft = left; streamRight = right; }
    bool isPinOpen(int index, bool output) override;
    bool isPinConnected(const juce::String& pinName) override;
    bool hasInputPin(const juce::String& name) override { return indexOfInputPin(name) >= 0; }
    bool hasOutputPin(const juce::String& name) override { return indexOfOutputPin(name) >= 0; }
    juce::String getInputPinLabel(int index) override { return inputs[index].label; }
    juce::String getOutputPinLabel(int index) override { return outputs[index].label; }
    juce::String getInputPinName(int index) override { return inputs[index].name; }
    juce::String getOutputPinName(int index) override { return outputs[index].name; }
    bool getInputConnection(int index, II_circuit*& circuitOut, juce::String& pinNameOut) override;
    int indexOfInputPin(const juce::String& name) override;
    int indexOfOutputPin(const juce::String& name) override;
    void sendModuleCommand(const juce::String& name, const juce::var& value, bool flag, bool toView) override;
    juce::var getModuleValue(const juce::String& name) override;
    void processWithTestTable() override;
    void processWithTestSweep() override;
    void applyAllParameters() override;
    void prepareOversampling() override;
    void resetWrapperState() override;
    processFunction getWrappedProcessFunction(bool mono) override;

    void storeParameter(const juce::String& path, const juce::var& value, bool overwrite) override;
    bool applyMappedParameter(const juce::String& moduleParameter, const juce::var& value) override;
    juce::var getMappedParameterValue(const juce::String& moduleParameter) override;
    bool setParameter(const juce::String& path, const juce::var& value, bool transform, bool force) override;
    juce::var getParameter(const juce::String& path) override;
    juce::var getParameterTransformed(const juce::String& path) override;
    bool hasMappedParameter(const juce::String& moduleParameter) override;
    void getParameterMap(juce::Array<parameterMapEntry>& out) override;
    void setParameterMapEntry(const juce::String& circuitPath, const juce::String& moduleParameter, bool replace) override;
    juce::String getParameterMapEntry(const juce::String& circuitPath) override;
    void getTransformations(juce::Array<parameterMapEntry>& out) override;
    void setTransformation(const juce::String& circuitPath, const juce::String& expression, bool replace) override;
    juce::String getTransformation(const juce::String& circuitPath) override;

    juce::var getUpstreamPinInfo(int inputIndex, const juce::String& key) override;
    juce::Array<juce::var> collectDownstreamInfo(int outputIndex, const juce::String& key) override;
    juce::String getTypeName() const override { return typeName; }
    juce::Point<float> getPosition() const override { return position; }
    std::pair<juce::ValueTree, juce::Identifier> resolveParameterPath(const juce::String& path) override;
    juce::ValueTree resolveParameterTree(const juce::String& path) override;
    circuitpanel* createCircuitPanel(const circuitPanelArguments& arguments) override;
    void setTestSignalPin(int index) override { testPin = index; }
    void configureTestSweep(int pin, double gain, int length, double startHz, double rate) override;
    void setTestTable(int pin, const alignedbuffer<double>* table, double gain) override;
    void registerRtgui(const juce::String& name, const juce::String& a, const juce::String& b,
                       const juce::String& c, const juce::String& d, const juce::String& e) override;
    void setRtguiProgress(const juce::String& text, double value, int everyN) override;
    void setRtguiValue(const juce::String& name, const juce::String& text, double x, double y, const juce::String& image) override;
    void setRtguiText(const juce::String& name, const juce::String& text) override;
    void getPendingRtgui(juce::String& kindOut, juce::String& imageOut, double& xOut, double& yOut, double& progressOut) override;
    bool takePendingRtguiText(juce::String& nameOut, juce::String& textOut) override;
    void requestFreeRunning() override;
    void cancelFreeRunning() override;
    void setAuditionTarget(bool on) override;
    juce::var getEngineValue(const juce::String& name) override;
    void setEngineValue(const juce::String& name, const juce::var& value) override;
    bool saveModulePresetFile(const juce::String& presetName) override;
    genericlistener* getEngineListener() override;
    void customizeBackgroundImage(const juce::var& x) override;
    void customizeKnobs(const juce::var& x) override;
    void customizeKnobsBackground(const juce::var& x) override;
    void setTextColour(juce::uint32 argb) override;

    // Passes a value through the path's transformation; the result keeps the value's type.
    juce::var transformParameterValue(const juce::String& path, const juce::var& value);

    // Reports a problem: through the module when there is one, else the attention box.
    void reportCircuitError(const juce::String& text);

    jcModule* getModule() const noexcept { return module; }
    // The module and its engine as the framework sees them; null without a module.
    circuitHost* getHost() const noexcept { return host; }
    juce::CriticalSection* getLock() const noexcept { return lock; }

    processFunction innerProcess;          // mono
    processFunction innerProcessStereo;
    juce::Array<parameterMapEntry> parameterMap;
    juce::Array<parameterMapEntry> transformations;
    juce::Point<float> position;
    juce::ValueTree parameters;
    juce::String typeName;
    int id = 0;
    float* streamLeft = nullptr;
    float* streamRight = nullptr;
    jSimpleArchive* archive = nullptr;
    jcModule* module = nullptr;
    circuitHost* host = nullptr;   // the module, through the interface the framework declares
    circuitPort inputs[numPins];
    circuitOutputPort outputs[numPins];
    float privateInput[2] { 0.0f, 0.0f };
    circuitOutputPort* wrapperSource = nullptr;
    float* wrapperOutput = nullptr;
    int redirectedCount = 0;
    int testPin = -1;
    juce::CriticalSection* lock = nullptr;
    juce::String rtguiProgressText;
    int rtguiCounter = 0;
    iirCascadeFilter<2> upFilterStereo, downFilterStereo;
    iirCascadeFilter<1> upFilterMono, downFilterMono;
    // Where the mono filters have the wrapper's three sections, their histories live here.
    wrapperMonoLanes wrapperMono;
    // Moves the mono histories into the lanes or back out, as the oversampled flag and the
    // filters' lengths say the mono wrapper reads them.
    void placeWrapperMonoHistories() noexcept;

protected:
    // Runs f under the circuit's lock (the engine's processing lock), or directly without one.
    template <typename F>
    void underLock(F&& f)
    {
        if (lock != nullptr)
        {
            const juce::ScopedLock sl(*lock);
            f();
        }
        else
            f();
    }

    // Runs f as an engine operation: the engine's operation counter raised (its audio
    // outputs silence meanwhile) and the circuit's lock held, as the editor's operations do.
    template <typename F>
    void underOperation(F&& f)
    {
        struct raised
        {
            circuitHost* h;
            explicit raised(circuitHost* x) : h(x)
            {
                if (h != nullptr)
                    h->hostBeginOperation();
            }
            ~raised()
            {
                if (h != nullptr)
                    h->hostEndOperation();
            }
        } counter(host);
        underLock(std::forward<F>(f));
    }

    jRtguiReceiver* getRtguiReceiver() const;
    bool engineRunsAudio() const;

private:
    static void wrapPostMono(void* self);
    static void wrapPostStereo(void* self);
    static void wrapOversampledMono(void* self);
    static void wrapOversampledStereo(void* self);

    void reportOnce(const juce::String& key, const juce::String& text);
    juce::StringArray reportedErrors;

    JUCE_DECLARE_NON_COPYABLE(jcCircuit)
};

// Binds a member function void C::f() as a processFunction.
template <typename C, void (C::*F)()>
processFunction makeProcessFunction(C* object)
{
    return { object, [](void* p) { (static_cast<C*>(p)->*F)(); } };
}

// Binds a member function void C::f(float* left, float* right, int count) as a blockFunction.
template <typename C, void (C::*F)(float*, float*, int)>
blockFunction makeBlockFunction(C* object)
{
    return { object, [](void* p, float* l, float* r, int n) { (static_cast<C*>(p)->*F)(l, r, n); } };
}

extern template class jcCircuit<float>;
extern template class jcCircuit<double>;
