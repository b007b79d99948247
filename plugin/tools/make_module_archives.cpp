// Writes the built-in module archives into a "modules" folder: small modules of the
// basic circuits and of the netlist stages, so that a fresh shared data folder runs
// something real.
// Usage: tw_make_module_archives <modules folder>
#include "common/engine/jcModule.h"
#include "common/amps/moldaven/MoldavenAmp.h"
#include "common/ampsim/AmpSimModelDefs.h"
#include "common/amps/moldaven/MoldavenCatalogue.h"
#include "plugin/tools/rig/rig.h"
#include "plugin/tools/vork_cores.h"
#include "common/circuiteditor/builtinprograms.h"
#include <future>
#include <list>
#include <map>
#include <iostream>

namespace
{
// A drive that is a netlist circuit plays at twice a host rate below 88 kHz, as the
// amplifiers do: at the host's rate its clipping folds the harmonics of a high note back
// into the band. The stages that clip run at twice the module's rate again
// (bIsOversampled), where a clipper's curve and an op-amp's rail clamp are read
// anti-aliased. The module's own halving filter is gentle: what the circuit makes
// between a quarter and a third of the doubled rate folds back into the band nearly whole,
// so a steep low-pass after the last stage stops it (a pedal's output above 20 kHz is not
// part of its sound).
rig::moduleDefinition atTwiceTheRate(rig::moduleDefinition m)
{
    m.meta.set("resample_preference", "1");
    for (auto& c : m.circuits)
    {
        auto pins = juce::StringArray::fromTokens(c.nodes, " ", "");
        for (auto& pin : pins)
            if (pin.fromFirstOccurrenceOf("=", false, false) == "out")
                pin = pin.upToFirstOccurrenceOf("=", true, false) + "wide";
        c.nodes = pins.joinIntoString(" ");
    }
    m.circuits.push_back({ "anti_aliasing", "In=wide Out=out", "",
                           "iExternalEnable=1 iOrder=12 fRippleDB=0.05 fW=-1.5 fCutoffHz=20000" });
    return m;
}
// The face declarations of the tables below (rig.h).
using rig::faceKnob;
using rig::faceKnobShown;
using rig::faceSelector;
using rig::faceSwitch;

// Each module's network runs between the module input (net "in") and output (net "out").
const rig::moduleDefinition modules[] = {
    rig::withFace({ "Clean Boost.sa",
                    "5a1c0e7b8d4f4c2e9b1a7d3e6f2c8b01",
                    "Clean Boost",
                    "Boosts",
                    "A clean level boost in dB.",
                    {},
                    { { "simplegainDb", "In=in Out=out", "", "m_fGainDb=6" } } },
                  { faceKnob("m_fGainDb", "Gain", 0, 10, "dB") }),
    rig::withFace({ "Level Trim.sa",
                    "9e3b7a15c2d84f60a1e5b9c73d4f2a18",
                    "Level Trim",
                    "Utilities",
                    "A plain level trim in dB.",
                    {},
                    { { "simplegainDb", "In=in Out=out", "", "m_fGainDb=0" } } },
                  { faceKnob("m_fGainDb", "Gain", -30, 6, "dB") }),
    rig::withFace({ "Gain Stage.sa",
                    "c47d2e9a0b5f4e13b8a6d1f0e29c7b35",
                    "Gain Stage",
                    "Utilities",
                    "A plain gain factor.",
                    {},
                    { { "simplegain", "In=in Out=out", "", "m_fGainCoeff=1" } } },
                  { faceKnob("m_fGainCoeff", "Gain", 0, 2, "x") }),
    // Two 12AX7 gain stages into a British passive tone stack; the trim brings the plate
    // swing back to line level. The triodes clip: they run oversampled as the drives do.
    atTwiceTheRate(rig::withFace(
        { "Tube Preamp.sa",
          "3f6a9c2e71d04b8a9e5c1d7f2b6a4e90",
          "Tube Preamp",
          "Preamps",
          "Two triode gain stages and a passive treble, middle and bass tone stack.",
          {},
          { { "simplegainDb", "In=in Out=drive", "", "m_fGainDb=0" },
            { "tubecircuit_standard_01", "InA=drive OutA=v1", "", "", "bIsOversampled=1" },
            { "tubecircuit_standard_01", "InA=v1 OutA=v2", "", "", "bIsOversampled=1" },
            { "tonestack_passive_british", "InA=v2 OutA=tone", "",
              "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_MID=0.5 POSITION_RPOT_BASS=0.5" },
            { "simplegainDb", "In=tone Out=out", "", "m_fGainDb=-46" } } },
        { faceKnob("m_fGainDb", "Drive", -12, 12, "dB"), faceKnob("POSITION_RPOT_TREBLE", "Treble", 0, 1, "", 3),
          faceKnob("POSITION_RPOT_MID", "Middle", 0, 1, "", 3), faceKnob("POSITION_RPOT_BASS", "Bass", 0, 1, "", 3),
          faceKnob("m_fGainDb", "Level", -70, -34, "dB", 4) })),
    // The Greener: transistor buffer, op-amp clipping with the diodes in its feedback, tone
    // stage and output buffer with the level pot.
    atTwiceTheRate(rig::withFace(
        { "Greener Overdrive.sa",
          "d62f1a8c4b7e4c5d9a3e2f1b0c8d7e65",
          "Greener Overdrive",
          "Overdrives",
          "Op-amp overdrive with soft diode clipping, a tone control and a level control.",
          {},
          { { "ts_input", "InA=in OutA=buffer" },
            { "ts_clipping", "InA=buffer OutA=clip", "POSITION_RPOT=Drive", "POSITION_RPOT=0.5", "bIsOversampled=1" },
            { "ts_filter", "InA=clip OutA=tone", "POSITION_RPOT=Tone", "POSITION_RPOT=0.5" },
            // the level pot where the pedal plays at the guitar's level
            { "ts_output", "InA=tone OutA=out", "POSITION_RPOT=Level", "POSITION_RPOT=0.9" } } },
        { faceKnob("POSITION_RPOT", "Drive", 0, 1, "", 1), faceKnob("POSITION_RPOT", "Tone", 0, 1, "", 2),
          faceKnob("POSITION_RPOT", "Level", 0, 1, "", 3) })),
    // Op-amp gain with its diode pair, the tone filter and the volume network.
    atTwiceTheRate(rig::withFace(
        { "Rat Distortion.sa",
          "8b2d4f6a0c1e4a3b9d7f5e1c3a8b6d24",
          "Rat Distortion",
          "Distortions",
          "Op-amp distortion with hard diode clipping, a tone filter and a volume control.",
          {},
          { { "ratop", "InA=in OutA=gain", "", "POSITION_RPOT_GAIN=0.5", "bIsOversampled=1" },
            { "ratdiode", "InA=gain OutC=clip", "", "POSITION_RPOT_TONE=0.5", "bIsOversampled=1" },
            { "ratvolume", "InA=clip OutA=out", "", "POSITION_RPOT_VOLUME=0.66" } } },
        { faceKnob("POSITION_RPOT_GAIN", "Distortion", 0, 1), faceKnob("POSITION_RPOT_TONE", "Filter", 0, 1, "", 1),
          faceKnob("POSITION_RPOT_VOLUME", "Volume", 0, 1, "", 2) })),
};
// The digital utility, modulation and dynamics effects; the envelope followers and the
// true bypass ship inside the modules that use them.
const rig::moduleDefinition digitalModules[] = {
    // the shifted signal takes the envelope of the dry one, then a guard against aliases
    rig::withFace(
        { "Pitch Shifter.sa",
          "0e288711970c4f4c9555fa5dd3939f11",
          "Pitch Shifter",
          "Pitch",
          "A phase-vocoder pitch shifter.",
          {},
          { { "stft_pitchshifter", "In=in Out=shifted", "", "fPitchFactor=1.5 iEnvelopeMatching=0" },
            { "envelopematcher", "In=shifted InSideChain=in Out=matched", "", "fEnvelopeMatchingReleaseMs=20" },
            { "anti_aliasing", "In=matched Out=out", "", "iExternalEnable=1 fCutoffHz=16000" } } },
        // an octave down to an octave up, as a frequency ratio
        { faceKnob("fPitchFactor", "Pitch", 0.5, 2, "x") }),
    rig::withFace(
        { "Octaver.sa",
          "1c6dc2503adf4fc6897aee5e1e7b2cb3",
          "Octaver",
          "Pitch",
          "The signal an octave down, mixed with the dry signal.",
          {},
          { { "stft_pitchshifter", "In=in Out=low", "", "fPitchFactor=0.5 iEnvelopeMatching=0" },
            { "envelopematcher_stereo", "In=low InSideChain=in Out=matched", "", "fEnvelopeMatchingReleaseMs=20" },
            { "summation_2", "In0=in In1=matched Out=out", "", "weight0=1 weight1=0.8" } } },
        { faceKnob("weight1", "Mix", 0, 1, "%", 2) }),
    rig::withFace({ "Ambience.sa",
                    "df493cfa246a496186789bbfec07f799",
                    "Ambience",
                    "Reverbs",
                    "A small room ambience added to the dry signal.",
                    {},
                    { { "reverb_ambience_a", "In=in Out=out", "", "bEnable=1 fAmountDB=-6 fSizeMS=150" } },
                    {},
                    2 },
                  { faceKnob("fSizeMS", "Size", 0, 300, "ms") }),
    rig::withFace({ "Exciter.sa",
                    "ca4191fc75884990bb319feac165bca4",
                    "Exciter",
                    "Misc",
                    "A low-frequency all-pass chain at a reduced rate, mixed with the dry signal.",
                    {},
                    { { "exciter_circuit", "In=in Out=wet", "", "fAmount=1" },
                      { "summation_2", "In0=in In1=wet Out=out", "weight1=Mix", "weight0=1 weight1=0.5" } },
                    {},
                    2 },
                  { faceKnob("weight1", "Mix", 0, 1, "%", 1) }),
    rig::withFace(
        { "Chorus.sa",
          "2f64d8962f174f30a592b9ee1afaad07",
          "Chorus",
          "Modulation",
          "A modulated delay line mixed with the dry signal.",
          {},
          { { "chorus_circuit", "In=in Out=wet", "",
              "fDelayLineMS=30 fDelayDepth=0.3 fChorusAllowance=0.5 fChorusDepth=0.5 fChorusRate=0.2 fChorusRateHz=5 "
              "fStereoDiffRadians=1.5" },
            { "summation_2", "In0=in In1=wet Out=out", "weight1=Mix", "weight0=1 weight1=0.7" } } },
        { faceKnob("fChorusRate", "Rate", 0, 1), faceKnob("fChorusDepth", "Depth", 0, 1),
          faceKnob("weight1", "Mix", 0, 1, "%", 1) }),
    rig::withFace({ "Delay.sa",
                    "91008d0f93a1405ab274a630683faf7c",
                    "Delay",
                    "Delays",
                    "A single slewed echo mixed with the dry signal.",
                    {},
                    { { "delay_circuit", "In=in Out=wet", "", "fDelayLineAllocateMS=2000 fDelayLineCurrentMS=350" },
                      { "summation_2", "In0=in In1=wet Out=out", "weight1=Mix", "weight0=1 weight1=0.5" } } },
                  { faceKnob("fDelayLineCurrentMS", "Time", 1, 2000, "ms"), faceKnob("weight1", "Mix", 0, 1, "%", 1) }),
    rig::withFace({ "Super Pan.sa",
                    "59c85a1030b84b8e98cb17645fb1be2b",
                    "Super Pan",
                    "Utilities",
                    "Places the signal by level, Haas delay and tone at once.",
                    {},
                    // it starts in the middle; its linear pan law leaves each side at half the level
                    // there, which the trim makes up
                    { { "super_pan", "In=in Out=panned", "", "fPanVolume=0 fPanHaas=0" },
                      { "simplegainDb", "In=panned Out=out", "", "m_fGainDb=6" } },
                    {},
                    2 },
                  { faceKnob("fPanVolume", "Pan", -1, 1), faceKnob("fPanHaas", "Haas", -1, 1),
                    faceKnob("fPanFilter", "Tone", -1, 1) }),
    rig::withFace({ "Wah.sa",
                    "e122689ce071463780bb0992438905a0",
                    "Wah",
                    "Filters",
                    "A wah pedal whose toe switch turns the effect on and off.",
                    {},
                    { { "wah_circuit", "In=in Out=wah", "", "POT_POSITION=0.5 POT_CURVE=0.5" },
                      // the resonant peak stands about 12 dB above the dry level
                      { "simplegainDb", "In=wah Out=trim", "", "m_fGainDb=-6" },
                      { "true_bypass", "InDry=in InEffect=trim Out=out" } } },
                  { faceKnob("POT_POSITION", "Pedal", 0, 1) }),
    rig::withFace({ "Noise Gate.sa",
                    "6131dfe530a94c72bd68af5048088740",
                    "Noise Gate",
                    "Dynamics",
                    "A gain gate opened by an envelope with separate attack and release.",
                    {},
                    { { "envelope_follower_3", "In=in Out=env", "", "fAttackMs=1 fReleaseMs=80" },
                      { "noisegate_1", "In=in InEnvelope=env Out=out", "fThresoldDB=Threshold", "fThresoldDB=-60" } } },
                  { faceKnob("fThresoldDB", "Threshold", -80, 0, "dB", 1) }),
    rig::withFace({ "Filter Gate.sa",
                    "ed5b1431deeb4302827601bc29dbb759",
                    "Filter Gate",
                    "Dynamics",
                    "A gate that closes a low-pass filter as the level falls.",
                    {},
                    { { "envelope_follower2", "In=in Out=env", "", "fLowpassHz=30" },
                      { "noisegate_lp", "In=in InEnvelope=env Out=gated", "", "fThresoldDB=-40 fFreqLow=800" },
                      { "simplegainDb", "In=gated Out=out", "m_fGainDb=Level", "m_fGainDb=0" } } },
                  { faceKnob("m_fGainDb", "Level", -30, 6, "dB", 2) }),
    rig::withFace({ "Envelope Gate.sa",
                    "3f52010ae09743c79a4b864052988a12",
                    "Envelope Gate",
                    "Dynamics",
                    "A low-pass gate driven by a smooth envelope.",
                    {},
                    { { "envelope_follower", "In=in Out=env", "", "f4thOrderLowpassHz=40" },
                      { "noisegate_nine", "In=in InControl=env Out=gated", "", "fThresoldDB=-45" },
                      { "simplegainDb", "In=gated Out=out", "m_fGainDb=Level", "m_fGainDb=0" } } },
                  { faceKnob("m_fGainDb", "Level", -30, 6, "dB", 2) }),
    rig::withFace({ "Compander.sa",
                    "daa912b9641a47e9aef348d0ee0bff6f",
                    "Compander",
                    "Dynamics",
                    "A compressor (ratio above 1) or expander (below 1) above a threshold.",
                    {},
                    { { "envelope_follower4", "In=in Out=env", "", "fLowpassHz=33" },
                      { "compander", "InAudio=in InControl=env Out=compressed", "", "fThresholdDB=-30 fRatio=4" },
                      { "simplegainDb", "In=compressed Out=out", "m_fGainDb=Level", "m_fGainDb=8.4" } } },
                  { faceKnob("m_fGainDb", "Level", -30, 12, "dB", 2) }),
    rig::withFace({ "Limiter.sa",
                    "15f4bb8cd7e64cf4b5485f1a6c3b26c1",
                    "Limiter",
                    "Dynamics",
                    "A peak limiter.",
                    {},
                    // what the default threshold takes off a guitar's peaks, made up
                    { { "limiter", "In=in Out=limited", "", "fThresholdDb=-12 fReleaseHz=4" },
                      { "simplegainDb", "In=limited Out=out", "", "m_fGainDb=3.5" } } },
                  { faceKnob("fThresholdDb", "Threshold", -36, 0, "dB") }),
    rig::withFace({ "Opto Compressor.sa",
                    "42138da9437f4a22a68888bffb9d53b4",
                    "Opto Compressor",
                    "Dynamics",
                    "A feedback optical compressor.",
                    {},
                    { { "simplified_optical_compressor", "In=in Out=out", "", "fThresholdLin01=0.08 fGainDb=4" } } },
                  { faceKnob("fThresholdLin01", "Drive", 0, 1), faceKnob("fGainDb", "Gain", -30, 10, "dB") }),
    rig::withFace({ "Opto Colour Compressor.sa",
                    "7154b9eed1e1411ca0b2b9399fa39b42",
                    "Opto Colour Compressor",
                    "Dynamics",
                    "A feedback optical compressor whose tone follows the gain reduction.",
                    {},
                    { { "simplified_optical_compressor2", "In=in Out=out", "", "fThresholdLin01=0.08 fGainDb=5.5" } } },
                  { faceKnob("fGainDb", "Gain", -30, 10, "dB") }),
    rig::withFace({ "Opto Warm Compressor.sa",
                    "7af187a4e1e3463a8c43a997b6ca7734",
                    "Opto Warm Compressor",
                    "Dynamics",
                    "A feedback optical compressor with a gentle drive-dependent colour.",
                    {},
                    { { "simplified_optical_compressor3", "In=in Out=out", "", "fThresholdLin01=0.08 fGainDb=4" } } },
                  { faceKnob("fThresholdLin01", "Drive", 0, 1), faceKnob("fGainDb", "Gain", -30, 10, "dB") }),
    rig::withFace(
        { "Opto Leveler.sa",
          "cdc07ddb208243eaa406efff45eace96",
          "Opto Leveler",
          "Dynamics",
          "An op-amp stage whose gain an optical cell lit by the signal's envelope lowers.",
          {},
          { { "envelope_follower4", "In=in Out=env", "", "fLowpassHz=33" },
            { "simplified_optical_compressor4", "InAudio=in InControl=env Out=lifted", "fCompressorLin01=Amount",
              "fCompressorLin01=0.5 fLDRLuminosityCoeff=20" },
            // the stage's gain of about 5.4 back to unity
            { "simplegainDb", "In=lifted Out=out", "m_fGainDb=Level", "m_fGainDb=-10.5" } } },
        { faceKnob("fCompressorLin01", "Amount", 0, 1, "", 1), faceKnob("m_fGainDb", "Level", -38, -6, "dB", 2) }),
    // the panel lit by the input's envelope, raised by the drive trim
    rig::withFace({ "Opto Cell Leveler.sa",
                    "403c4def1eda4ed1873b5ddf4a4d252a",
                    "Opto Cell Leveler",
                    "Dynamics",
                    "An electroluminescent panel and light-dependent resistor in a gain divider.",
                    {},
                    { { "envelope_follower4", "In=in Out=env", "", "fLowpassHz=20" },
                      { "simplegainDb", "In=env Out=drive", "", "m_fGainDb=20" },
                      { "opto_compression_circuit", "InAudio=in InControl=drive OutAudio=levelled",
                        "POSITION_RPOT_GAIN_LEFT=Gain", "POSITION_RPOT_GAIN_LEFT=0.9 POSITION_RPOT_REDUCE_LEFT=0.5" },
                      { "simplegainDb", "In=levelled Out=out", "", "m_fGainDb=6" } } },
                  { faceKnob("POSITION_RPOT_GAIN_LEFT", "Gain", 0, 1, "", 2) }),
    // the opto cell levelling into the EL84 driver stage
    rig::withFace(
        { "ZOB6 Compressor.sa",
          "83b22a714345406cbc7ac75340742309",
          "ZOB6 Compressor",
          "Dynamics",
          "An optical cell gain stage into an EL84 driver stage.",
          {},
          { { "envelope_follower4", "In=in Out=env", "", "fLowpassHz=20" },
            { "simplegainDb", "In=env Out=drive", "", "m_fGainDb=20" },
            { "opto_compression_circuit", "InAudio=in InControl=drive OutAudio=levelled",
              "POSITION_RPOT_GAIN_LEFT=Gain", "POSITION_RPOT_GAIN_LEFT=0.9" },
            { "zob6_driver", "InA=levelled OutA=tube" },
            // the EL84 stage's gain back to the guitar's level at the middle of the travel
            { "simplegainDb", "In=tube Out=out", "m_fGainDb=Level", "m_fGainDb=-12" } } },
        { faceKnob("POSITION_RPOT_GAIN_LEFT", "Gain", 0, 1, "", 2), faceKnob("m_fGainDb", "Level", -36, 0, "dB", 4) }),
    rig::withFace({ "Tremolo.sa",
                    "ad379d9007ef4310830eced1e7b46ffe",
                    "Tremolo",
                    "Modulation",
                    "A sine tremolo, or a ring modulator with no offset.",
                    {},
                    { { "frequencymodulator", "In=in Out=out", "", "fFrequency=5 fAmplitude=0.5 fOffset=0.5" } } },
                  { faceKnob("fFrequency", "Speed", 0, 10, "Hz"), faceKnob("fAmplitude", "Depth", 0, 1),
                    faceKnob("fOffset", "Offset", 0, 1) }),
};

// the pitch tables first: the others name intervals as they do
#include "plugin/tools/vork_pitch_modules.h"
#include "plugin/tools/vork_drive_modules.h"
#include "plugin/tools/vork_modulation_modules.h"
#include "plugin/tools/vork_delay_modules.h"
#include "plugin/tools/vork_utility_modules.h"
#include "plugin/tools/vork_dynamics_modules.h"
#include "plugin/tools/qevrd_modules.h"
#include "plugin/tools/moldaven_modules.h"

// An amp that plays the cabinet of what it imitates: the editor adds no cabinet behind it.
juce::StringPairArray ownCabinet()
{
    juce::StringPairArray meta;
    meta.set("own_cabinet", "1");
    return meta;
}

// The clone player, playing the clone the build writes beside the modules ("default.tq").
// Only the controls a clone always answers are on the module (the morph and the
// cabinet switch depend on the clone): gain, sag, chug, bass, mid, treble and master. The
// gain, sag, chug and master travels end where the default clone, every knob turned up, stays
// below the output limiter (the sag's make-up gain grows with its square). The cabinet switch
// stands on the clone's own cabinet (position 1), the path the fitter levels and the companion's
// player plays (the editor adds no cabinet behind): without it a fitted clone plays some 8 dB
// louder. With the master at 0 dB a clone plays at the level it was captured at.
const rig::moduleDefinition clonePlayerModules[] = {
    rig::withFace({ "Belvotrix Player.sa",
                    "e6271118c4144d4abbdba8bb43d4d495",
                    "Belvotrix Player",
                    "Amps",
                    "Plays a Belvotrix clone of an amplifier or a pedal.",
                    ownCabinet(),
                    { { "belvotrix_player", "In=in Out=out",
                        "fGain=Gain fSag=Sag fChug=Chug fBass=Bass fMid=Mid fTreble=Treble fMaster=Master "
                        "cCloneFile=CLONEFILE cCloneName=CLONENAME",
                        "cCloneFile=default.tq fGain=0 fSag=0 fChug=0 fBass=5 fMid=5 fTreble=5 fPresence=5 fMaster=0 "
                        "iCab4way=1" } } },
                  { { "cCloneFile", "CLONEFILE", rig::faceControl::clone },
                    { "cCloneName", "CLONENAME", rig::faceControl::clone },
                    { "fGain", "Gain", rig::faceControl::knob, -24, 0, "dB" },
                    { "fSag", "Sag", rig::faceControl::knob, 0, 0.5 },
                    { "fChug", "Chug", rig::faceControl::knob, 0, 1 },
                    { "fBass", "Bass", rig::faceControl::knob, 0, 10 },
                    { "fMid", "Mid", rig::faceControl::knob, 0, 10 },
                    { "fTreble", "Treble", rig::faceControl::knob, 0, 10 },
                    { "fMaster", "Master", rig::faceControl::knob, -36, 0, "dB" } },
                  { { "fPresence",
                      "answered only by a clone whose tone stack has the presence shelf; the shipped clone's "
                      "stack has none, where a knob would change nothing" },
                    { "fMorph",
                      "the morph between a clone's snapshots: only a RuzudErade clone has them, and on one "
                      "the Gain knob moves the morph" },
                    { "iCab4way",
                      "the cabinet switch: what its positions do depends on the cabinets the clone "
                      "carries" } }),
};
// The KYP profiler behind a small overdrive amp: GAIN_PRIMARY and MASTER are the amp's gain
// controls the profiler turns while it fits; channel 1 has no secondary gain. The push button
// opens the profiler's wizard. Until a profile is fitted it plays through the generic cabinet.
// The overdrive's output is a pedal's: the power stage's fixed gain and a master set high
// bring the amp to the level of the rig's amps, with the master's top left below the
// output limiter.
const rig::moduleDefinition profilerModules[] = {
    atTwiceTheRate(
        rig::withFace({ "KYP Profiler Amp.sa",
                        "3b72bb254901438ea361281f244c0b6f",
                        "KYP Profiler Amp",
                        "Amps",
                        "An overdrive amp front that the KYP profiler fits to a recording of a real amplifier.",
                        ownCabinet(),
                        { { "ts_input", "InA=in OutA=buffer" },
                          { "ts_clipping", "InA=buffer OutA=clip", "POSITION_RPOT=GAIN_PRIMARY", "POSITION_RPOT=0.5",
                            "bIsOversampled=1" },
                          { "ts_filter", "InA=clip OutA=tone", "POSITION_RPOT=TONE", "POSITION_RPOT=0.5" },
                          { "ts_output", "InA=tone OutA=master", "POSITION_RPOT=MASTER", "POSITION_RPOT=0.85" },
                          { "simplegainDb", "In=master Out=amp", {}, "m_fGainDb=9.5" },
                          { "kyp_profiler_v3", "In=amp Out=out",
                            "iOpenCloningWizard=OPEN_WIZARD KYP_IS_ENABLED_AND_RUNNING=KYP_IS_ENABLED_AND_RUNNING",
                            "CHANNEL=1 iPrimaryGainEngaged=1 iMasterEngaged=1" } },
                        {},
                        1,
                        "command=OPEN_WIZARD lamp=KYP_IS_ENABLED_AND_RUNNING" },
                      { { "POSITION_RPOT", "GAIN_PRIMARY", rig::faceControl::knob, 0, 1, "", {}, 1 },
                        { "POSITION_RPOT", "TONE", rig::faceControl::knob, 0, 1, "", {}, 2 },
                        { "POSITION_RPOT", "MASTER", rig::faceControl::knob, 0, 1, "", {}, 3 } })),
};
// A circuit program written in C, shipped as source: the module plays its input unchanged
// until the user compiles the program on the tweak page ("Compile..."), then soft-clips.
const rig::moduleDefinition programModules[] = {
    rig::withFace({ "C Soft Clipper.sa",
                    "9b98f274b7a645ccace179e74eaf2b08",
                    "C Soft Clipper",
                    "Distortions",
                    "A soft clipper written in C; compile its program on the tweak page to hear it.",
                    {},
                    { { "c_program", "In=in Out=out", "",
                        juce::String("m_cProgramName=") + softClipProgramName + " fDrive=0.5" } },
                    {},
                    1,
                    {},
                    { { softClipProgramName, softClipProgram } } },
                  { faceKnob("fDrive", "Drive", 0, 1) }),
};
}   // namespace

