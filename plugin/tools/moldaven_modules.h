// The modules of the forty Moldaven amplifiers, one each, included by
// make_module_archives.cpp inside its namespace. Each module is measured here, on the
// model itself, with the signals a player's module check uses (a 440 Hz sine at 0.2 full
// scale, a broadband and a quiet tone): a control the model publishes for its panel is
// shown when it audibly changes the sound, a knob's travel stops where the output would
// reach the output limiter, and a fixed level trim after the model brings it to the rig
// amps' level. What the face leaves out is listed internal with the reason.
// (its includes stand at the head of make_module_archives.cpp)

namespace moldavenModule
{
constexpr double rate = 48000.0;
constexpr float reverbMix = 0.3f;   // the default preset's share of the built-in spring reverb

struct take
{
    double rmsDb = -300.0;
    float peak = 0.0f;
    std::vector<float> samples;
};

using settings = std::vector<std::pair<const char*, float>>;

// 1 s of settling (the reverb's build-up included), then 0.25 s measured, with some
// knobs moved from their defaults. The test tone is the module check's 440 Hz sine; the
// broadband tone adds 100 Hz and 2.5 kHz partials, where bass and treble act; the quiet one,
// partials up to 5 kHz below the stages' limits, hears a presence control in the power
// stage's feedback, which a driven stage flattens.
enum tone
{
    sine,
    broadband,
    quiet
};
take play(int modelId, const settings& knobs, double trimGain, tone signal = sine)
{
    auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
    core->selectModel(modelId);
    core->prepare(static_cast<float>(rate));
    if (core->springReverbOn)
        core->setParameter("fQEVReverb", reverbMix);
    for (const auto& [knob, value] : knobs)
        core->setParameter(knob, value);
    take t;
    double sum = 0.0;
    const int settle = static_cast<int>(rate), measured = static_cast<int>(rate / 4);
    for (int i = 0; i < settle + measured; ++i)
    {
        const double w = 2.0 * juce::MathConstants<double>::pi * i / rate;
        const double partials = std::sin(100.0 * w) + std::sin(440.0 * w) + std::sin(2500.0 * w);
        float x = static_cast<float>(signal == broadband ? 0.1 * partials
                                     : signal == quiet   ? 0.02 * (partials + std::sin(5000.0 * w))
                                                         : 0.2 * std::sin(440.0 * w));
        core->processMono(x);
        if (i < settle)
            continue;
        const float y = static_cast<float>(x * trimGain);
        t.peak = std::max(t.peak, std::abs(y));
        t.samples.push_back(y);
        sum += static_cast<double>(y) * y;
    }
    t.rmsDb = 10.0 * std::log10(std::max(sum / measured, 1e-30));
    return t;
}

// How far apart two takes are in shape, each scaled to unit RMS.
double shapeDifference(const take& a, const take& b)
{
    const double ga = std::pow(10.0, -a.rmsDb / 20.0), gb = std::pow(10.0, -b.rmsDb / 20.0);
    double sum = 0.0;
    for (size_t n = 0; n < a.samples.size() && n < b.samples.size(); ++n)
    {
        const double d = a.samples[n] * ga - b.samples[n] * gb;
        sum += d * d;
    }
    return std::sqrt(sum / static_cast<double>(std::max<size_t>(a.samples.size(), 1)));
}

// A stable uuid from the type name (two FNV-1a passes with different offsets).
juce::String uuidOf(const char* typeName)
{
    juce::String hex;
    for (std::uint64_t basis : { 14695981039346656037ull, 1099511628211ull * 7919ull })
    {
        std::uint64_t h = basis;
        for (const char* p = typeName; *p != 0; ++p)
            h = (h ^ static_cast<unsigned char>(*p)) * 1099511628211ull;
        hex << juce::String::toHexString(static_cast<juce::int64>(h)).paddedLeft('0', 16);
    }
    return hex;
}

constexpr float limiterMargin = 0.55f;   // peak a knob may reach, below the 0.75 of the limiter
constexpr float reverbLimiterMargin = 0.45f;
constexpr double quietestDefaultDb = -32.0;   // RMS below which the preset raises the gain
constexpr double hottestDefaultDb = -18.0;    // RMS a default preset may play at

// The steady tone judges neither a plucked note's attack and sustain (a clean voice's
// attacks, a spring reverb's build-up) nor the voicing of the cabinet an amp names, so a
// trim from the tone alone leaves the models up to 17 dB apart on a guitar. Measured
// corrections (dB) bring each model at its defaults, with the cabinet it names, to the
// level of the rig's amps on a plucked-string DI and on bright strummed chords.
const std::pair<const char*, double> levelCorrections[] = {
    { "05Tangerine30 Amp", 5.4 },
    { "11Kraftkugel Amp", 2.5 },
    { "59 Deluxe Gain Mod Amp", 4.0 },
    { "59 Tweed Bassman Amp", -2.0 },
    { "59 Tweed Deluxe Amp", -3.0 },
    { "59 Tweed Princeton Amp", -2.0 },
    { "64 Deluxe Normal Amp", -5.5 },
    { "64 Deluxe Vibrato Amp", -5.0 },
    { "64 VibratroVerb Amp", -11.0 },
    { "65 Black Princeton Amp", -7.0 },
    { "65 Black Princeton Reverb Amp", -8.5 },
    { "65 Super Reverb Amp", -6.0 },
    { "65 VibroChamp Amp", 3.0 },
    { "65J45 Amp", 3.5 },
    { "66ACHiBoost Amp", 1.0 },
    { "66ACHiBoostMod Amp", -1.0 },
    { "66AmpegB15 Amp", -0.5 },
    { "67 Black Shimmer Amp", -9.0 },
    { "67 Fender Black Twin Amp", -13.0 },
    { "69BlueLineBass Amp", 4.0 },
    { "69BlueLineScooop Amp", -4.5 },
    { "82 JCM800 100W Amp", 4.0 },
    { "82 JCM800 50W Amp", 6.0 },
    { "82Lead800BassMod Amp", 1.5 },
    { "82Lead800Bright Amp", 5.0 },
    { "82Lead800TSMod Amp", 5.0 },
    { "85BoogieMkIIC Amp", -1.0 },
    { "99Ranvik3Chan Amp", 5.0 },
    { "BognerXTC3Chan Amp", 9.0 },
    { "JCM800 3-Channel Amp", 2.5 },
    { "Lead800 2-Channel Amp", 1.5 },
    { "MS30 Amp", 0.5 },
    { "MV 68 Plexi 50W", 3.0 },
    { "MV 68 Plexi EL84 Mod", 4.5 },
    { "MV 69 Plexi 100W", 2.5 },
    { "MV Plexi-Variac", 3.0 },
    { "Plexi 3-Channel Amp", 2.0 },
    { "SLO 100 3-Channel Amp", 2.0 },
    { "SLO 100 Ext Range Amp", 4.5 },
    { "moldaven_92DualRectifier Amp", 5.0 },
};

// The multi-channel amplifiers whose first channel also ships alone, as a module of its own
// with the same engine model and knobs: at the model's defaults both would play one sound under
// two names. The multi-channel module starts with its shared gain up a step, a sound of its own
// on the first channel of its switch; the single channel keeps the model's defaults. The
// 05Tangerine30 starts with its gain up for another reason: at the model's gain it played nearly
// clean, its level following the guitar 7 dB from plucked notes to strummed chords.
const std::pair<const char*, float> ownDefaultGains[] = {
    { "moldaven_plexi_3chan", 0.6f },
    { "moldaven_JCM800_3chan", 0.6f },
    { "moldaven_Lead800_2chan", 0.6f },
    { "moldaven_05Tangerine30", 0.8f },
};

double levelCorrectionDb(const char* displayName)
{
    for (const auto& [name, db] : levelCorrections)
        if (juce::String(name) == displayName)
            return db;
    return 0.0;
}

// The names of a multi-channel amplifier's channels, in the order of its channel switch,
// by the engine model of its first channel: the catalogue's own amplifiers where a channel
// is one, the model's description otherwise (SLO 100 "Cln-Crnch-Drive"); Rhythm/Lead and
// Clean/Dirty where the second channel measures the more distorted; numbered where the
// channels' voicing is not known.
struct channelNames
{
    int firstModel;
    juce::StringArray names;
};
const channelNames channelTable[] = {
    { 11, { "50W", "100W", "Variac" } },
    { 18, { "Clean", "Crunch", "Drive" } },
    { 39, { "50W", "100W", "TS Mod" } },
    { 15, { "Rhythm", "Lead" } },
    { 25, { "Bass Mod", "Bright" } },
    { 19, { "Channel 1", "Channel 2", "Channel 3" } },
    { 22, { "Channel 1", "Channel 2", "Channel 3" } },
    { 41, { "Channel 1", "Channel 2", "Channel 3" } },
    { 44, { "Clean", "Dirty" } },
    { 46, { "Channel 1", "Channel 2", "Channel 3", "Channel 4" } },
};

juce::StringArray channelsOf(int modelId)
{
    for (const auto& c : channelTable)
        if (moldaven::channelGroupModel(modelId, 0) == c.firstModel)
            return c.names;
    return {};
}

// The controls a module shows, in this order, when the model publishes them.
struct panelControl
{
    const char* parameter;
    const char* label;
    rig::faceControl::kind kind = rig::faceControl::knob;
};
const panelControl panel[] = { { "fGain1", "Gain" },
                               { "fGain2", "Volume" },
                               { "fBass", "Bass" },
                               { "fMid", "Middle" },
                               { "fTreble", "Treble" },
                               { "fPresence", "Presence" },
                               { "fResonance", "Resonance" },
                               { "fMaster", "Master" },
                               { "fQEVReverb", "Reverb" },
                               { "iBrightSwitch", "Bright", rig::faceControl::toggle },
                               { "iBottomSwitch", "Bottom", rig::faceControl::toggle },
                               { "iMidBoostSwitch", "MidBoost", rig::faceControl::toggle },
                               { "iTremoloOnOff", "Tremolo", rig::faceControl::toggle },
                               { "fTremoloSpeed", "Speed" },
                               { "fTremoloDepth", "Intensity" },
                               { "iChannelSwitch", "Channel", rig::faceControl::selector } };

// Why a published parameter the face leaves out has no control.
juce::String internalReason(const juce::String& parameter)
{
    if (parameter.matchesWildcard("*_ch?", false))
    {
        // "iiMidBoostSwitch_ch2" is the model's stored name of one of them
        const auto base = parameter.upToLastOccurrenceOf("_", false, false).replace("ii", "i");
        juce::String label = base;
        for (const auto& c : panel)
            if (base == c.parameter)
                label = c.label;
        return "channel " + juce::String(parameter.getLastCharacter() - '0' + 1) + "'s own " + label
               + ": the face's controls set the first channel's, which the model copies to the channels that "
                 "share it";
    }
    static const std::pair<const char*, const char*> reasons[] = {
        { "fTempo", "the tempo the synced tremolo follows: the module has no tempo source" },
        { "iTremoloSync", "tempo sync of the tremolo: the module has no tempo source, the tremolo runs at its speed" },
        { "iTremoloSyncIndex", "the note value of the synced tremolo: the module has no tempo source" },
        { "fQEVReverbDecay", "the spring's decay: the unit's reverb has only its level on the panel" },
        { "fQEVReverbDamping", "the spring's damping: the unit's reverb has only its level on the panel" },
        { "fQEVOutputLevelTweak", "the level each channel plays at: fixed by the model, not a panel control" },
        { "fMidFrequency", "the mid band's centre: the model's 220, in the model's own units, which no table gives" },
        { "iChannelSwitch", "a channel switch whose channels no table names" },
    };
    for (const auto& [name, reason] : reasons)
        if (parameter == name)
            return reason;
    return {};
}

// The model's row of a control each channel keeps a value of (-1: one for all channels).
int channelledRow(const juce::String& parameter)
{
    static const std::pair<const char*, int> rows[] = {
        { "fGain1", moldaven::rowGain1 },
        { "fGain2", moldaven::rowGain2 },
        { "fMaster", moldaven::rowMaster },
        { "fPresence", moldaven::rowPresence },
        { "fTreble", moldaven::rowTreble },
        { "fMid", moldaven::rowMid },
        { "fBass", moldaven::rowBass },
        { "fResonance", moldaven::rowResonance },
        { "iBrightSwitch", moldaven::rowBright },
        { "iBottomSwitch", moldaven::rowBottom },
        { "iMidBoostSwitch", moldaven::rowMidBoost },
    };
    for (const auto& [name, row] : rows)
        if (parameter == name)
            return row;
    return -1;
}

// For each face control, the copies of the channels after the first that a value set through its
// plain name does not reach, whichever channel plays when it is set (the model copies some
// controls to the channels that share them and keeps the others apart), where the model publishes
// no copy of its own for them: the face control sets those copies too.
std::map<juce::String, std::vector<juce::String>> channelFollowers(int modelId, int channels,
                                                                   const juce::StringArray& published)
{
    std::map<juce::String, std::vector<juce::String>> followers;
    if (channels < 2)
        return followers;
    auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
    core->selectModel(modelId);
    core->prepare(static_cast<float>(rate));
    for (const auto& c : panel)
    {
        const int row = channelledRow(c.parameter);
        if (row < 0)
            continue;
        for (int channel = 1; channel < channels; ++channel)
        {
            bool reached = true;
            for (int playing = 0; playing < channels && reached; ++playing)
            {
                core->setParameter("iChannelSwitch", (float) playing);
                for (const float v : { 1.0f, 0.0f, 0.3f })
                {
                    core->setParameter(c.parameter, v);
                    reached = reached && core->controlValues[row][channel] == v;
                }
            }
            const auto copy = moldaven::channelParameterName(c.parameter, channel);
            if (! reached && ! published.contains(copy))
                followers[c.parameter].push_back(copy);
        }
    }
    return followers;
}

// The models whose power section's presence shelf is the panel's cut: its taper lays a treble
// shelf down to -100 dB at the top of the travel. Their face's knob runs it the other way, so
// that turning it up brightens, as its name says.
bool runsAgainstItsName(int modelId, const juce::String& parameter)
{
    return parameter == "fPresence" && ampsim::presenceIsTrebleCut(modelId);
}

rig::moduleDefinition define(const moldaven::catalogueEntry& e)
{
    auto core = std::make_unique<moldaven::MoldavenAmp<float>>();
    core->selectModel(e.modelId);
    juce::StringArray published;
    for (const auto& p : core->getParameters())
        published.add(p.name);

    // The default preset: the model's defaults, a little of the built-in spring reverb where
    // the amplifier has one, and more gain where the defaults leave the test tone below the
    // stages' bias edge (barely audible).
    settings preset;
    if (core->springReverbOn)
        preset.push_back({ "fQEVReverb", reverbMix });
    auto atDefaults = play(e.modelId, preset, 1.0);
    for (float g = 0.6f; atDefaults.rmsDb < quietestDefaultDb && published.contains("fGain1") && g < 1.05f; g += 0.1f)
    {
        auto raised = preset;
        raised.push_back({ "fGain1", g });
        atDefaults = play(e.modelId, raised, 1.0);
        if (atDefaults.rmsDb >= quietestDefaultDb || g > 0.95f)
            preset = raised;
    }
    // The face is measured from these defaults, so a multi-channel amplifier shows the panel its
    // first channel's own module shows; its own gain is where its knob starts, and its trim.
    const settings panelDefaults = preset;
    for (const auto& [type, gain] : ownDefaultGains)
        if (juce::String(type) == e.typeName)
        {
            preset.push_back({ "fGain1", gain });
            atDefaults = play(e.modelId, preset, 1.0);
        }
    // the spring reverb keeps building up past the measured second
    const float margin = core->springReverbOn ? reverbLimiterMargin : limiterMargin;
    const double trimDb = std::min(0.0, std::round(2.0 * (hottestDefaultDb - atDefaults.rmsDb)) / 2.0)
                          + levelCorrectionDb(e.displayName) - rig::ampHeadroomDb;
    const double trim = std::pow(10.0, trimDb / 20.0);

    // Each setting is played once (the measures below ask for many twice).
    std::map<juce::String, take> taken;
    const auto measure = [&](const settings& s, tone t = sine) -> const take& {
        juce::String key(static_cast<int>(t));
        for (const auto& [name, v] : s)
            key << " " << name << "=" << v;
        auto it = taken.find(key);
        if (it == taken.end())
            it = taken.emplace(key, play(e.modelId, s, trim, t)).first;
        return it->second;
    };
    // Two settings sound apart when the level or the shape of one of the tones differs (the
    // quiet one by the module check's finer measure).
    const auto apartOn = [&](const settings& a, const settings& b, std::initializer_list<tone> tones) {
        for (const auto t : tones)
        {
            const auto &x = measure(a, t), &y = measure(b, t);
            if (std::abs(y.rmsDb - x.rmsDb) >= (t == quiet ? 0.5 : 1.0)
                || shapeDifference(x, y) >= (t == quiet ? 0.05 : 0.1))
                return true;
        }
        return false;
    };
    const auto apart = [&](const settings& a, const settings& b) { return apartOn(a, b, { sine, broadband, quiet }); };
    // a knob heard on a channel the switch selects: by the tones the module check plays with a
    // switch moved
    const auto apartWide = [&](const settings& a, const settings& b) { return apartOn(a, b, { broadband, quiet }); };
    const auto plus = [](settings s, const char* parameter, float v) {
        s.push_back({ parameter, v });
        return s;
    };

    // Each knob in turn, the ones before it left at the top of their travel (as a player
    // turning everything up would): the longest travel, in tenths, whose top stays below
    // the limiter. A shortened travel scales the stored value, so the preset stores the
    // value that reaches the model. A switch is measured from there too (the module check
    // leaves every control where its sweep ended) and stays on once shown.
    juce::String controls, transforms, defaults;
    std::vector<rig::faceControl> face;
    std::vector<rig::internalParameter> internal;
    settings turnedUp = panelDefaults;
    float tremoloDepth = 1.0f;
    const auto channels = channelsOf(e.modelId);
    // A control on the face sets every channel: where the model keeps a channel's value apart and
    // publishes no copy of it for a row of that channel's own (below), the control sets the
    // channel's copy too (one face control, several parameters of the circuit), measured so.
    auto followers = channelFollowers(e.modelId, channels.size(), published);
    std::list<juce::String> followerNames;   // the settings below keep pointers to their names
    // the parameters a face control sets: its own, then the copies it sets
    const auto mappedTo = [&](const char* parameter) {
        juce::StringArray names(parameter);
        for (const auto& copy : followers[parameter])
            names.add(copy);
        return names;
    };
    const auto following = [&](settings s, const char* parameter, float v) {
        for (const auto& copy : followers[parameter])
        {
            followerNames.push_back(copy);
            s.push_back({ followerNames.back().toRawUTF8(), v });
        }
        return s;
    };
    for (const auto& [parameter, label, kind] : panel)
    {
        // the built-in spring reverb is on the panel of every amplifier that has one
        const bool reverb = juce::String(parameter) == "fQEVReverb" && core->springReverbOn;
        if (! published.contains(parameter) && ! reverb)
            continue;
        if (kind == rig::faceControl::selector)
        {
            if (channels.size() < 2)
                continue;
            face.push_back({ parameter, label, kind, 0.0, (double) channels.size() - 1, "", channels });
            controls << (controls.isEmpty() ? "" : " ") << parameter << "=" << label;
            continue;
        }
        // a tremolo's speed and depth act only with it on: without it on the face they stay internal
        const bool tremolo = juce::String(parameter).startsWith("fTremolo");
        if (tremolo && ! face.empty() && face.back().parameter != "iTremoloOnOff"
            && face.back().parameter != "fTremoloSpeed")
        {
            internal.push_back({ parameter, "the tremolo's: its switch is not on the face" });
            continue;
        }
        if (juce::String(parameter) == "iTremoloOnOff")
        {
            // the depth it may reach with every knob turned up, at the module check's speeds
            // (the model's default is full depth)
            const auto hot = [&](float depth) {
                float peak = 0.0f;
                for (const float speed : { 3.25f, 10.0f })
                {
                    auto s = turnedUp;
                    s.insert(s.end(),
                             { { "iTremoloOnOff", 1.0f }, { "fTremoloSpeed", speed }, { "fTremoloDepth", depth } });
                    peak = std::max(peak, measure(s).peak);
                }
                return peak >= margin;
            };
            tremoloDepth = 1.0f;
            while (tremoloDepth > 0.25f && hot(tremoloDepth))
                tremoloDepth -= 0.1f;
            tremoloDepth = std::round(tremoloDepth * 10.0f) / 10.0f;
            turnedUp.push_back({ "fTremoloDepth", tremoloDepth });
        }
        if (kind == rig::faceControl::toggle)
        {
            // from the state the module check leaves: every knob before it up, every switch on
            // and heard there or at the defaults
            if (measure(plus(turnedUp, parameter, 1.0f)).peak >= margin)
                internal.push_back(
                    { parameter, "measured: turned on with the knobs turned up, the output reaches the limiter" });
            else if (! apart(turnedUp, plus(turnedUp, parameter, 1.0f))
                     && ! apart(panelDefaults, plus(panelDefaults, parameter, 1.0f)))
                internal.push_back({ parameter, "measured: changes neither level nor shape of the test tones" });
            else
            {
                face.push_back({ parameter, label, kind, 0.0, 1.0 });
                for (const auto& name : mappedTo(parameter))
                    controls << (controls.isEmpty() ? "" : " ") << name << "=" << label;
                turnedUp = following(plus(turnedUp, parameter, 1.0f), parameter, 1.0f);
            }
            continue;
        }
        // the tremolo's speed, in Hz, over the span of the units' knobs
        if (juce::String(parameter) == "fTremoloSpeed")
        {
            auto slow = turnedUp, fast = turnedUp;
            slow.push_back({ parameter, 1.0f });
            fast.push_back({ parameter, 10.0f });
            if (std::max(measure(slow).peak, measure(fast).peak) >= margin || ! apart(slow, fast))
            {
                internal.push_back({ parameter, "measured: with the tremolo on, changes neither level nor shape" });
                continue;
            }
            face.push_back({ parameter, label, kind, 1.0, 10.0, "Hz" });
            controls << (controls.isEmpty() ? "" : " ") << parameter << "=" << label;
            defaults << (defaults.isEmpty() ? "" : " ") << parameter << "=5.5";
            continue;
        }
        // the reverb is measured from the default preset: a player sets it on its own, and with
        // every knob turned up its build-up passes the limiter the default sound never reaches
        const bool fromPreset = reverb;
        const auto base = fromPreset ? panelDefaults : turnedUp;
        // the model's value at a knob position
        const bool turned = runsAgainstItsName(e.modelId, parameter);
        const auto at = [turned](float knob) { return turned ? 1.0f - knob : knob; };
        auto with = [&](float v, int channel = 0, bool tremoloOn = false) {
            auto s = following(plus(base, parameter, at(v)), parameter, at(v));
            if (channel > 0)
                s.push_back({ "iChannelSwitch", (float) channel });
            if (tremoloOn)
                s.push_back({ "iTremoloOnOff", 1.0f });
            return measure(s);
        };
        // both ends of the travel the module check plays (a quarter and the top); the top also on
        // the other channels and with the tremolo on, which lifts the peaks of some models
        auto hottest = [&](float t) {
            float peak = std::max(with(t).peak, with(0.25f * t).peak);
            for (int c = 1; c < channels.size() && peak < margin; ++c)
                peak = std::max(peak, with(t, c).peak);
            if (published.contains("iTremoloOnOff") && peak < margin)
                peak = std::max(peak, with(t, 0, true).peak);
            return peak;
        };
        float top = 1.0f;
        // a tone control after the gains may keep only a part of its travel, but stays on the face
        const bool toneControl = juce::StringArray { "fBass", "fMid", "fTreble", "fPresence" }.contains(parameter);
        const float shortest = toneControl ? 0.25f : 0.55f;
        while (top > shortest && hottest(top) >= margin)
            top -= 0.1f;
        const auto low = with(0.25f * top);
        const auto high = with(top);
        if (std::max(low.peak, high.peak) >= margin)
        {
            internal.push_back(
                { parameter, "measured: turned up past its shortest travel, the output reaches the limiter" });
            continue;
        }
        // audible with the knobs before it turned up, or at the defaults (a bright switch or a
        // bass control acts where the stages are not driven to their limits)
        if (! apart(plus(base, parameter, at(0.25f * top)), plus(base, parameter, at(top)))
            && ! apart(plus(panelDefaults, parameter, at(0.25f * top)), plus(panelDefaults, parameter, at(top))))
        {
            internal.push_back({ parameter, "measured: changes neither level nor shape of the test tones" });
            continue;
        }
        if (! fromPreset)
            turnedUp = following(plus(turnedUp, parameter, at(top)), parameter, at(top));
        for (const auto& name : mappedTo(parameter))
            controls << (controls.isEmpty() ? "" : " ") << name << "=" << label;
        // the model's defaults; the tremolo's depth starts at the top of its travel
        float value = tremolo ? tremoloDepth : 0.5f;
        for (const auto& [name, v] : preset)
            if (juce::String(name) == parameter)
                value = v;
        top = std::round(top * 10.0f) / 10.0f;
        juce::String expression;
        if (turned)
            expression = "1-x" + (top < 0.999f ? "*" + juce::String(top, 1) : juce::String());
        else if (top < 0.999f)
            expression = "x*" + juce::String(top, 1);
        // stored also where it is the model's default: the face's knob starts there
        const auto position = juce::String(std::min(1.0f, (turned ? 1.0f - value : value) / top), 4);
        for (const auto& name : mappedTo(parameter))
        {
            if (expression.isNotEmpty())
                transforms << (transforms.isEmpty() ? "" : " ") << name << "=" << expression;
            defaults << (defaults.isEmpty() ? "" : " ") << name << "=" << position;
        }
        // a knob is the model's pot: shown as the part of the pot's turn it reaches
        face.push_back({ parameter, label, kind, turned ? 1.0 : 0.0, turned ? 1.0 - top : (double) top,
                         kind == rig::faceControl::knob ? "%" : "" });
    }
    // An amplifier whose channels have knobs of their own (the "_ch1".. copies): a row of them per
    // channel after the first's, each measured on its channel as the first channel's are. Their
    // map names ("Ch2 Gain") come from the face, which the writer adds to the parameter map.
    std::list<juce::String> channelParameters;   // the settings below keep pointers to their names
    for (int channel = 1; channel < channels.size(); ++channel)
    {
        // from the state the module check leaves: every knob before it up, every switch on; or,
        // as on the first channel, at the defaults (a bass acts where the stages are not driven to
        // their limits)
        settings onChannel = plus(turnedUp, "iChannelSwitch", (float) channel);
        const settings channelDefaults = plus(panelDefaults, "iChannelSwitch", (float) channel);
        for (const auto& [base, label, kind] : panel)
        {
            const auto parameter = moldaven::channelParameterName(base, channel);
            if (! published.contains(parameter) || (kind != rig::faceControl::knob && kind != rig::faceControl::toggle))
                continue;
            channelParameters.push_back(parameter);
            const auto* name = channelParameters.back().toRawUTF8();
            const auto control = "Ch" + juce::String(channel + 1) + " " + label;
            if (kind == rig::faceControl::toggle)
            {
                if (measure(plus(onChannel, name, 1.0f)).peak >= margin
                    || (! apartWide(onChannel, plus(onChannel, name, 1.0f))
                        && ! apartWide(channelDefaults, plus(channelDefaults, name, 1.0f))))
                {
                    internal.push_back(
                        { parameter, "measured on its channel: reaches the limiter or changes nothing" });
                    continue;
                }
                face.push_back({ parameter, control, kind, 0.0, 1.0 });
                onChannel.push_back({ name, 1.0f });
                continue;
            }
            float top = 1.0f;
            const auto hot = [&](float t) {
                return std::max(measure(plus(onChannel, name, t)).peak, measure(plus(onChannel, name, 0.25f * t)).peak);
            };
            while (top > 0.25f && hot(top) >= margin)
                top -= 0.1f;
            if (hot(top) >= margin
                || (! apartWide(plus(onChannel, name, 0.25f * top), plus(onChannel, name, top))
                    && ! apartWide(plus(channelDefaults, name, 0.25f * top), plus(channelDefaults, name, top))))
            {
                internal.push_back(
                    { parameter, "measured on its channel: reaches the limiter or changes neither level nor shape" });
                continue;
            }
            top = std::round(top * 10.0f) / 10.0f;
            onChannel.push_back({ name, top });
            if (top < 0.999f)
                transforms << (transforms.isEmpty() ? "" : " ") << parameter << "=x*" << juce::String(top, 1);
            defaults << (defaults.isEmpty() ? "" : " ") << parameter << "="
                     << juce::String(std::min(1.0f, 0.5f / top), 4);
            face.push_back({ parameter, control, kind, 0.0, (double) top, "%" });
        }
    }
    // preset values of what no knob shows reach the model as they are
    for (const auto& [name, v] : preset)
        if (! controls.contains(juce::String(name) + "="))
            defaults << (defaults.isEmpty() ? "" : " ") << name << "=" << juce::String(v, 2);
    // every other published parameter stays internal, with its reason
    for (const auto& p : published)
    {
        const auto onPanel = std::any_of(face.begin(), face.end(), [&](const auto& f) { return f.parameter == p; });
        const auto listed =
            std::any_of(internal.begin(), internal.end(), [&](const auto& i) { return i.parameter == p; });
        if (! onPanel && ! listed)
            internal.push_back({ p, internalReason(p) });
    }
    rig::moduleDefinition m;
    // file names stay letters, digits and blanks (test and tool names are made of them)
    m.file = juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa";
    m.uuid = uuidOf(e.typeName);
    m.name = e.displayName;
    m.categories = "Amps";
    m.description = juce::String("Moldaven amplifier model: ") + e.description + ".";
    if (std::abs(trimDb) > 0.25)
        m.circuits = { { e.typeName, "In=in Out=amp", controls, defaults, "", transforms },
                       { "simplegainDb", "In=amp Out=out", "", "m_fGainDb=" + juce::String(trimDb, 1) } };
    else
        m.circuits = { { e.typeName, "In=in Out=out", controls, defaults, "", transforms } };
    m.face = std::move(face);
    m.internal = std::move(internal);
    return m;
}
}   // namespace moldavenModule

std::vector<rig::moduleDefinition> moldavenModules()
{
    // three at a time: the build runs beside others
    std::vector<rig::moduleDefinition> list;
    for (int first = 0; first < moldaven::catalogueSize; first += 3)
    {
        std::vector<std::future<rig::moduleDefinition>> pending;
        for (int i = first; i < std::min(first + 3, moldaven::catalogueSize); ++i)
            pending.push_back(
                std::async(std::launch::async, [i] { return moldavenModule::define(moldaven::catalogue[i]); }));
        for (auto& p : pending)
            list.push_back(p.get());
    }
    return list;
}
