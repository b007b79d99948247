/*
 * Runs a cloning session between the audio callback, a timer and the user interface: it routes
 * instrument and amplifier return into the session's engine, sends the results to the monitor and
 * the amplifier or hosted plug-in, and steps through countdown, recording and fitting. The audio
 * side calls processCloningBlock, which hands mode 3 to runStateMachine; slow work is requested
 * through flags that cloningTimerTick picks up. The session, its block record, the routing and the
 * work buffers are shared under sessionLock, which the audio side also waits for. startSession
 * must come before setMode(3), because without a session no countdown is started.
 */
#include "belvotrix/capture/cloningcontroller.h"

#include <algorithm>
#include <cmath>

namespace
{
// Longest stretch handled in one pass; longer host blocks are cut up, so the work buffers never
// have to grow on the audio thread.
constexpr int sessionBufferSize = 4096;
constexpr const char* dropoutMessage = "A dropout was detected! Check cables,\ndisable noise gate and try again.";

// Returns 0 for an empty range. A NaN sample is passed over, because std::max keeps its first
// argument when the comparison fails.
float peakOf(const float* x, int n)
{
    float p = 0.0f;
    for (int i = 0; i < n; ++i)
        p = std::max(p, std::abs(x[i]));
    return p;
}

// Clears only the first n values and never resizes, so v must already hold at least n.
void zero(std::vector<float>& v, int n)
{
    std::fill(v.begin(), v.begin() + n, 0.0f);
}
}   // namespace

CloningController::CloningController()
{
    // Seconds from a steady clock, so a change of the system time cannot stretch or skip the
    // countdown.
    clock = [] { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); };
}

CloningController::~CloningController()
{
    const juce::ScopedLock l(sessionLock);
    session.reset();
}

// The sample rate is only stored here; startSession passes it to the engine, so a session that is
// already running keeps the rate it was prepared with.
void CloningController::prepareCloning(double sampleRate)
{
    const juce::ScopedLock l(sessionLock);
    cloningSampleRate = sampleRate;
    for (auto* b : { &returnBuffer, &instrumentBuffer, &monitorBuffer, &toAmpBuffer })
        b->assign(sessionBufferSize, 0.0f);
    pluginBuffer.setSize(2, sessionBufferSize);
    pluginBuffer.clear();
    pluginBufferClear = true;
}

void CloningController::setHostedPlugin(juce::AudioProcessor* plugin)
{
    const juce::ScopedLock l(sessionLock);
    hostedPlugin = plugin;
    if (plugin != nullptr)
    {
        // At least two channels, and as many as the wider side of the plug-in needs. Sizing for
        // the full 4096 samples here lets the audio callback shrink the buffer to its chunk length
        // without allocating.
        const int channels = std::max({ 2, plugin->getTotalNumInputChannels(), plugin->getTotalNumOutputChannels() });
        pluginBuffer.setSize(channels, sessionBufferSize, true, true, true);
    }
}

//==============================================================================
void CloningController::startSession()
{
    // The new session is built and prepared before the lock is taken, so the audio thread waits
    // only for the swap and the clearing of buffers.
    auto fresh = std::make_unique<CloningSession>();
    fresh->engine.setFitter(fitter);
    fresh->engine.prepare(float(cloningSampleRate));
    {
        const juce::ScopedLock l(sessionLock);
        std::swap(session, fresh);
        // Covers a session started before prepareCloning has sized the buffers;
        // processCloningBlock plays silence as long as they are empty.
        if (monitorBuffer.empty())
            for (auto* b : { &returnBuffer, &instrumentBuffer, &monitorBuffer, &toAmpBuffer })
                b->assign(sessionBufferSize, 0.0f);
        zero(monitorBuffer, sessionBufferSize);
        zero(toAmpBuffer, sessionBufferSize);
        // A start request or answer left from the previous session would otherwise let the new one
        // skip its own capture setup.
        captureStartRequested = false;
        captureStarted = false;
    }
    // the previous session (now in fresh) is deleted outside the lock: its fitting thread is joined there
    fresh.reset();
}

