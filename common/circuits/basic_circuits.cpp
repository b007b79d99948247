/*
 * Implements the small stock circuits (gains, splitter, merger, input switches, sine and noise
 * sources, a level meter) and enters them in the circuit registry. A circuit typically declares
 * its defaults, loads its running values in updateFromParameters and takes later edits in
 * parameterChanged, while the function from getProcessFunction moves one frame from the input pins
 * to the output pins. Gains, oscillator and meter settings are edited under underLock; the
 * switches share atomics with the processing code instead. The table near the end holds one row
 * per type, and registerBasicCircuits adds the rows in table order.
 */
#include "common/circuits/basic_circuits.h"
#include "common/circuits/circuitRegistry.h"
#include "common/circuits/crt_rand.h"
#include "common/circuits/decibels.h"
#include "common/circuits/registration.h"
#include "common/circuits/signal_conditioning.h"
#include "common/circuits/circuitHost.h"
#include "common/circuits/dsp/blockscale.h"
#include <cmath>
#include <utility>

namespace
{
// 1/K of the gain glides: 1024 frames for the fixed gains, 128 for the switchable ones.
template <typename T> constexpr T fixedGainGlide = T(0.0009765625);
template <typename T> constexpr T switchableGainGlide = T(0.0078125);

double asDouble(const juce::var& v) { return static_cast<double>(v); }

template <typename T>
T dbGain(const juce::var& db)
{
    // The conversion runs in double and narrows to T last, so the float and double variants start
    // from the same value.
    return static_cast<T>(jdb::toGain(asDouble(db)));
}

// Limits y to [-0.5, 0.5]: 0.8 becomes 0.5 and 0.2 stays. A NaN fails both comparisons and comes
// back unchanged.
template <typename T>
T clampHalf(T y) noexcept
{
    return y < T(-0.5) ? T(-0.5) : (y > T(0.5) ? T(0.5) : y);
}

// Frames of a scaled input: mono writes the left product to both channels.
template <typename T>
void writeScaledMono(circuitOutputPort& out, const circuitPort& in, T g) noexcept
{
    // The right input channel is not read here. The product is formed in T and narrowed to float
    // just before it reaches the pin.
    const float v = static_cast<float>(static_cast<T>(in.left()) * g);
    out.set(v, v);
}

template <typename T>
void writeScaledStereo(circuitOutputPort& out, const circuitPort& in, T g) noexcept
{
    out.set(static_cast<float>(static_cast<T>(in.left()) * g), static_cast<float>(static_cast<T>(in.right()) * g));
}

// Scales a block in place. A null right pointer means mono. Whichever path is taken, the last
// frame ends up on the output pin, as frame-by-frame processing would leave it.
template <typename T>
void scaleBlock(gainRamp<T>& gain, circuitOutputPort& out, float* left, float* right, int count) noexcept
{
    // An empty block must leave here: the last frame is read at index count - 1. The output pin
    // and the ramp stay as they were.
    if (count <= 0)
        return;
    // a steady gain (no glide) scales the whole block with the one value
    if (gain.step == T(0))
    {
        // This path needs a step of exactly zero; any other step, however small, takes the
        // per-frame loop below, so the ramp does not lose progress.
        const T g = gain.current;
        blockscale::inPlace<false>(left, count, g);
        if (right != nullptr)
            blockscale::inPlace<false>(right, count, g);
        out.set(left[count - 1], right != nullptr ? right[count - 1] : left[count - 1]);
        return;
    }
    for (int i = 0; i < count; ++i)
    {
        // The ramp advances once per frame, before the channels are scaled. Advancing it per
        // channel would double the glide speed in stereo and give left and right different gains.
        const T g = gain.advance();
        left[i] = static_cast<float>(static_cast<T>(left[i]) * g);
        if (right != nullptr)
            right[i] = static_cast<float>(static_cast<T>(right[i]) * g);
    }
    out.set(left[count - 1], right != nullptr ? right[count - 1] : left[count - 1]);
}
} // namespace

// Body of every getProcessFunction here. The mono or stereo choice is made once, when the function
// is fetched, so the frame code has no channel test. The macro ends without a semicolon, which the
// user adds.
#define TW_PROCESS_PAIR(cls)                                                                   \
    return mono ? makeProcessFunction<cls, &cls::processMono>(this)                            \
                : makeProcessFunction<cls, &cls::processStereo>(this)

// ---------------------------------------------------------------- simplegain

template <typename T>
simplegain<T>::simplegain(const juce::String& typeName, int id, juce::ValueTree parameters,
                          jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
bool simplegain<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // The gain is read back from the parameter store rather than from the passed value, so the
    // store must already hold the new value when this runs. The ramp is also advanced by the
    // processing code, hence the lock around the retargeting.
    if (name == "m_fGainCoeff")
        this->underLock([this] {
            gain.glideTo(static_cast<T>(asDouble(this->getParameterTransformed("m_fGainCoeff"))), fixedGainGlide<T>);
        });
    return false;
}

template <typename T>
void simplegain<T>::updateFromParameters()
{
    // Loading sets the gain at once; a glide would sweep audibly from whatever the ramp held
    // before.
    gain.jumpTo(static_cast<T>(asDouble(this->getParameterTransformed("m_fGainCoeff"))));
}

template <typename T>
processFunction simplegain<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(simplegain); }

template <typename T>
void simplegain<T>::declareParameters()
{
    this->storeParameter("m_fGainCoeff", 1.0, false);
}

