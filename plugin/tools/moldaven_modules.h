// The modules of the forty Moldaven amplifiers, one each, included by
// make_module_archives.cpp inside its namespace. Each module is measured here, on the
// model itself, with the signal a player's module check uses (a 440 Hz sine at 0.2 full
// scale): a knob the model publishes is shown when it audibly changes the sound, its
// travel stops where the output would reach the output limiter, and a model that plays
// hot at its defaults gets a fixed level trim after it.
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
// knobs moved from their defaults.
take play(int modelId, const settings& knobs, double trimGain)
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
        float x = static_cast<float>(0.2 * std::sin(2.0 * juce::MathConstants<double>::pi * 440.0 * i / rate));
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

rig::moduleDefinition define(const moldaven::catalogueEntry& e)
{
    // The knobs a module shows, in this order, when the model publishes them.
    const std::pair<const char*, const char*> knobs[] = { { "fGain1", "Gain" },    { "fGain2", "Volume" },
                                                          { "fBass", "Bass" },     { "fMid", "Middle" },
                                                          { "fTreble", "Treble" }, { "fPresence", "Presence" },
                                                          { "fMaster", "Master" }, { "fQEVReverb", "Reverb" } };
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
    // the spring reverb keeps building up past the measured second
    const float margin = core->springReverbOn ? reverbLimiterMargin : limiterMargin;
    const double trimDb = std::min(0.0, std::round(2.0 * (hottestDefaultDb - atDefaults.rmsDb)) / 2.0);
    const double trim = std::pow(10.0, trimDb / 20.0);

    // Each knob in turn, the ones before it left at the top of their travel (as a player
    // turning everything up would): the longest travel, in tenths, whose top stays below
    // the limiter. A shortened travel scales the stored value, so the preset stores the
    // value that reaches the model.
    juce::String controls, transforms, defaults;
    settings turnedUp = preset;
    for (const auto& [parameter, label] : knobs)
    {
        // the built-in spring reverb is on the panel of every amplifier that has one
        const bool reverb = juce::String(parameter) == "fQEVReverb" && core->springReverbOn;
        if (! published.contains(parameter) && ! reverb)
            continue;
        // the reverb is measured from the default preset: a player sets it on its own, and with
        // every knob turned up its build-up passes the limiter the default sound never reaches
        const bool fromPreset = reverb;
        auto with = [&](float v) {
            auto s = fromPreset ? preset : turnedUp;
            s.push_back({ parameter, v });
            return play(e.modelId, s, trim);
        };
        // both ends of the travel the module check plays (a quarter and the top)
        auto hottest = [&](float t) { return std::max(with(t).peak, with(0.25f * t).peak); };
        float top = 1.0f;
        while (top > 0.55f && hottest(top) >= margin)
            top -= 0.1f;
        const auto low = with(0.25f * top);
        const auto high = with(top);
        if (std::max(low.peak, high.peak) >= margin
            || (std::abs(high.rmsDb - low.rmsDb) < 1.0 && shapeDifference(low, high) < 0.1))
            continue;
        if (! fromPreset)
            turnedUp.push_back({ parameter, top });
        controls << (controls.isEmpty() ? "" : " ") << parameter << "=" << label;
        float value = 0.5f;
        for (const auto& [name, v] : preset)
            if (juce::String(name) == parameter)
                value = v;
        if (top < 0.999f)
            transforms << (transforms.isEmpty() ? "" : " ") << parameter << "=x*" << juce::String(top, 1);
        if (top < 0.999f || value != 0.5f)
            defaults << (defaults.isEmpty() ? "" : " ") << parameter << "="
                     << juce::String(std::min(1.0f, value / std::round(top * 10.0f) * 10.0f), 4);
    }
    // preset values of what no knob shows reach the model as they are
    for (const auto& [name, v] : preset)
        if (! controls.contains(juce::String(name) + "="))
            defaults << (defaults.isEmpty() ? "" : " ") << name << "=" << juce::String(v, 2);
    rig::moduleDefinition m;
    // file names stay letters, digits and blanks (test and tool names are made of them)
    m.file = juce::String(e.displayName).replaceCharacter('-', ' ') + ".sa";
    m.uuid = uuidOf(e.typeName);
    m.name = e.displayName;
    m.categories = "Amps";
    m.description = juce::String("Moldaven amplifier model: ") + e.description + ".";
    if (trimDb < -0.25)
        m.circuits = { { e.typeName, "In=in Out=amp", controls, defaults, "", transforms },
                       { "simplegainDb", "In=amp Out=out", "", "m_fGainDb=" + juce::String(trimDb, 1) } };
    else
        m.circuits = { { e.typeName, "In=in Out=out", controls, defaults, "", transforms } };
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