void CloningController::endSession()
{
    std::unique_ptr<CloningSession> old;
    {
        const juce::ScopedLock l(sessionLock);
        std::swap(old, session);
    }
    // deleted outside the lock: a fitting thread is joined here, never while the audio thread waits
    old.reset();
}

// The peaks are those of the last processed chunk, not held maxima. Without a session all four are
// set to 0 and the result is false.
bool CloningController::getLevels(float& instrument, float& ret, float& monitor, float& toAmp)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
    {
        instrument = ret = monitor = toAmp = 0.0f;
        return false;
    }
    instrument = session->instrumentPeak;
    ret = session->returnPeak;
    monitor = session->monitorPeak;
    toAmp = session->toAmpPeak;
    return true;
}

// Overwrites the meters only until the next processed chunk, which stores its own peaks.
bool CloningController::setLevels(float instrument, float ret, float monitor, float toAmp)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    session->instrumentPeak = instrument;
    session->returnPeak = ret;
    session->monitorPeak = monitor;
    session->toAmpPeak = toAmp;
    return true;
}

int32_t CloningController::getSessionState()
{
    const juce::ScopedLock l(sessionLock);
    return session != nullptr ? session->sessionState : 5;
}

// Mode 1 passes the signals through, 2 plays through the engine and 3 runs the state machine from
// a fresh countdown. The mode is stored even when there is no session, but the countdown and the
// clearing of the peaks then do not happen.
bool CloningController::setMode(int32_t mode)
{
    const juce::ScopedLock l(sessionLock);
    if (mode == 4 && session != nullptr)
    {
        session->instrumentPeak = session->returnPeak = session->monitorPeak = session->toAmpPeak = 0.0f;
    }
    if (mode == 3 && session != nullptr)
    {
        session->sessionState = sessionCountdown;
        countdownStart = clock();
        captureStartRequested = false;
        captureStarted = false;
    }
    cloningMode = mode;
    return true;
}

bool CloningController::setProgress(float p)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    session->progress = p;
    return true;
}

float CloningController::getProgress()
{
    const juce::ScopedLock l(sessionLock);
    return session != nullptr ? session->progress : 0.0f;
}

juce::String CloningController::getStatusText()
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return {};
    return session->statusIsCustom ? session->statusCustom : juce::String(session->statusLiteral);
}

juce::String CloningController::getDetailText()
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return {};
    // Custom text wins over the countdown number. A negative countdown shows nothing, which is how
    // the start of recording removes the digit.
    if (session->detailIsCustom)
        return session->detailCustom;
    return session->countdown >= 0 ? juce::String(session->countdown) : juce::String();
}

// Hands a message out once: both the custom text and the literal are cleared, so a second call
// returns an empty string until a new message is set.
juce::String CloningController::takeMessage()
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return {};
    auto text = session->messageIsCustom ? session->messageCustom : juce::String(session->messageLiteral);
    session->messageIsCustom = false;
    session->messageCustom.clear();
    session->messageLiteral = "";
    return text;
}

bool CloningController::setMessage(const juce::String& text)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    session->messageCustom = text;
    session->messageIsCustom = true;
    return true;
}

bool CloningController::setStatusText(const juce::String& text)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    session->statusCustom = text;
    session->statusIsCustom = true;
    return true;
}

bool CloningController::setDetailText(const juce::String& text)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    session->detailCustom = text;
    session->detailIsCustom = true;
    return true;
}

// Dropping the custom flag makes the literal replace any text set through setStatusText.
void CloningController::setStatusLiteral(CloningSession& s, const char* text)
{
    s.statusLiteral = text;
    s.statusIsCustom = false;
}

void CloningController::setMessageLiteral(CloningSession& s, const char* text)
{
    s.messageLiteral = text;
    s.messageIsCustom = false;
}

