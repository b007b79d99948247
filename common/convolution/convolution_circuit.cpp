/*
 * Plays a signal through one impulse response file, followed by a low shelf and a low-pass mix
 * that depend on the microphone distance. prepareAtSampleRate loads the file into a new convolver
 * and swaps it in under the circuit lock; updateProximity derives the filters and the gains c and
 * g, which the process functions read for each sample. parameterChanged decides between a filter
 * update and a complete reload.
 */
#include "common/convolution/convolution_circuits.h"

#include "common/convolution/ircontent.h"
#include "common/engine/jcModule.h"

template <typename T>
convolution_circuit<T>::convolution_circuit(const juce::String& typeName, int id, juce::ValueTree parameters,
                                            jSimpleArchive* archive, jcModule* module)
    : standard_digital<T>(typeName, id, parameters, archive, module)
{
    this->inputs[0].name = "In";
    this->outputs[0].name = "Out";
    ircontent::resetToNone(proximity);
    ircontent::resetToNone(shelf);
}

template <typename T>
convolution_circuit<T>::~convolution_circuit() = default;

template <typename T>
void convolution_circuit<T>::declareParameters()
{
    this->storeParameter("cFileName", "impulses/Kolbet Collection [z]/KR77 4x12/mdx421 (a).ogg", false);
    this->storeParameter("thresholdDB", -48, false);
    this->storeParameter("mike_inches", 2, false);
    this->storeParameter("mike_offaxis", 0, false);
    this->storeParameter("USE_PROXIMITY_EFFECT", 0, false);
    this->storeParameter("iItemStep", 0, false);
}

template <typename T>
void convolution_circuit<T>::resetState()
{
    convolver->reset();
    proximity.clearHistory();
    shelf.clearHistory();
}

template <typename T>
void convolution_circuit<T>::updateFromParameters()
{
    convolver->reset();
}

template <typename T>
void convolution_circuit<T>::prepareAtSampleRate()
{
    auto fresh = std::make_unique<irconvolver>();
    bool offAxisFile = false;
    {
        const juce::ScopedLock bl(buildLock);
        const auto name = ircontent::trimSlashes(this->getParameterTransformed("cFileName").toString(), false);
        const auto path = ircontent::resolvePath(ircontent::getContentFolder(), name);
        // The whole path is searched, so a folder name with either spelling marks its files as off
        // axis too.
        offAxisFile = path.containsIgnoreCase("off axis") || path.containsIgnoreCase("offaxis");
        fresh->blockSize = 256;
        if (ircontent::refusedOutsideContent(name, path))
            fresh->clear();
        else
            fresh->loadImpulse(path, this->sampleRate, true, -1, nullptr, 1024, false);
    }
    {
        // offAxis is set before updateProximity reads it. The filters change within the same
        // operation as the response, so the new response is not played with the old distance
        // settings.
        convolutionOperation op(this->module, this->lock, true);
        std::swap(convolver, fresh);
        offAxis = offAxisFile;
        updateProximity();
        if (this->module != nullptr)
            this->module->refreshProcessFunction(this);
    }
    fresh.reset();   // the old response is freed outside the lock
}