template <typename T>
void simplegain<T>::processMono() { writeScaledMono(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
void simplegain<T>::processStereo() { writeScaledStereo(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
blockFunction simplegain<T>::getBlockFunction(bool)
{
    // The mono flag is not needed: scaleBlock tells mono from stereo on each call by whether the
    // right pointer is null.
    return makeBlockFunction<simplegain, &simplegain::processBlock>(this);
}

template <typename T>
void simplegain<T>::processBlock(float* left, float* right, int count)
{
    scaleBlock(gain, this->outputs[0], left, right, count);
}

// ---------------------------------------------------------------- simplegainDb

template <typename T>
simplegainDb<T>::simplegainDb(const juce::String& typeName, int id, juce::ValueTree parameters,
                              jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
bool simplegainDb<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // Decibels are turned into a linear factor before the glide, so the ramp moves between linear
    // gains and not between decibel values.
    if (name == "m_fGainDb")
        this->underLock([this] { gain.glideTo(dbGain<T>(this->getParameterTransformed("m_fGainDb")), fixedGainGlide<T>); });
    return false;
}

template <typename T>
void simplegainDb<T>::updateFromParameters()
{
    gain.jumpTo(dbGain<T>(this->getParameterTransformed("m_fGainDb")));
}

template <typename T>
processFunction simplegainDb<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(simplegainDb); }

template <typename T>
void simplegainDb<T>::declareParameters()
{
    this->storeParameter("m_fGainDb", 0.0, false);
}

template <typename T>
void simplegainDb<T>::processMono() { writeScaledMono(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
void simplegainDb<T>::processStereo() { writeScaledStereo(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
blockFunction simplegainDb<T>::getBlockFunction(bool)
{
    return makeBlockFunction<simplegainDb, &simplegainDb::processBlock>(this);
}

template <typename T>
void simplegainDb<T>::processBlock(float* left, float* right, int count)
{
    // The block and frame paths share the one ramp, so a glide begun in one goes on in the other.
    scaleBlock(gain, this->outputs[0], left, right, count);
}

// ---------------------------------------------------------------- switchablegain

template <typename T>
switchablegain<T>::switchablegain(const juce::String& typeName, int id, juce::ValueTree parameters,
                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
bool switchablegain<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // The coefficient, the switch and the ramp target change together under one lock. The
    // coefficient is kept while the switch is off: with 0.5 stored, switching off glides to 1 and
    // switching on glides back to 0.5. A new coefficient that arrives while it is off is stored,
    // and the target stays 1.
    this->underLock([&] {
        if (name == "m_fGainCoeff")
            coefficient = static_cast<T>(asDouble(value));
        else if (name == "m_iGainIsSelected")
            selected = static_cast<int>(value) == 1;
        gain.glideTo(selected ? coefficient : T(1), switchableGainGlide<T>);
    });
    return false;
}

template <typename T>
void switchablegain<T>::updateFromParameters()
{
    coefficient = static_cast<T>(asDouble(this->getParameterTransformed("m_fGainCoeff")));
    // Exactly 1 counts as selected; any other number gives unity gain.
    selected = static_cast<int>(this->getParameterTransformed("m_iGainIsSelected")) == 1;
    // The jump comes last because it needs both values loaded above.
    gain.jumpTo(selected ? coefficient : T(1));
}

template <typename T>
processFunction switchablegain<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(switchablegain); }

template <typename T>
void switchablegain<T>::declareParameters()
{
    this->storeParameter("m_fGainCoeff", 1.0, false);
    // A new circuit starts switched on with a coefficient of 1, so its signal passes unchanged in
    // either switch position.
    this->storeParameter("m_iGainIsSelected", 1, false);
}

template <typename T>
void switchablegain<T>::processMono() { writeScaledMono(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
void switchablegain<T>::processStereo() { writeScaledStereo(this->outputs[0], this->inputs[0], gain.advance()); }

// ---------------------------------------------------------------- switchablegainDb

template <typename T>
switchablegainDb<T>::switchablegainDb(const juce::String& typeName, int id, juce::ValueTree parameters,
                                      jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
bool switchablegainDb<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([&] {
        // The coefficient is stored as a linear factor, already converted. That is why the
        // switched-off target is T(1) and not 0 dB.
        if (name == "m_fGainDb")
            coefficient = dbGain<T>(value);
        else if (name == "m_iGainIsSelected")
            selected = static_cast<int>(value) == 1;
        gain.glideTo(selected ? coefficient : T(1), switchableGainGlide<T>);
    });
    return false;
}

template <typename T>
void switchablegainDb<T>::updateFromParameters()
{
    // The same conversion as in parameterChanged, so that a loaded circuit and an edited one hold
    // the coefficient in the same linear form.
    coefficient = dbGain<T>(this->getParameterTransformed("m_fGainDb"));
    selected = static_cast<int>(this->getParameterTransformed("m_iGainIsSelected")) == 1;
    gain.jumpTo(selected ? coefficient : T(1));
}

template <typename T>
processFunction switchablegainDb<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(switchablegainDb); }

template <typename T>
void switchablegainDb<T>::declareParameters()
{
    this->storeParameter("m_fGainDb", 0.0, false);
    this->storeParameter("m_iGainIsSelected", 1, false);
}

template <typename T>
void switchablegainDb<T>::processMono() { writeScaledMono(this->outputs[0], this->inputs[0], gain.advance()); }

template <typename T>
void switchablegainDb<T>::processStereo() { writeScaledStereo(this->outputs[0], this->inputs[0], gain.advance()); }

// ---------------------------------------------------------------- splitter

template <typename T>
splitter<T>::splitter(const juce::String& typeName, int id, juce::ValueTree parameters,
                      jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "OutA";
    this->outputs[1].name = "OutB";
}

template <typename T>
void splitter<T>::applySelect()
{
    // 0 feeds output A, 1 feeds both, 2 feeds output B, and any other value silences both. The
    // parameter is read before the lock is taken, and the two gains are then written together, so
    // no reader under the same lock sees one new and one old gain.
    const int select = static_cast<int>(this->getParameterTransformed("iSelect"));
    this->underLock([&] {
        gainA = (select == 0 || select == 1) ? T(1) : T(0);
        gainB = (select == 1 || select == 2) ? T(1) : T(0);
    });
}

template <typename T>
bool splitter<T>::parameterChanged(const juce::String&, const juce::var&)
{
    // The name is not checked because iSelect is the one parameter declared here. The gains step
    // between 0 and 1 without a glide.
    applySelect();
    return false;
}

template <typename T>
void splitter<T>::updateFromParameters()
{
    applySelect();
}

template <typename T>
processFunction splitter<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(splitter); }

template <typename T>
void splitter<T>::declareParameters()
{
    this->storeParameter("iSelect", 0, false);
}

template <typename T>
void splitter<T>::processMono()
{
    // Both outputs are written on each frame even at gain 0, so a deselected output carries zeros
    // and not its last frame.
    writeScaledMono(this->outputs[0], this->inputs[0], gainA);
    writeScaledMono(this->outputs[1], this->inputs[0], gainB);
}

template <typename T>
void splitter<T>::processStereo()
{
    writeScaledStereo(this->outputs[0], this->inputs[0], gainA);
    writeScaledStereo(this->outputs[1], this->inputs[0], gainB);
}

// ---------------------------------------------------------------- splittermerger

template <typename T>
splittermerger<T>::splittermerger(const juce::String& typeName, int id, juce::ValueTree parameters,
                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "InA";
    this->inputs[1].name = "InB";
    this->outputs[0].name = "Out";
}

template <typename T>
void splittermerger<T>::computeGains()
{
    // A linear crossfade: blend 0.25 gives A 0.75 and B 0.25, and with the inversion on B becomes
    // -0.25. Blend is not limited here, so 1.5 would give A a gain of -0.5.
    gainA = T(1) - blend;
    gainB = bInverted == 1 ? -blend : blend;
}

template <typename T>
void splittermerger<T>::computePans()
{
    auto pan = [this](const char* name) {
        T p = static_cast<T>(asDouble(this->getParameterTransformed(name))) * T(0.01);
        // The negated comparison also sends a NaN to 0, which a plain p <= 0 test would let
        // through.
        if (! (p > T(0)))
            p = T(0);
        else if (p >= T(1))
            p = T(1);
        return p;
    };
    // Despite their names, the two values pan the two inputs: pL sets the weights of input A and
    // pR those of input B.
    const T pL = pan("fPanLeftPercent");
    const T pR = pan("fPanRightPercent");
    // The factor 2 makes the centre neutral: 50 percent gives 2 * 0.5 = 1 on both sides. 0 percent
    // gives 2 on the left and 0 on the right, and 100 percent the reverse. The two weights of an
    // input add up to 2.
    weightALeft = T(2) * (T(1) - pL);
    weightARight = T(2) * pL;
    weightBLeft = T(2) * (T(1) - pR);
    weightBRight = T(2) * pR;
}

template <typename T>
bool splittermerger<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    this->underLock([&] {
        // A pan edit recalculates all four weights from the parameter store, while blend and
        // inversion are taken from the passed value. The return leaves the lambda, skipping
        // computeGains, since the blend gains do not depend on the pans.
        if (name == "fPanLeftPercent" || name == "fPanRightPercent")
        {
            computePans();
            return;
        }
        if (name == "m_fBlend")
            blend = static_cast<T>(asDouble(value));
        else if (name == "m_isBInverted")
            bInverted = static_cast<int>(value);
        computeGains();
    });
    return false;
}

template <typename T>
void splittermerger<T>::updateFromParameters()
{
    blend = static_cast<T>(asDouble(this->getParameterTransformed("m_fBlend")));
    bInverted = static_cast<int>(this->getParameterTransformed("m_isBInverted"));
    // computeGains works on the two members loaded above, so it must follow them. computePans
    // reads the store itself.
    computeGains();
    computePans();
}

template <typename T>
juce::var splittermerger<T>::getParameter(const juce::String& path)
{
    // The two text parameters are worked out from the blend on request. The left text is gainA in
    // whole percent and the right text is the rest up to 100: blend 0.125 gives 87.5, shown as 87
    // and 13. Inverting B does not change either text.
    const bool left = path == "textLeftPercent";
    if (! left && path != "textRightPercent")
        return standard_digital<T>::getParameter(path);
    // clamped before the conversion: any blend gives a percentage in [0, 100]
    T percent = std::trunc(gainA * T(100));
    // A NaN also lands here and becomes 0; converting it to int would be undefined behaviour.
    if (! (percent > T(0)))
        percent = T(0);
    else if (percent > T(100))
        percent = T(100);
    const int p = static_cast<int>(percent);
    // Taking the right share from 100 instead of truncating gainB keeps the pair adding up to 100.
    return juce::String(left ? p : 100 - p);
}

template <typename T>
processFunction splittermerger<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(splittermerger); }

template <typename T>
void splittermerger<T>::declareParameters()
{
    this->storeParameter("fPanLeftPercent", 50.0, false);
    this->storeParameter("fPanRightPercent", 50.0, false);
    this->storeParameter("m_fBlend", 0.5, false);
    this->storeParameter("m_isBInverted", 0, false);
}

template <typename T>
void splittermerger<T>::processMono()
{
    // Mono mixes the left samples of both inputs by blend alone; the pan weights play no part.
    const float v = static_cast<float>(static_cast<T>(this->inputs[0].left()) * gainA
                                       + static_cast<T>(this->inputs[1].left()) * gainB);
    this->outputs[0].set(v, v);
}

template <typename T>
void splittermerger<T>::processStereo()
{
    const float* a = this->inputs[0].value;
    const float* b = this->inputs[1].value;
    // Panning here is a balance: it scales each input's own left and right samples and moves
    // nothing across the channels. With both pans at 50 the weights are 1 and the blend alone
    // remains.
    const T left = static_cast<T>(a[0]) * weightALeft * gainA + static_cast<T>(b[0]) * weightBLeft * gainB;
    const T right = static_cast<T>(a[1]) * weightARight * gainA + static_cast<T>(b[1]) * weightBRight * gainB;
    this->outputs[0].set(static_cast<float>(left), static_cast<float>(right));
}

// ---------------------------------------------------------------- switch_N

namespace
{
template <typename T>
void nameSwitchPins(jcCircuit<T>* c, int n)
{
    // Names the pins from In_0 upwards. n must not exceed the number of input pins.
    for (int i = 0; i < n; ++i)
        c->inputs[i].name = "In_" + juce::String(i);
    c->outputs[0].name = "Out";
}

// -1 would make the ordering walk cover every input; an index beyond the pins covers none.
int walkIndex(int index) noexcept
{
    return (index >= 0 && index < II_circuit::numPins) ? index : II_circuit::numPins;
}
} // namespace

template <typename T, int N>
switch_N<T, N>::switch_N(const juce::String& typeName, int id, juce::ValueTree parameters,
                         jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    nameSwitchPins(this, N);
}

template <typename T, int N>
bool switch_N<T, N>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name != "iSwitchIndex")
        return standard_digital<T>::parameterChanged(name, value);
    // The new index is stored before the metadata goes downstream, so a reader that asks for the
    // selection meanwhile gets the new input. Processing picks the index up from the atomic on a
    // later frame, without a lock or a fade.
    selectedIndex = static_cast<int>(value);
    this->forwardMetaDownstream("outz");
    return true;
}

template <typename T, int N>
void switch_N<T, N>::updateFromParameters()
{
    selectedIndex = static_cast<int>(this->getParameterTransformed("iSwitchIndex"));
}

template <typename T, int N>
processFunction switch_N<T, N>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(switch_N); }

template <typename T, int N>
void switch_N<T, N>::declareParameters()
{
    this->storeParameter("iSwitchIndex", 0, false);
}

template <typename T, int N>
int switch_N<T, N>::getSelectedInput()
{
    // An index from N up to the last pin passes through here unchanged, although the processing
    // methods output silence for it.
    return walkIndex(selectedIndex);
}

template <typename T, int N>
int switch_N<T, N>::getImpedanceSourceInput()
{
    // Unlike getSelectedInput, this must name an existing pin, so the index is clamped: -1 gives
    // pin 0, and an index past the end gives the last pin.
    return juce::jlimit(0, II_circuit::numPins - 1, static_cast<int>(selectedIndex));
}

template <typename T, int N>
void switch_N<T, N>::processMono()
{
    // The index is loaded once into a local, so the range check and the pin access use the same
    // value even if the selection changes in between.
    const int i = selectedIndex.load(std::memory_order_relaxed);
    const float v = (i >= 0 && i < N) ? this->inputs[i].left() : 0.0f;
    this->outputs[0].set(v, v);
}

template <typename T, int N>
void switch_N<T, N>::processStereo()
{
    const int i = selectedIndex.load(std::memory_order_relaxed);
    // An index out of range reads the shared silent pair, so the output is written in any case and
    // does not hold an old frame.
    const float* in = (i >= 0 && i < N) ? this->inputs[i].value : silentPair;
    this->outputs[0].set(in[0], in[1]);
}

// ---------------------------------------------------------------- switch_N_smooth_digital

template <typename T, int N>
switch_N_smooth_digital<T, N>::switch_N_smooth_digital(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                       jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    nameSwitchPins(this, N);
}

template <typename T, int N>
bool switch_N_smooth_digital<T, N>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name != "iSwitchIndex")
        return standard_digital<T>::parameterChanged(name, value);
    // This just records the request. The present input keeps sounding while advanceFade takes it
    // down, and the target is written before switchPending is raised. A second request during the
    // fade-out replaces the target, and the fade goes on from its present gain. Choosing the input
    // that is already active still fades out and back in.
    requestedIndex = static_cast<int>(value);
    fadingIn = false;
    switchPending = true;
    return false;
}