// The lock is held for the whole save, because the engine works on the same block record that the
// audio callback uses; audio waits until it returns.
bool CloningController::saveClone(const juce::String& path)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    auto& b = session->block;
    b.command = 21;
    // the last audio block's status (49 right after a fitting) would hide the save's own
    b.status = qevTQ::statusIdle;
    b.path = path.toStdString();
    // The directory is reset so that entries from an earlier operation do not carry over into this
    // save.
    b.cloneDirectory.reservedHead = 0;
    b.cloneDirectory.status = -1;
    b.cloneDirectory.clearEntries();
    session->engine.processNow(b);
    // Any status other than 46 counts as a failure, including the idle status set above if the
    // engine leaves it unchanged.
    return b.status == qevTQ::statusCloneSaved;
}

namespace
{
// The wizard's values are floats in the 32-bit words; one that is not a number is ignored.
void setIfFinite(float& target, int32_t word, float low, float high)
{
    // The finite test has to come before the limiting, since a NaN fails every comparison and
    // would pass through jlimit. With limits 0 and 10, a value of 12 becomes 10, while an infinity
    // leaves the target as it was.
    const float v = cloningFloat(word);
    if (std::isfinite(v))
        target = juce::jlimit(low, high, v);
}

// Bass, middle, treble and presence on the model's 0 to 10 scale.
void setToneControls(qevTQ::WHModelSettings<float>& p, const std::array<int32_t, 4>& words)
{
    setIfFinite(p.tone.bass, words[0], 0.0f, 10.0f);
    setIfFinite(p.tone.mid, words[1], 0.0f, 10.0f);
    setIfFinite(p.tone.treble, words[2], 0.0f, 10.0f);
    setIfFinite(p.tone.presence, words[3], 0.0f, 10.0f);
}
}   // namespace

// The words are kept raw in the engine's status, even those ignored for the model, and flag is
// stored inverted. applyModelSettings comes last so that it sees all the changed values.
bool CloningController::setModelSettingsA(int32_t a, int32_t b, int32_t c, int32_t d, bool flag)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    auto& st = session->engine.status;
    st.settingsA = { a, b, c, d };
    st.settingsSwitch = ! flag;
    setToneControls(session->engine.getModelParameters(), st.settingsA);
    session->engine.applyModelSettings();
    return true;
}

bool CloningController::setModelSettingsB(int32_t a, int32_t b, int32_t c, int32_t d, int32_t e, int32_t f, int32_t g,
                                          int32_t h)
{
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr)
        return false;
    auto& st = session->engine.status;
    st.settingsB = { a, b, c, d, e, f, g, h };
    // The middle four words are the tone controls, so they are mirrored into settingsA to keep
    // both sets in agreement.
    st.settingsA = { c, d, e, f };
    auto& p = session->engine.getModelParameters();
    setToneControls(p, st.settingsA);
    setIfFinite(p.gainDb, a, -48.0f, 48.0f);
    setIfFinite(p.masterDb, b, -48.0f, 48.0f);
    setIfFinite(p.chug, g, 0.0f, 1.0f);
    setIfFinite(p.sag, h, 0.0f, 1.0f);
    session->engine.applyModelSettings();
    return true;
}

// Indices are not checked here; processCloningBlock tests them against the current channel count.
// One out of range, such as -1, reads as silence for an input and is skipped for an output.
bool CloningController::setRouting(int32_t instrument, int32_t ret, int32_t left, int32_t right, int32_t amp,
                                   bool plugin)
{
    const juce::ScopedLock l(sessionLock);
    instrumentInput = instrument;
    returnInput = ret;
    monitorLeft = left;
    monitorRight = right;
    amplifierOutput = amp;
    usePlugin = plugin;
    return true;
}