template <typename T>
T convolution_circuit<T>::updateProximity()
{
    // prepareAtSampleRate calls this with its own operation still open, so the operation and its
    // lock have to allow nesting on one thread.
    convolutionOperation op(this->module, this->lock, true);
    const double fs = this->sampleRate;
    const bool on = static_cast<int>(this->getParameterTransformed("USE_PROXIMITY_EFFECT")) != 0;
    if (on)
    {
        shelf.setLowShelf(fs, 12.0, -26.857700651810156, 0.5);
        float d = static_cast<float>(static_cast<double>(this->getParameterTransformed("mike_inches")));
        // Written as a negated test so that NaN also becomes 0.28.
        if (! (d >= 0.28f))
            d = 0.28f;
        if (d > 40.0f)
            d = 40.0f;
        // For 2 inches cm is 5.08, c is 86.4 / 5.08 = 17.0 and g is 1 / (17.0 x 0.03125 + 1) =
        // 0.65; off axis cm is 7.11 and c falls to 12.1. A closer microphone adds more of the
        // low-passed signal, and g lowers the level in return.
        float cm = static_cast<float>(static_cast<double>(d) * 2.54);
        cm = std::max(cm, 0.1f);
        if (offAxis)
            cm = cm * 1.4f;
        proximity.setLowPass(fs, 12.5, 0.5);
        if constexpr (std::is_same_v<T, float>)
            c = 86.4f / cm;
        else
            c = 216.0 / (2.5 * static_cast<double>(cm));
        g = T(1) / (c * T(0.03125) + T(1));
    }
    else
    {
        // With c at 0 the low-pass still runs, but its output no longer reaches the sum.
        ircontent::resetToNone(shelf);
        c = T(0);
        g = T(1);
    }
    return g;
}

// Returns the path, relative to the content folder, of the file step places away from the current
// one, or an empty string if the current one is not found. The sum is formed in long long so that
// a large step cannot overflow, then clamped: among 5 files, index 3 with step 4 gives 4.
template <typename T>
juce::String convolution_circuit<T>::stepFileInFolder(int step)
{
    const auto base = ircontent::getContentFolder();
    const auto name = ircontent::trimSlashes(this->getParameterTransformed("cFileName").toString(), false);
    const juce::File current(ircontent::resolvePath(base, name));
    const auto files = ircontent::listFiles(current.getParentDirectory());
    int found = -1;
    for (int i = 0; i < files.size(); ++i)
        if (files[i].getFileName().equalsIgnoreCase(current.getFileName()))
        {
            found = i;
            break;
        }
    if (found < 0)
        return {};
    const long long target = std::min<long long>(std::max<long long>(static_cast<long long>(found) + step, 0),
                                                 files.size() - 1);
    return files[static_cast<int>(target)].getRelativePathFrom(juce::File(base));
}

// The distance and the proximity switch need only new filter settings; a name not listed here
// reloads the file. iItemStep carries a number of places to move, which is turned into a new
// cFileName first.
template <typename T>
bool convolution_circuit<T>::parameterChanged(const juce::String& name, const juce::var& value)
{
    if (name.equalsIgnoreCase("iItemStep"))
    {
        const auto next = stepFileInFolder(static_cast<int>(value));
        if (next.isNotEmpty())
        {
            this->storeParameter("cFileName", next, true);
            prepareAtSampleRate();
        }
    }
    else if (name == "mike_inches" || name == "USE_PROXIMITY_EFFECT")
        updateProximity();
    else
        prepareAtSampleRate();
    return false;
}

template <typename T>
processFunction convolution_circuit<T>::getProcessFunction(bool mono)
{
    using self = convolution_circuit<T>;
    return mono ? makeProcessFunction<self, &self::processMono>(this)
                : makeProcessFunction<self, &self::processStereo>(this);
}

template <typename T>
void convolution_circuit<T>::processMono()
{
    // The output is a + c x lowpass(a), where a is the convolved and shelved sample times g.
    T s = static_cast<T>(convolver->processSample(this->inputs[0].left(), 0));
    s = shelf.processFirstOrder(s, 0);
    const T a = g * s;
    const float y = static_cast<float>(a + c * proximity.processFirstOrder(a, 0));
    this->outputs[0].set(y, y);
}

template <typename T>
void convolution_circuit<T>::processStereo()
{
    float out[2];
    const float in[2] = { this->inputs[0].left(), this->inputs[0].right() };
    for (int ch = 0; ch < 2; ++ch)
    {
        T s = static_cast<T>(convolver->processSample(in[ch], ch));
        s = shelf.processFirstOrder(s, ch);
        const T a = g * s;
        out[ch] = static_cast<float>(a + c * proximity.processFirstOrder(a, ch));
    }
    this->outputs[0].set(out[0], out[1]);
}

template class convolution_circuit<float>;
template class convolution_circuit<double>;