template <typename T, int N>
void switch_N_smooth_digital<T, N>::updateFromParameters()
{
    const int index = static_cast<int>(this->getParameterTransformed("iSwitchIndex"));
    // Loading selects the input at full gain and drops any fade in progress, so there is no switch
    // for the fade to cover.
    currentIndex = index;
    requestedIndex = index;
    fadeGain = T(1);
    fadingIn = false;
    switchPending = false;
}

template <typename T, int N>
processFunction switch_N_smooth_digital<T, N>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(switch_N_smooth_digital); }

template <typename T, int N>
void switch_N_smooth_digital<T, N>::declareParameters()
{
    this->storeParameter("iSwitchIndex", 0, false);
}

template <typename T, int N>
int switch_N_smooth_digital<T, N>::getSelectedInput()
{
    // the ordering walk asks this after a change: the new input fades in from here
    this->forwardMetaDownstream("outz");
    // This query changes state, so each call arms a fade-in. At full gain that has no effect on
    // the sound: the next advanceFade clips the gain back to 1 and clears the flag. During a
    // fade-out the pending switch takes precedence.
    fadingIn = true;
    // Reports the active input, not the requested one, so the walk keeps the old source in place
    // until its fade-out has ended.
    return walkIndex(currentIndex);
}

template <typename T, int N>
int switch_N_smooth_digital<T, N>::getImpedanceSourceInput()
{
    return juce::jlimit(0, II_circuit::numPins - 1, static_cast<int>(currentIndex));
}