// On this scale 0 dB gives 1 and -6 dB gives exp(-0.693), about 0.5.
void CloningController::setOutputGainDb(float db)
{
    const juce::ScopedLock l(sessionLock);
    // exp(dB x 0.1155268): the program's own scale (not 20 / ln 10); the lowest float gives 0
    toAmpGain = db <= std::numeric_limits<float>::lowest() ? 0.0f : std::exp(db * 0.1155268f);
}

//==============================================================================
void CloningController::processCloningBlock(float* const* channels, int numChannels, int numSamples)
{
    // Channels are processed in place: they arrive holding the inputs and leave holding the
    // outputs. Without a session they must therefore be cleared, or the inputs would be played
    // back.
    const juce::ScopedLock l(sessionLock);
    if (session == nullptr || monitorBuffer.empty())
    {
        for (int c = 0; c < numChannels; ++c)
            std::fill(channels[c], channels[c] + numSamples, 0.0f);
        return;
    }
    auto valid = [numChannels](int32_t c) { return c >= 0 && c < numChannels; };
    auto& s = *session;
    // A host block of 10000 samples is handled as chunks of 4096, 4096 and 1808.
    for (int offset = 0; offset < numSamples; offset += sessionBufferSize)
    {
        const int n = std::min(sessionBufferSize, numSamples - offset);
        // Read once per chunk, because runStateMachine can switch the mode to 2; the change then
        // takes effect from the next chunk.
        const int32_t mode = cloningMode.load();
        // The plug-in runs at the end of a chunk, so the return read here is its output from the
        // chunk before.
        if (usePlugin)
            std::copy(pluginBuffer.getReadPointer(0), pluginBuffer.getReadPointer(0) + n, returnBuffer.begin());
        else if (valid(returnInput))
            std::copy(channels[returnInput] + offset, channels[returnInput] + offset + n, returnBuffer.begin());
        else
            zero(returnBuffer, n);
        if (valid(instrumentInput))
            std::copy(channels[instrumentInput] + offset, channels[instrumentInput] + offset + n,
                      instrumentBuffer.begin());
        else
            zero(instrumentBuffer, n);
        // inputs are read: no channel plays its own input back
        for (int c = 0; c < numChannels; ++c)
            std::fill(channels[c] + offset, channels[c] + offset + n, 0.0f);
        const float a = peakOf(instrumentBuffer.data(), n), b = peakOf(returnBuffer.data(), n);

        // Only the buffers and the length are renewed. The status stays from the last engine call,
        // and runStateMachine chooses its next step from it.
        auto& block = s.block;
        block.in0 = instrumentBuffer.data();
        block.in1 = returnBuffer.data();
        block.out0 = monitorBuffer.data();
        block.out1 = toAmpBuffer.data();
        block.numSamples = uint32_t(n);

        if (mode == 1)
        {
            std::copy(instrumentBuffer.begin(), instrumentBuffer.begin() + n, toAmpBuffer.begin());
            std::copy(returnBuffer.begin(), returnBuffer.begin() + n, monitorBuffer.begin());
        }
        else if (mode == 2)
        {
            block.command = 10;
            s.engine.process(block);
            // The engine's model is heard on the monitor in this mode, so nothing is sent to the
            // amplifier or plug-in.
            zero(toAmpBuffer, n);
        }
        else if (mode == 3)
            runStateMachine(s, uint32_t(n));

        // The gain applies to the amplifier path alone, in whatever mode; the peak stored below is
        // measured after it.
        for (int i = 0; i < n; ++i)
            toAmpBuffer[size_t(i)] *= toAmpGain;

        if (usePlugin)
        {
            if (hostedPlugin != nullptr)
            {
                const int ch =
                    std::max(hostedPlugin->getTotalNumInputChannels(), hostedPlugin->getTotalNumOutputChannels());
                // The plug-in takes its block length from the buffer, so the buffer must be
                // exactly n samples long. Each channel then receives the same mono signal.
                pluginBuffer.setSize(std::max(ch, 1), n, true, false, true);
                for (int c = 0; c < pluginBuffer.getNumChannels(); ++c)
                    pluginBuffer.copyFrom(c, 0, toAmpBuffer.data(), n);
                hostedPlugin->processBlock(pluginBuffer, emptyMidi);
                pluginBufferClear = false;
            }
            else if (! pluginBufferClear)
            {
                // With no plug-in left, its last output would be read as the return over and over;
                // the flag limits the clearing to one time.
                pluginBuffer.clear();
                pluginBufferClear = true;
            }
        }
        else if (valid(amplifierOutput))
            std::copy(toAmpBuffer.begin(), toAmpBuffer.begin() + n, channels[amplifierOutput] + offset);

        // Written after the amplifier signal, so the monitor wins if both are routed to the same
        // channel.
        if (valid(monitorLeft))
            std::copy(monitorBuffer.begin(), monitorBuffer.begin() + n, channels[monitorLeft] + offset);
        if (valid(monitorRight) && monitorRight != monitorLeft)
            std::copy(monitorBuffer.begin(), monitorBuffer.begin() + n, channels[monitorRight] + offset);

        s.instrumentPeak = a;
        s.returnPeak = b;
        s.monitorPeak = peakOf(monitorBuffer.data(), n);
        s.toAmpPeak = peakOf(toAmpBuffer.data(), n);
    }
}