// The external plug-in position: its content is the hosted plug-in, so the archive holds its
// skins, whose buttons open the plug-in menu and the plug-in's editor and whose read-out
// names the plug-in. In a folder of its own, away from the modules of circuits.
const rig::moduleDefinition hostingModules[] = {
    { "Hosting/External Plug-in.sa",
      jcModule::externalPluginUuid,
      "External Plug-in",
      "Plug-ins",
      "Hosts a VST3 plug-in in the chain",
      {},
      {},
      {},
      2,
      "command=LOAD command=GUI readout=PLUGIN_NAME" },
};

// The cabinet and microphone each amplifier brings along when it is inserted (the rig's
// own amps name theirs in their designs): a bass amp a bass cabinet, a small combo an
// open back, a stack a closed 4x12.
struct ampCabinet
{
    const char* name;
    const char* cabinet;
    const char* microphone;
    bool bass = false;
};
// clang-format off
const ampCabinet ampCabinets[] = {
    { "MV Plexi-Variac", "4x12 Closed", "Dynamic 57" },
    { "MV 68 Plexi 50W", "4x12 Closed", "Dynamic 57" },
    { "MV 69 Plexi 100W", "4x12 Closed", "Dynamic 57" },
    { "MV 68 Plexi EL84 Mod", "4x12 Closed", "Dynamic 57" },
    { "SLO 100 3-Channel Amp", "4x12 Closed", "Dynamic 57" },
    { "SLO 100 Ext Range Amp", "4x12 Closed", "Dynamic 57" },
    { "59 Deluxe Gain Mod Amp", "1x12 Open Back", "Dynamic 57" },
    { "59 Tweed Deluxe Amp", "1x12 Open Back", "Ribbon 121" },
    { "59 Tweed Princeton Amp", "1x12 Open Back", "Ribbon 121" },
    { "59 Tweed Bassman Amp", "4x10 Bass", "Dynamic 57", true },
    { "82 JCM800 100W Amp", "4x12 Closed", "Dynamic 57" },
    { "82 JCM800 50W Amp", "4x12 Closed", "Dynamic 57" },
    { "64 Deluxe Vibrato Amp", "1x12 Open Back", "Ribbon 121" },
    { "64 Deluxe Normal Amp", "1x12 Open Back", "Ribbon 121" },
    { "64 VibratroVerb Amp", "2x12 Open Back", "Ribbon 121" },
    { "65 Super Reverb Amp", "2x12 Open Back", "Condenser 87" },
    { "65 VibroChamp Amp", "1x12 Open Back", "Dynamic 57" },
    { "65 Black Princeton Amp", "1x12 Open Back", "Ribbon 121" },
    { "65 Black Princeton Reverb Amp", "1x12 Open Back", "Ribbon 121" },
    { "67 Fender Black Twin Amp", "2x12 Open Back", "Condenser 87" },
    { "67 Black Shimmer Amp", "2x12 Open Back", "Condenser 87" },
    { "65J45 Amp", "2x12 Closed", "Dynamic 57" },
    { "66ACHiBoost Amp", "2x12 Open Back", "Dynamic 57" },
    { "66ACHiBoostMod Amp", "2x12 Open Back", "Dynamic 57" },
    { "66AmpegB15 Amp", "1x15 Bass", "Dynamic 57", true },
    { "69BlueLineBass Amp", "4x10 Bass", "Dynamic 57", true },
    { "69BlueLineScooop Amp", "4x10 Bass", "Dynamic 57", true },
    { "82Lead800BassMod Amp", "4x12 Closed", "Dynamic 57" },
    { "82Lead800Bright Amp", "4x12 Closed", "Dynamic 57" },
    { "82Lead800TSMod Amp", "4x12 Closed", "Dynamic 57" },
    { "85BoogieMkIIC Amp", "4x12 Closed", "Dynamic 57" },
    { "moldaven_92DualRectifier Amp", "4x12 Closed", "Dynamic 57" },
    { "MS30 Amp", "2x12 Closed", "Dynamic 57" },
    { "BognerXTC3Chan Amp", "4x12 Closed", "Dynamic 57" },
    { "99Ranvik3Chan Amp", "4x12 Closed", "Dynamic 57" },
    { "05Tangerine30 Amp", "2x12 Closed", "Dynamic 57" },
    { "11Kraftkugel Amp", "4x12 Closed", "Dynamic 57" },
    { "Plexi 3-Channel Amp", "4x12 Closed", "Dynamic 57" },
    { "JCM800 3-Channel Amp", "4x12 Closed", "Dynamic 57" },
    { "Lead800 2-Channel Amp", "4x12 Closed", "Dynamic 57" },
    { "GK400RB Bass Amp", "4x10 Bass", "Dynamic 57", true },
    { "JC120H Combo Amp", "2x12 Open Back", "Condenser 87" },
    { "VarnixMote Bass Amp", "1x15 Bass", "Dynamic 57", true },
};
// clang-format on