template <typename T, int N>
const float* switch_N_smooth_digital<T, N>::currentInput() const noexcept
{
    // One load serves both the check and the access. The returned pointer leads to a left and
    // right pair, either the pin's own or the silent one.
    const int i = currentIndex.load(std::memory_order_relaxed);
    return (i >= 0 && i < N) ? this->inputs[i].value : silentPair;
}

// Moves the switch-over along by one frame: fade out, swap inputs at zero gain, wait for the
// ordering walk, fade in. It must run once per frame and not once per channel, or the fade would
// go at twice the speed.
template <typename T, int N>
void switch_N_smooth_digital<T, N>::advanceFade() noexcept
{
    if (switchPending.load(std::memory_order_relaxed))
    {
        // 0.01 per frame takes the gain from 1 to 0 in about 100 frames, roughly 2 ms at 48 kHz.
        // The fade-in uses the same step.
        fadeGain = static_cast<T>(static_cast<double>(fadeGain) - 0.01);
        if (! (fadeGain > T(0)))
        {
            // The index changes while the gain is 0, so the jump between the two signals is not
            // heard.
            currentIndex = requestedIndex.load();
            fadeGain = T(0);
            // The flags are settled before the host is asked to reorder. The walk sets fadingIn
            // again through getSelectedInput, and clearing it after the request could cancel that
            // fade-in. Until the walk asks, the gain rests at 0.
            fadingIn = false;
            switchPending = false;
            if (this->host != nullptr)
                this->host->hostRequestReorder();
        }
    }
    else if (fadingIn.load(std::memory_order_relaxed))
    {
        fadeGain = static_cast<T>(static_cast<double>(fadeGain) + 0.01);
        if (fadeGain >= T(1))
        {
            // Repeated additions of 0.01 may not land exactly on 1, so the gain is pinned there
            // when the fade ends.
            fadeGain = T(1);
            fadingIn = false;
        }
    }
}