// The states are tested one after another rather than in a single switch, so one chunk can pass
// through several, such as from countdown to starting or from recorded to fitting.
void CloningController::runStateMachine(CloningSession& s, uint32_t n)
{
    auto& engine = s.engine;
    auto& block = s.block;
    auto engineRun = [&] { engine.process(block); };
    const int count = int(n);

    if (s.sessionState == sessionCountdown)
    {
        // Seconds 0 to 5 show the digits 5 to 0, so second 2 shows 3; the start follows at second
        // 6. The text is set only when the second changes.
        const int sec = int(std::floor(clock() - countdownStart));
        if (sec != lastShownSecond)
        {
            lastShownSecond = sec;
            if (sec >= 6)
                s.sessionState = sessionStarting;
            else
            {
                setStatusLiteral(s, "Cloning starts in ");
                s.countdown = 5 - sec;
                s.detailIsCustom = false;
            }
        }
    }
    // Keeps the recording step below from running the engine a second time on the chunk that has
    // just started the recording.
    bool startedThisBlock = false;
    if (s.sessionState == sessionStarting)
    {
        // the capture is set up by the timer (it allocates); the first record block follows
        if (! captureStarted)
            captureStartRequested = true;
        else
        {
            block.command = 0;
            engineRun();
            s.sessionState = sessionRecording;
            recordedSamples = 0;
            setStatusLiteral(s, "Recording - Hush!");
            s.countdown = -1;
            startedThisBlock = true;
        }
    }
    if (s.sessionState == sessionRecording && ! startedThisBlock)
    {
        // The status comes from the engine's previous call, so each result is acted on one chunk
        // later.
        switch (block.status)
        {
            case qevTQ::statusRecording:
                block.command = 2;
                recordedSamples += count;
                engineRun();
                break;
            case qevTQ::statusAllRecorded:
                s.sessionState = sessionRecorded;
                setStatusLiteral(s, "Done recording");
                engineRun();
                break;
            case qevTQ::statusLostSignal:
                s.sessionState = sessionFailed;
                setStatusLiteral(s, "Lost signal!");
                setMessageLiteral(s, dropoutMessage);
                engineRun();
                break;
            case qevTQ::statusNoiseGate:
                s.sessionState = sessionFailed;
                setStatusLiteral(s, "Noise gate detected!");
                setMessageLiteral(s, dropoutMessage);
                engineRun();
                break;
            // Any status not listed above ends the session as failed, for example 35.
            default:
                s.sessionState = sessionFailed;
                setStatusLiteral(s, "Recording was unsuccessful");
                setMessageLiteral(s, "The cloning failed!\nUnknown cause.");
                engineRun();
                break;
        }
    }
    // The recorded state lasts until the engine reports the capture complete. The fitting step
    // below then runs in the same chunk and already reads the status left by command 12.
    if (s.sessionState == sessionRecorded && engine.captureComplete)
    {
        block.command = 12;
        engineRun();
        s.sessionState = sessionFitting;
        setStatusLiteral(s, "Crunching numbers!");
        zero(monitorBuffer, count);
        zero(toAmpBuffer, count);
    }
    if (s.sessionState == sessionFitting)
    {
        switch (block.status)
        {
            case qevTQ::statusFitting:
                block.command = 14;
                engineRun();
                break;
            case qevTQ::statusFittingFinished:
                s.sessionState = sessionDone;
                // From the next chunk on, processCloningBlock plays the fitted model; this chunk
                // is still silenced below.
                cloningMode = 2;
                setStatusLiteral(s, "Done!");
                engineRun();
                break;
            case qevTQ::statusFittingStopped:
                s.sessionState = sessionFailed;
                setStatusLiteral(s, "Cloning was stopped");
                setMessageLiteral(s, "The cloning was stopped.");
                engineRun();
                break;
            // Idle is no failure here: the engine is run again and the state stays at fitting.
            case qevTQ::statusIdle: engineRun(); break;
            default:
                s.sessionState = sessionFailed;
                setStatusLiteral(s, "Unsuccessful clone");
                setMessageLiteral(s, "The cloning failed.");
                engineRun();
                break;
        }
    }
    if (s.sessionState == sessionNone || s.sessionState == sessionDone || s.sessionState == sessionFailed)
    {
        zero(monitorBuffer, count);
        zero(toAmpBuffer, count);
    }
    // The monitor stays mute in every state of mode 3. The amplifier path is muted while waiting,
    // so the engine's signal still gets out during recording.
    zero(monitorBuffer, count);
    if (s.sessionState == sessionCountdown || s.sessionState == sessionStarting
        || (s.sessionState == sessionRecorded && ! engine.captureComplete))
        zero(toAmpBuffer, count);

    // Capture fills the first half of the bar and fitting the second. A capture at 0.6 gives 0.3;
    // once fitting reaches 0.4 the capture counts as 1, which gives 0.7.
    const float f = engine.status.fittingProgress;
    float c = engine.status.captureProgress;
    if (f > 0.0f)
        c = 1.0f;
    s.progress = s.sessionState == sessionDone ? 1.0f : (f + c) * 0.5f;
}

// Does the work that the audio thread only asks for. The session pointer is read without the lock,
// so startSession and endSession must not run at the same time as a tick.
void CloningController::cloningTimerTick()
{
    auto* s = session.get();
    if (s == nullptr)
        return;
    auto& engine = s->engine;
    if (captureStartRequested.exchange(false))
    {
        engine.startCapture();
        // Set only after startCapture has returned, because the audio thread sends its first
        // record command as soon as it sees this flag.
        captureStarted = true;
    }
    engine.serviceTimer();
    if (engine.pendingFileCommand.load() != 0)
    {
        // The file command works on the block record shared with the audio callback, hence the
        // lock.
        const juce::ScopedLock l(sessionLock);
        engine.serviceFileCommand(s->block);
    }
    if (engine.fittingFinished.exchange(false))
    {
        // the audio thread plays the model from the next block: refreshed under the lock
        const juce::ScopedLock l(sessionLock);
        engine.refreshFittedModel();
    }
    // Taken before the fitting request, so that when both flags are up in one tick the recording
    // is finished before its fitting starts. Each exchange clears its flag, so one request is
    // served once.
    if (engine.recordingFinished.exchange(false))
        engine.finishRecording();
    if (engine.fittingRequested.exchange(false))
        engine.startFitting();
}