// The module with its amplifier's cabinet in its meta values; false when an amplifier
// has none in the table (the build stops rather than ship an amp that plays raw).
bool withCabinet(rig::moduleDefinition& m)
{
    if (m.categories != "Amps" && m.categories != "Amplifiers")
        return true;
    for (const auto& a : ampCabinets)
        if (m.name == a.name)
        {
            m.meta.set("rir2cab", a.cabinet);
            m.meta.set("rir2mike", a.microphone);
            if (a.bass)
                m.meta.set("style", "bass");
            return true;
        }
    std::cerr << "no cabinet for the amplifier " << m.name << "\n";
    return false;
}

int main(int argc, char** argv)
{
    if (argc < 2)
    {
        std::cerr << "usage: tw_make_module_archives <modules folder>\n";
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    for (const auto& m : modules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : digitalModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkDriveModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkModulationModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkDelayModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkDynamicsModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkPitchModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : vorkUtilityModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (auto m : qevrdModules)
        if (! withCabinet(m) || ! rig::writeModule(folder, m))
            return 1;
    for (auto m : moldavenModules())
        if (! withCabinet(m) || ! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : clonePlayerModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : profilerModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : hostingModules)
        if (! rig::writeModule(folder, m))
            return 1;
    for (const auto& m : programModules)
        if (! rig::writeModule(folder, m))
            return 1;
    return 0;
}