template <typename T, int N>
void switch_N_smooth_digital<T, N>::processMono()
{
    // The input is read before the fade advances. On the frame where the index changes, x still
    // comes from the old input and is multiplied by 0.
    const T x = static_cast<T>(currentInput()[0]);
    advanceFade();
    const float v = static_cast<float>(x * fadeGain);
    this->outputs[0].set(v, v);
}

template <typename T, int N>
void switch_N_smooth_digital<T, N>::processStereo()
{
    // Both channels come from one currentInput call, so a frame cannot mix samples of two inputs.
    const float* in = currentInput();
    const T l = static_cast<T>(in[0]), r = static_cast<T>(in[1]);
    advanceFade();
    this->outputs[0].set(static_cast<float>(l * fadeGain), static_cast<float>(r * fadeGain));
}

// ---------------------------------------------------------------- sine_generator

template <typename T>
sine_generator<T>::sine_generator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->outputs[0].name = "Out";
}

// Gives the phase step in radians per frame: 10 Hz at 48000 frames per second is 10 * 6.283 /
// 48000, about 0.00131.
template <typename T>
double sine_generator<T>::incrementFor(double hz) const
{
    // 6.283, not 2 pi: the generators were tuned with it. No rate yet: hold the phase.
    const double fs = static_cast<float>(this->sampleRate);
    return fs > 0.0 ? hz * 6.283 / fs : 0.0;
}

template <typename T>
bool sine_generator<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    // A frequency edit changes just the increment and leaves the phase alone, so the wave goes on
    // without a break. A new phase difference applies at once and can make the right channel jump.
    this->underLock([&] {
        if (name == "m_fAmplitude")
        {
            amplitude.target = static_cast<float>(asDouble(value));
            const float fs = static_cast<float>(this->sampleRate);
            // The change is spread over fs / 20 frames, which is 50 ms: going from 0 to 1 at 48
            // kHz takes 2400 steps of 1/2400. With no sample rate yet the division is impossible,
            // so the amplitude jumps.
            if (fs > 0.0f)
                amplitude.step = (amplitude.target - amplitude.current) * (20.0f / fs);
            else
                amplitude.jumpTo(amplitude.target);
        }
        else if (name == "m_fChannelPhaseDiff")
            phaseDifference = asDouble(value);
        else if (name == "m_fFrequency")
            increment = incrementFor(asDouble(this->getParameterTransformed("m_fFrequency")));
    });
    return false;
}

template <typename T>
void sine_generator<T>::updateFromParameters()
{
    amplitude.jumpTo(static_cast<float>(asDouble(this->getParameterTransformed("m_fAmplitude"))));
    // Loading restarts the wave, so the first left sample is sin(0) = 0.
    phase = 0.0;
    phaseDifference = asDouble(this->getParameterTransformed("m_fChannelPhaseDiff"));
    increment = incrementFor(asDouble(this->getParameterTransformed("m_fFrequency")));
    offset = asDouble(this->getParameterTransformed("m_fOffset"));
}

template <typename T>
processFunction sine_generator<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(sine_generator); }

template <typename T>
void sine_generator<T>::declareParameters()
{
    this->storeParameter("m_fAmplitude", 1.0, false);
    this->storeParameter("m_fChannelPhaseDiff", 0.0, false);
    this->storeParameter("m_fFrequency", 10.0, false);
    this->storeParameter("m_fOffset", 0.0, false);
}

template <typename T>
void sine_generator<T>::processMono()
{
    const float a = amplitude.advance();
    // The phase moves on after the sample is taken, so this frame uses the phase the previous one
    // left behind.
    const float v = static_cast<float>(std::sin(phase) * a);
    this->outputs[0].set(v, v);
    phase += increment;
}

template <typename T>
void sine_generator<T>::processStereo()
{
    // One amplitude step serves both channels. phaseDifference is added straight to the phase, so
    // it is in radians: 3.14159 puts the right channel in near opposition to the left.
    const float a = amplitude.advance();
    this->outputs[0].set(static_cast<float>(std::sin(phase) * a), static_cast<float>(std::sin(phase + phaseDifference) * a));
    phase += increment;
}

// ---------------------------------------------------------------- white_noise

template <typename T>
white_noise<T>::white_noise(const juce::String& typeName, int id, juce::ValueTree parameters,
                            jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
bool white_noise<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // The gain changes at once, without a glide.
    if (name == "fGain")
        this->underLock([this] { gain = static_cast<T>(asDouble(this->getParameterTransformed("fGain"))); });
    return false;
}

template <typename T>
void white_noise<T>::updateFromParameters()
{
    gain = static_cast<T>(asDouble(this->getParameterTransformed("fGain")));
}

template <typename T>
processFunction white_noise<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(white_noise); }

template <typename T>
void white_noise<T>::declareParameters()
{
    this->storeParameter("fGain", 0.125, false);
}

template <typename T>
float white_noise<T>::nextNoise() noexcept
{
    // For a non-negative random number this gives whole steps from -1000 to 999. A remainder of
    // 1500 becomes 500, and with the default gain of 0.125 the result is 0.125 * 500 * 0.001 =
    // 0.0625.
    const int n = crt::rand() % 2000 - 1000;
    return static_cast<float>(static_cast<double>(gain) * n * 0.001);
}

template <typename T>
void white_noise<T>::processMono()
{
    // The noise is added to the input signal, so with silence at the input the output is the noise
    // alone.
    const float v = this->inputs[0].left() + nextNoise();
    this->outputs[0].set(v, v);
}

template <typename T>
void white_noise<T>::processStereo()
{
    // One random number is drawn per frame and added to both channels. The noise is therefore
    // identical left and right, and stereo uses up the random sequence at the same pace as mono.
    const float noise = nextNoise();
    this->outputs[0].set(this->inputs[0].left() + noise, this->inputs[0].right() + noise);
}

// ---------------------------------------------------------------- test_5

template <typename T>
test_5<T>::test_5(const juce::String& typeName, int id, juce::ValueTree parameters,
                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In0";
    this->outputs[0].name = "Out";
}

template <typename T>
void test_5<T>::updateFromParameters()
{
    // The filter settings are fixed and depend on the sample rate alone, so they have to be set
    // again when the rate changes.
    filter.setLowPass(this->sampleRate, 700.0, 0.7);
}

template <typename T>
processFunction test_5<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(test_5); }

template <typename T>
T test_5<T>::clippedInLoop(T x) noexcept
{
    // the biquad step of channel 0 with the clip inside the feedback loop (no guard)
    auto& f = filter;
    const T y = clampHalf(f.nb0 * x + f.nb1 * f.x1[0] + f.nb2 * f.x2[0] - f.na1 * f.y1[0] - f.na2 * f.y2[0]);
    // The histories shift oldest first; writing x1 or y1 before copying it would lose the value
    // that x2 or y2 needs.
    f.x2[0] = f.x1[0];
    f.x1[0] = x;
    f.y2[0] = f.y1[0];
    // The clipped value is what feeds back, so the filter goes on from a history held within half
    // a unit and not from the larger unclipped result.
    f.y1[0] = y;
    return y;
}

template <typename T>
void test_5<T>::processMono()
{
    const float v = static_cast<float>(clippedInLoop(static_cast<T>(this->inputs[0].left())));
    this->outputs[0].set(v, v);
}

template <typename T>
void test_5<T>::processStereo()
{
    // Both channels are fed the average of left and right, whereas mono takes the left sample as
    // it is.
    const T m = (static_cast<T>(this->inputs[0].left()) + static_cast<T>(this->inputs[0].right())) * T(0.5);
    const T left = clippedInLoop(m);
    // The right channel clips after the filter, so its feedback keeps the unclipped values, while
    // the left clips inside the loop. Channel index 1 keeps its history apart from the left one's.
    const T right = clampHalf(filter.processSample(m, 1));
    this->outputs[0].set(static_cast<float>(left), static_cast<float>(right));
}

// ---------------------------------------------------------------- simple_level_indicator

template <typename T>
simple_level_indicator<T>::simple_level_indicator(const juce::String& typeName, int id, juce::ValueTree parameters,
                                                  jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module),
      levelFloor(static_cast<T>(jdb::toGain(-128.0)))
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
}

template <typename T>
void simple_level_indicator<T>::setStages()
{
    const double hz = asDouble(this->getParameterTransformed("m_fLP"));
    // Both stages get the same cutoff and run one after the other, which smooths the rectified
    // signal more strongly than a single stage.
    stage1.setLowPass(this->sampleRate, hz, 0.7);
    stage2.setLowPass(this->sampleRate, hz, 0.7);
}

template <typename T>
bool simple_level_indicator<T>::parameterChanged(const juce::String& name, const juce::var&)
{
    // Normalization affects just the reading, so changing it leaves the filters and the measured
    // levels untouched.
    this->underLock([&] {
        if (name == "m_fLP")
            setStages();
        else if (name == "m_fNormalizationDb")
            normalizationDb = static_cast<T>(asDouble(this->getParameterTransformed("m_fNormalizationDb")));
    });
    return false;
}

template <typename T>
void simple_level_indicator<T>::updateFromParameters()
{
    // With the levels cleared, a reading taken before the first frame shows the floor value
    // instead of an old level.
    levelLeft = levelRight = T(0);
    setStages();
    normalizationDb = static_cast<T>(asDouble(this->getParameterTransformed("m_fNormalizationDb")));
}

template <typename T>
T simple_level_indicator<T>::readLevelDb(T level) const
{
    // The small floor keeps the logarithm finite in silence: a level of 0 reads close to -128 dB
    // plus the normalization.
    const T x = levelFloor + level;
    // A low-pass of this kind can swing slightly below zero after a sudden drop, so x may be
    // negative, where the logarithm has no value. The factor turns the natural logarithm into
    // decibels: for x = 0.5 it gives 8.656 * -0.693, about -6.0.
    const T db = x > T(0) ? T(8.656) * std::log(x) : static_cast<T>(jdb::lowestFloat);
    return db + normalizationDb;
}

template <typename T>
juce::var simple_level_indicator<T>::getParameter(const juce::String& path)
{
    // The two level names are answered from the running meter and not from their stored values;
    // other names go to the base class.
    if (path == "m_fLevelsLeft")
        return static_cast<double>(readLevelDb(levelLeft));
    if (path == "m_fLevelsRight")
        return static_cast<double>(readLevelDb(levelRight));
    return standard_digital<T>::getParameter(path);
}

template <typename T>
processFunction simple_level_indicator<T>::getProcessFunction(bool mono) { TW_PROCESS_PAIR(simple_level_indicator); }

template <typename T>
void simple_level_indicator<T>::declareParameters()
{
    this->storeParameter("m_fLP", 100.0, false);
    this->storeParameter("m_fLevelsLeft", 0.0, false);
    this->storeParameter("m_fLevelsRight", 0.0, false);
    this->storeParameter("m_fNormalizationDb", 0.0, false);
}

template <typename T>
void simple_level_indicator<T>::processMono()
{
    const float x = this->inputs[0].left();
    this->outputs[0].set(x, x);
    // The meter works on a rectified copy, so the output stays the plain input. Mono updates the
    // left level alone, and the right level keeps its last value, 0 after loading.
    levelLeft = stage2.processSample(stage1.processSample(std::abs(static_cast<T>(x)), 0), 0);
}

template <typename T>
void simple_level_indicator<T>::processStereo()
{
    const float l = this->inputs[0].left(), r = this->inputs[0].right();
    this->outputs[0].set(l, r);
    // The last argument picks the filter history. Both stages must use the same index for a side,
    // or the left and right levels would run into each other.
    levelLeft = stage2.processSample(stage1.processSample(std::abs(static_cast<T>(l)), 0), 0);
    levelRight = stage2.processSample(stage1.processSample(std::abs(static_cast<T>(r)), 1), 1);
}

#undef TW_PROCESS_PAIR

// The member definitions live in this source file, so other source files can link just to the
// combinations instantiated here. A new circuit type needs its float and double lines.
template class simplegain<float>;
template class simplegain<double>;
template class simplegainDb<float>;
template class simplegainDb<double>;
template class switchablegain<float>;
template class switchablegain<double>;
template class switchablegainDb<float>;
template class switchablegainDb<double>;
template class splitter<float>;
template class splitter<double>;
template class splittermerger<float>;
template class splittermerger<double>;
// The sizes 2, 3 and 8 match the switch rows of the table below.
template class switch_N<float, 2>;
template class switch_N<double, 2>;
template class switch_N<float, 3>;
template class switch_N<double, 3>;
template class switch_N<float, 8>;
template class switch_N<double, 8>;
template class switch_N_smooth_digital<float, 2>;
template class switch_N_smooth_digital<double, 2>;
template class switch_N_smooth_digital<float, 3>;
template class switch_N_smooth_digital<double, 3>;
template class switch_N_smooth_digital<float, 8>;
template class switch_N_smooth_digital<double, 8>;
template class sine_generator<float>;
template class sine_generator<double>;
template class white_noise<float>;
template class white_noise<double>;
template class test_5<float>;
template class test_5<double>;
template class simple_level_indicator<float>;
template class simple_level_indicator<double>;

// ---------------------------------------------------------------- registration

namespace
{
// One table row in one of two forms: either the text fields and the two creators are filled in, or
// record alone is set and the rest stays null. The rows are initialised by position, so the field
// order matters to the helpers below.
struct basicType
{
    const char* typeName;
    const char* keywords;
    const char* category;
    const char* description;   // null: a switch, described from its input count
    const char* version;
    circuitCreateFunction createFloat;
    circuitCreateFunction createDouble;
    // Read just for rows without a description, where it supplies the number in the text.
    int switchInputs = 0;
    bool smoothSwitch = false;
    circuitRegistration (*record)() = nullptr;   // a type whose family builds its own record
};

// Takes the class template once and derives both creators from it, so the float and double
// versions of a row cannot come from different classes. It fits templates with a single type
// parameter; the switches also carry a size and so have helpers of their own.
template <template <typename> class C>
constexpr basicType row(const char* name, const char* keywords, const char* category, const char* description,
                        const char* version)
{
    return { name, keywords, category, description, version, &createCircuitOf<C<float>>, &createCircuitOf<C<double>> };
}

template <int N>
constexpr basicType plainSwitch(const char* name)
{
    // The null description makes describeBasic build the text from N, so the stated number of
    // inputs follows the real size and not the type name.
    return { name, "switch relay select", "Misc", nullptr, "140618",
             &createCircuitOf<switch_N<float, N>>, &createCircuitOf<switch_N<double, N>>, N, false };
}

template <int N>
constexpr basicType smoothSwitch(const char* name)
{
    // The last value, true, selects the sentence for the smooth switches.
    return { name, "switch relay select", "Misc", nullptr, "220618",
             &createCircuitOf<switch_N_smooth_digital<float, N>>, &createCircuitOf<switch_N_smooth_digital<double, N>>,
             N, true };
}

// A row whose record comes from the type's own family.
constexpr basicType fromRecord(circuitRegistration (*make)())
{
    // record is the tenth field, so the nine before it must be spelled out. A field added ahead of
    // it needs a placeholder here as well.
    return { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, 0, false, make };
}

// In registration order. "switch_4" and "switch_4_smooth_digital" have eight inputs.
constexpr basicType basicTypes[] = {
    row<white_noise>("white_noise", "white noise", "Misc", "White noise generator", "161013"),
    row<splitter>("splitter", "splitter", "Misc", "Splits one stream into two.", "140618"),
    row<simplegain>("simplegain", "gain coeff weight", "Misc", "A simple gain factor.", "140618"),
    row<switchablegain>("switchablegain", "gain coeff weight switch", "Misc",
                        "A gain factor, switchable between set value and unity.", "140618"),
    row<simplegainDb>("simplegainDb", "gain coeff weight db", "Misc", "A simple (dB) gain factor.", "140618"),
    row<switchablegainDb>("switchablegainDb", "gain coeff weight db switch", "Misc", "A switchable (dB) gain factor.",
                          "140618"),
    row<splittermerger>("splittermerger", "splitter merger sum add slide", "Misc", "Merges two streams.", "140618"),
    plainSwitch<2>("switch_2"),
    plainSwitch<3>("switch_3"),
    plainSwitch<8>("switch_4"),
    smoothSwitch<2>("switch_2_smooth_digital"),
    smoothSwitch<3>("switch_3_smooth_digital"),
    smoothSwitch<8>("switch_4_smooth_digital"),
    row<test_5>("test_5", "test", "Test", "test.", "140618"),
    row<sine_generator>("sine_generator", "sine generator", "Misc", "Sine generator", "140618"),
    fromRecord(&makeAtanCompensatorRegistration),
    fromRecord(&makeLogCompensatorRegistration),
    fromRecord(&makeVppCompensatorRegistration),
    fromRecord(&makePickupCompensatorRegistration),
    fromRecord(&makeJCompensatorRegistration),
    fromRecord(&makeSolidstatePowerampRegistration),
    fromRecord(&makeIrDenoiserRegistration),
    row<simple_level_indicator>("simple_level_indicator", "level meter indicator", "Test",
                                "Passthrough circuit with level indication.", "230215"),
};

// The row index is a template argument, so each row gets a plain function of its own that can be
// passed by pointer without carrying any data. It copies the row's texts into JUCE strings.
template <std::size_t I>
void describeBasic(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    const auto& t = basicTypes[I];
    keywords = t.keywords;
    category = t.category;
    // For switch_3 the built text is "A 3 input switch. Preferred for analog gear."
    if (t.description != nullptr)
        description = t.description;
    else
        description = "A " + juce::String(t.switchInputs)
                      + (t.smoothSwitch ? " input switch. Do not use when connected to analog gear."
                                        : " input switch. Preferred for analog gear.");
    version = t.version;
}

template <std::size_t I>
circuitRegistration recordOf()
{
    const auto& t = basicTypes[I];
    // This test must come first: a row that has a record function holds null for its name and
    // creators, which the line below would pass on.
    if (t.record != nullptr)
        return t.record();
    return makeCircuitRegistration(t.typeName, t.createFloat, t.createDouble, &describeBasic<I>);
}

// The fold over the comma operator runs from left to right, so the types enter the registry in
// table order.
template <std::size_t... I>
void addBasicTypes(circuitRegistry& registry, std::index_sequence<I...>)
{
    (registry.add(recordOf<I>()), ...);
}
} // namespace

void registerBasicCircuits(circuitRegistry& registry)
{
    // The index sequence is sized from the table at compile time, so a new row is registered
    // without any change here.
    addBasicTypes(registry, std::make_index_sequence<std::size(basicTypes)>());
}
