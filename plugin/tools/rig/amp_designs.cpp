#include "plugin/tools/rig/rig.h"
#include <algorithm>

// The complete amplifiers: each design's preamp stages in signal order, its master,
// its phase splitter, its power stage on its supply and an output trim, in one
// network. The preamp ends on net "pre"; the common tail is added by ampModule.
namespace rig
{
namespace
{
struct ampDesign
{
    const char* name;
    const char* uuid;
    const char* style;
    const char* description;
    const char* cabinet;
    const char* microphone;
    std::vector<circuitEntry> preamp;
    circuitEntry splitter;   // its InA is "pre"; its two plates "p" and "n"; InB the feedback
    const char* power;
    const char* powerControls;
    const char* supply;
    double trimDb;                 // brings the speaker voltage to the level of the others
    double masterDb = 0.0;         // the master's default: how hard the preamp drives the power stage
    double drivenMasterDb = 0.0;   // master change where a preset drives the amp harder (clean amps grow most)
    bool factoryPresets = true;    // the factory bank has presets of it
    // A switch of more than two positions: its names in order, and the trim's change at each
    // position (the positions set how much of the speaker the splitter takes back, which moves
    // the loop gain; the trim keeps the level where the player left it).
    const char* selector = nullptr;
    juce::StringArray selectorNames = {};
    std::vector<double> selectorTrimDb = {};
    // A channel switch whose positions reach the master at different levels: the channel's own
    // master (a fixed pot, not on the face) and a make-up after the power stage that keeps the
    // channel's level, in whole decibels per position.
    const char* channelSwitch = nullptr;
    std::vector<int> channelMasterDb = {};
    std::vector<int> channelTrimDb = {};
};

const char* const presenceSafe = "POSITION_RPOT_PRESENCE=0.5";
// The presence (and deep) pot of these splitters is a resistance of its position from the
// feedback's treble (bass) branch to ground: position 0 shunts the most of that band out of
// the feedback, which lifts it the most. The face's knob turns it the way the amp's panel does.
const char* const presenceTurned = "POSITION_RPOT_PRESENCE=1-x";

const ampDesign designs[] = {
    // Two 12AX7 stages, the cut-and-boost tone stack and the long-tailed pair: a
    // bright, open clean sound of the early combos.
    { "F30 Top Boost",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f01",
      "clean",
      "Two triode gain stages, a treble and bass tone stack, cathode-biased EL84 power stage with tone cut.",
      "2x12_Open_Back",
      "Condenser_87",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        // the volume pot at the second triode's grid
        { "tubecircuit_standard_09", "InA=v1 OutA=v2", "POSITION_RPOT_GAIN=Volume", "POSITION_RPOT_GAIN=0.8" },
        { "tonestack_passive_fox", "InA=v2 OutA=pre", "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.5" } },
      { "amp_f_ltp", "InA=master OutA=p OutB=n" },
      "standard_powerstage_f",
      "POSITION_RPOT_TONECUT=Cut",
      "powersupply_f",
      -54.9,
      -18.0 },
    // The KR77's V1A, its tone stack, the channel-switched V1B and the lead cascade.
    { "KR77 Lead",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f02",
      "high gain",
      "The KR77 preamp: input stage, tone stack, switched rhythm and lead stage, the lead cascade, presence and "
      "resonance splitter and the KR77 power stage on its supply.",
      "4x12_Closed",
      "Dynamic_57",
      { { "amp_KR77_v1a", "InA=in OutA=v1a" },
        { "tonestack_KR77", "InA=v1a OutA=ts",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid POSITION_RPOT_LEAD=Volume",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.3 POSITION_RPOT_MID=0.5 POSITION_RPOT_LEAD=0.5 "
          "POSITION_RPOT_CRUNCH=0.5" },
        // the channel switch: rhythm (0, its crunch switch and bright on it) or lead (1)
        { "amp_KR77_v1b", "InA=ts OutA=v1b",
          "POSITION_RPOT_LEAD=Gain POSITION_RPOT_RYTHM=Rhythm SWITCH_CHANNEL=Channel SWITCH_CRUNCH_PATH=Crunch "
          "SWITCH_BRIGHT=Bright",
          "POSITION_RPOT_LEAD=0.6 SWITCH_CHANNEL=1 SWITCH_BRIGHT=1" },
        { "amp_KR77_v2a", "InA=v1b OutA=v2a" },
        { "amp_KR77_v2b", "InA=v2a OutA=v2b" },
        { "amp_KR77_v5b", "InA=v2b OutA=v5b" },
        { "amp_KR77_v5a", "InA=v5b OutC=v5a" },
        { "amp_KR77_v3b", "InA=v5a OutA=v3b" },
        { "amp_KR77_v3a", "InA=v3b OutA=pre" } },
      { "amp_KR77_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence", presenceSafe, "",
        presenceTurned },
      "standard_powerstage_KR77",
      "",
      "powersupply_KR77",
      -53.6,
      0.0,
      0.0,
      true,
      nullptr,
      {},
      {},
      // The lead cascade reaches the splitter some 36 dB hotter than the rhythm side: without its
      // lead master a -70 dBFS note drove the power stage into clipping, and the presence, in the
      // power stage's feedback, could no longer lift the top. The lead master sets the lead into
      // the power stage about as hard as a guitar drives the rhythm side; 1 dB after the power
      // stage keeps the lead's level on the bank's DIs (0.4 dB down).
      "SWITCH_CHANNEL",
      { 0, -36 },
      { 0, 1 } },
    // The Orvund's gain stage, its dual-drive second stage (the drive channel plays
    // from InB), the tone stack driver and the tone stack with its master.
    { "Orvund QX14",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f03",
      "crunch",
      "The Orvund QX14: gain stage, dual-drive stage, tone stack driver and tone stack, splitter and the EL34 "
      "power stage on the QX14 supply.",
      "4x12_Closed",
      "Ribbon_121",
      { { "amp_orvund_qx14_v1", "InA=in OutA=v1", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.6" },
        // the channel switch: rhythm (0) or drive (1)
        { "amp_orvund_qx14_v2", "InA=v1 InB=v1 OutA=v2",
          "POSITION_RPOT_DRIVE=Drive POSITION_RPOT_RYTHM=Rhythm SWITCH_CHANNEL_IS_DRIVE=Channel",
          "POSITION_RPOT_DRIVE=0.5 SWITCH_CHANNEL_IS_DRIVE=1" },
        { "amp_orvund_qx14_driver", "InA=v2 OutA=drv" },
        { "amp_orvund_qx14_tonestack", "InA=drv OutA=pre",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid",
          "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_BASS=0.5 POSITION_RPOT_MID=0.5 POSITION_RPOT_MASTER=0.7" } },
      // its splitter has no presence pot among its parts: the panel's presence is not on the face
      { "amp_orvund_qx14_ltp", "InA=master InB=fb OutC=p OutD=n" },
      "standard_powerstage_01",
      "",
      "powersupply_orvund_qx14",
      -51.9 },
    // A triode gain stage into the guitar channel's tone stack and the merging
    // section with its volume.
    { "Basic 100",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f04",
      "clean",
      "Triode gain stage, the guitar channel tone stack with bright switch, the merging section and the "
      "fixed-bias 100 watt power stage on its supply.",
      "2x12_Closed",
      "Dynamic_57",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "tonestack_passive_b100_guitar", "InA=v1 OutA=ts",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid POSITION_RPOT_VOLUME=Gain "
          "SWITCH_BRIGHT=Bright",
          "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_BASS=0.6 POSITION_RPOT_MID=0.5 POSITION_RPOT_VOLUME=0.8" },
        { "b100_merger_stage", "InA=ts OutE=pre", "", "POSITION_RPOT_VOLUME=0.6" } },
      { "b100_ltp", "InA=master InB=fb OutA=p OutB=n" },
      "standard_powerstage_b100",
      "",
      "powersupply_b100",
      -47.7 },
    // Triode stage, the dual passive gain network, a second triode, the cathode
    // follower and the dual tone stack.
    { "Flathill Dual",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f05",
      "lead",
      "The Flathill Dual: triode stage, passive dual gain network, triode, cathode follower, dual tone stack, "
      "splitter with optional feedback and its power stage on its supply.",
      "2x12_Closed",
      "Dynamic_57",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "flathill_gain_a", "InA=v1 OutA=g", "POSITION_RPOT_RED=Gain", "POSITION_RPOT_RED=0.75" },
        { "tubecircuit_standard_01", "InA=g OutA=v2" },
        { "amp_flathill_dual_driver", "InA=v2 OutA=drv" },
        // the red (lead) channel, which both switches select by default
        { "tonestack_passive_flathill_dual", "InA=drv OutA=pre",
          "POSITION_RPOT_RED_TREBLE=Treble POSITION_RPOT_RED_BASS=Bass POSITION_RPOT_RED_MID=Mid",
          "POSITION_RPOT_RED_TREBLE=0.5 POSITION_RPOT_RED_BASS=0.5 POSITION_RPOT_RED_MID=0.5 "
          "POSITION_RPOT_RED_VOLUME=0.6" } },
      { "amp_flathill_dual_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence", presenceSafe, "",
        presenceTurned },
      "standard_powerstage_flathill_dual",
      "",
      "powersupply_flathill_dual",
      -48.5 },
    // Two triode stages into a British tone stack and the Cindral's splitter.
    { "Cindral Plexi",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f06",
      "crunch",
      "Two triode gain stages, a British tone stack, the Cindral splitter with presence and its power stage on "
      "its supply.",
      "4x12_Closed",
      "Condenser_87",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "tubecircuit_standard_01", "InA=v1 OutA=v2" },
        { "tonestack_passive_british_w_volume", "InA=v2 OutA=pre",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid POSITION_RPOT_VOLUME=Volume",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.4 POSITION_RPOT_MID=0.6 POSITION_RPOT_VOLUME=0.8" } },
      { "cindral_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence", presenceSafe },
      "standard_powerstage_cindral",
      "",
      "powersupply_cindral",
      -57.5,
      -6.0 },
    // The Ostrel 45's nine stages: its two-way second stage feeds the gain branch and,
    // at OutB, the merge of the sixth; the ninth is its phase splitter.
    { "Ostrel 45",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f07",
      "crunch",
      "The Ostrel 45's preamp stages with their gain and tone controls, its phase inverter and the EL34 power "
      "stage on the Ostrel 45 supply.",
      "2x12_Open_Back",
      "Ribbon_121",
      { { "os45_a", "InA=in OutA=a" },
        { "os45_b", "InA=a OutA=b1 OutB=b2", "POSITION_RPOT_A=Volume", "POSITION_RPOT_A=0.6 POSITION_RPOT_B=0.5" },
        { "os45_c", "InA=b1 OutA=c" },
        { "os45_d", "InA=c OutA=d" },
        { "os45_e", "InA=d OutA=e", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.5" },
        { "os45_f", "InA=e InB=b2 OutC=f" },
        { "os45_g", "InA=f OutA=g",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid SWITCH_BOOST=Boost",
          "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_BASS=0.5 POSITION_RPOT_MID=0.5" },
        { "os45_h", "InA=g OutA=pre" } },
      { "os45_i", "InA=master OutA=p OutB=n" },
      "standard_powerstage_03",
      "",
      "powersupply_ostrel45",
      -56.9 },
    // The ACM 900: two triodes, the diode clipper with the gain, a third triode and the
    // tone stack with its driver. The second triode's feedback input stays open: the speaker
    // feedback through its 10 pF, handed on a sample late over the whole preamp, rang on
    // by itself after any input; the splitter still takes the feedback.
    { "ACM 900",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f08",
      "high gain",
      "The ACM 900: triode stages with the diode clipper, the British tone stack with its cathode follower, the "
      "splitter with presence and the EL34 power stage. No supply of its own: it runs on the Basic 100's.",
      "4x12_Closed",
      "Dynamic_57",
      { { "jcm_a", "InA=in OutA=a" },
        { "jcm_b", "InA=a OutA=b", "POSITION_RPOT_SENS=Sensitivity", "POSITION_RPOT_SENS=0.5" },
        { "jcm_c", "InA=b OutA=c", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.6" },
        { "jcm_d", "InA=c OutA=d" },
        { "jcm_e", "InA=d OutA=pre", "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.5 POSITION_RPOT_MID=0.5" } },
      { "jcm_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence", presenceSafe, "",
        presenceTurned },
      "standard_powerstage_jcm900",
      "",
      "powersupply_b100",
      -48.8 },
    // The Demon's input stage, its three gain stages, the mid cut, the last triode and
    // the first channel of its triple tone stack, the splitter with presence and deep and
    // its own three-tube power stage, on the Basic 100's supply (it has none of its own).
    { "Demon",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f09",
      "high gain",
      "The Demon's lead channel: input stage, three gain stages, mid cut, recovery stage, the tone "
      "stack and the splitter with presence and deep, into its three-tube 6L6 power stage on the Basic 100's "
      "supply.",
      "4x12_Closed",
      "Condenser_87",
      { { "amp_h1", "InA=in OutC=h1" },
        { "amp_h3", "InA=h1 OutC=h3", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.6" },
        { "amp_h4", "InA=h3 OutA=h4" },
        { "amp_h5", "InA=h4 OutC=h5" },
        { "amp_h6", "InA=h5 OutA=h6", "SWITCH_MIDCUT=MidCut" },
        { "amp_h7", "InA=h6 OutA=h7" },
        { "amp_h_tonestack", "InA=h7 OutA=pre",
          "POSITION_RPOT_TREBLE_CH1=Treble POSITION_RPOT_BASS_CH1=Bass POSITION_RPOT_MID_CH1=Mid",
          "POSITION_RPOT_TREBLE_CH1=0.5 POSITION_RPOT_BASS_CH1=0.5 POSITION_RPOT_MID_CH1=0.5" } },
      { "amp_h_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence POSITION_RPOT_DEEP=Deep",
        "POSITION_RPOT_PRESENCE=0.5 POSITION_RPOT_DEEP=0.5", "",
        juce::String(presenceTurned) + " POSITION_RPOT_DEEP=1-x" },
      "standard_powerstage_h",
      "",
      "powersupply_b100",
      -36.6 },
    // The KR77+ clean channel: V1A, the clean tone stack, the clean gain stage and the
    // cathode follower into the dual-presence splitter on its clean side.
    { "KR77 Plus Clean",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f0b",
      "clean",
      "The KR77+ clean channel: input stage, clean tone stack, clean gain stage, cathode follower, the "
      "dual-presence splitter and the KR77 power stage on its supply.",
      "1x12_Open_Back",
      "Condenser_87",
      { { "amp_KR77_v1a", "InA=in OutA=v1a" },
        { "tonestack_KR77plus_clean", "InA=v1a OutA=ts",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid POSITION_RPOT_VOLUME=Volume "
          "SWITCH_BRIGHT=Bright",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.4 POSITION_RPOT_MID=0.5 POSITION_RPOT_VOLUME=0.8" },
        { "amp_KR77plus_clean", "InA=ts OutA=cl", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.7" },
        { "amp_KR77_v3b", "InA=cl OutA=pre" } },
      { "amp_KR77plus_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_CLEAN_PRESENCE=Presence",
        "POSITION_RPOT_CLEAN_PRESENCE=0.5 POSITION_RPOT_RYTHM_PRESENCE=0.5", "", "POSITION_RPOT_CLEAN_PRESENCE=1-x" },
      "standard_powerstage_KR77",
      "",
      "powersupply_KR77",
      -18.3,
      0.0,
      -14.0 },
    // The Dorid's lead channel 4: the four-way input stage on its fourth network, the lead
    // gain stage, the lead side of the dual tone stack, the merge stage on its lead input,
    // the effect-loop driver, the recovery triode, the splitter on its lead master and its
    // own power stage, on the KR77's supply (it has none of its own). The lead side of the tone
    // stack divides its signal down before the last stages, and the merge stage's first lead
    // network (1 MOhm into 33 kOhm) some 26 dB more: on it the amp played linear at any gain. It
    // takes the lead through its second network (2.2 nF into 1 MOhm, 2.2 nF and 220 kOhm into
    // 1 MOhm, near lossless in the band), with the lead volume and the splitter's lead master
    // open and the mids forward, so the last stages and the power stage compress like a lead's.
    { "Dorid Lead",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f0c",
      "lead",
      "The Dorid's lead channel: four-way input stage, lead gain stage, the lead side of the dual tone stack, "
      "merge stage, effect-loop driver and recovery triode, the splitter with presence and depth, into its 6L6 "
      "push-pull power stage on the KR77's supply.",
      "4x12_Closed",
      "Dynamic_57",
      { { "dorid_2", "InA=in OutA=d2", "POSITION_RPOT_GAIN4=Gain", "SWITCH_CHANNEL=3 POSITION_RPOT_GAIN4=1" },
        { "dorid_3", "InA=d2 OutA=d3" },
        { "dorid_tonestack", "InA=d3 OutA=ts",
          "POSITION_RPOT_TREBLE_LEAD=Treble POSITION_RPOT_BASS_LEAD=Bass POSITION_RPOT_MID_LEAD=Mid "
          "POSITION_RPOT_LEAD_VOLUME4=Volume",
          "SWITCH_CLEAN_CHANNELS=0 POSITION_RPOT_TREBLE_LEAD=0.5 POSITION_RPOT_BASS_LEAD=0.5 "
          "POSITION_RPOT_MID_LEAD=0.7 POSITION_RPOT_LEAD_VOLUME4=1" },
        { "dorid_4", "InA=d2 InB=ts OutA=d4", "", "SWITCH_MPNQ=1" },
        { "dorid_5", "InA=d4 OutA=d5" },
        { "dorid_6", "InA=d5 OutA=pre" } },
      { "dorid_ltp", "InA=master InB=fb OutA=p OutB=n", "POSITION_RPOT_PRESENCE=Presence",
        "SWITCH_CLEAN_CHANNELS=0 POSITION_RPOT_MASTERB=1 POSITION_RPOT_PRESENCE=0.5" },
      "dorid_power",
      "",
      "powersupply_KR77",
      -52.4,
      4.0 },
    // The designs below ship as modules without factory presets (the bank's levels and styles
    // are tuned preset by preset).
    //
    // The Ordo V's ultra channel: a triode, the channel network on its ultra gain, two more
    // triodes, the active ultra tone stack around its own triode, the Ordo V splitter with its
    // master pot, presence and resonance, and the Ordo V power stage. Its triode gain stages
    // are not among the stages (the plain 12AX7 stage stands in), nor its supply (the KR77's,
    // of the same family, at the power stage's voltage).
    { "Ordo V",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f0d",
      "high gain",
      "The Ordo V's ultra channel: the channel network with the ultra gain, the active ultra tone stack, the "
      "splitter with presence and resonance and the Ordo V's 6L6 power stage. Its triode gain stages and supply "
      "are not among the stages: it borrows three plain 12AX7 stages and the KR77's supply.",
      "4x12_Closed",
      "Dynamic_57",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "tonestack_clean_ordov", "InA=v1 OutA=ch", "POSITION_RPOT_ULTRA_GAIN=Gain",
          "SWITCH_CHANNEL=2 POSITION_RPOT_ULTRA_GAIN=0.9" },
        { "tubecircuit_standard_01", "InA=ch OutA=v2" },
        { "tubecircuit_standard_01", "InA=v2 OutA=v3" },
        { "tonestack_ordov", "InA=v3 OutA=pre",
          "POSITION_RPOT_ULTRA_TREBLE=Treble POSITION_RPOT_ULTRA_BASS=Bass POSITION_RPOT_ULTRA_MID=Mid "
          "POSITION_RPOT_ULTRA_VOLUME=Volume",
          "SWITCH_CHANNEL_ULTRA=1 POSITION_RPOT_ULTRA_TREBLE=0.5 POSITION_RPOT_ULTRA_BASS=0.5 "
          "POSITION_RPOT_ULTRA_MID=0.5 POSITION_RPOT_ULTRA_VOLUME=0.5" } },
      { "amp_ordov_ltp", "InA=master InB=fb OutA=p OutB=n",
        "POSITION_RPOT_PRESENCE=Presence POSITION_RPOT_RESONANCE=Resonance",
        "POSITION_RPOT_VOLUME=0.7 POSITION_RPOT_PRESENCE=0.5 POSITION_RPOT_RESONANCE=0.5" },
      "standard_powerstage_ordov",
      "",
      "powersupply_KR77",
      -39.3,
      0.0,
      0.0,
      false },
    // The DN58's ultra channel, in the Ordo V's arrangement with the DN58's networks. Its
    // splitter's damping switch is on the face, at its own default, the first position (1 Ohm
    // from the speaker, the most feedback: about 12 dB below the third, 1 MOhm); the trim makes
    // up what each position's feedback takes, in whole decibels (a selector's value may arrive
    // as a whole number, and the transformation then rounds). Neither its triode gain
    // stages nor its power stage or supply are among the stages: plain 12AX7 stages and the
    // KR77's (its family's) are borrowed.
    { "DN58",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f0e",
      "high gain",
      "The DN58's ultra channel: the channel network with the ultra gain, the active ultra tone stack and the "
      "DN58 splitter with its damping feedback. Its triode gain stages, power stage and supply are not among the "
      "stages: it borrows three plain 12AX7 stages and the KR77's 6L6 power stage and supply.",
      "2x12_Closed",
      "Ribbon_121",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "tonestack_clean_DN58", "InA=v1 OutA=ch", "POSITION_RPOT_ULTRA_GAIN=Gain",
          "SWITCH_CHANNEL=2 POSITION_RPOT_ULTRA_GAIN=0.8" },
        { "tubecircuit_standard_01", "InA=ch OutA=v2" },
        { "tubecircuit_standard_01", "InA=v2 OutA=v3" },
        // its bass back: into the closed 2x12's resonance a low single note played some 5 dB louder
        // against a strummed chord than through the other amps
        { "tonestack_DN58", "InA=v3 OutA=pre",
          "POSITION_RPOT_ULTRA_TREBLE=Treble POSITION_RPOT_ULTRA_BASS=Bass POSITION_RPOT_ULTRA_MID=Mid "
          "POSITION_RPOT_ULTRA_VOLUME=Volume",
          "SWITCH_CHANNEL_ULTRA=1 POSITION_RPOT_ULTRA_TREBLE=0.5 POSITION_RPOT_ULTRA_BASS=0.3 "
          "POSITION_RPOT_ULTRA_MID=0.5 POSITION_RPOT_ULTRA_VOLUME=0.5" } },
      { "amp_DN58_ltp", "InA=master InB=fb OutA=p OutB=n", "SWITCH_DAMPING=Damping",
        "POSITION_RPOT_VOLUME=0.7 SWITCH_DAMPING=0" },
      "standard_powerstage_KR77",
      "",
      "powersupply_KR77",
      -37.5,
      0.0,
      0.0,
      false,
      "SWITCH_DAMPING",
      { "High", "Medium", "Low" },
      { 0.0, -5.0, -12.0 } },
    // The MP 50: a triode, the volume with its treble bleed, a second triode, a Californian
    // tone stack, the reverb merger (no reverb: its return stays open) and the MP splitter. Its
    // tone stack, power stage and supply are not among the stages: the Californian stack, the
    // Basic 100's 6L6 power stage and supply are borrowed.
    { "MP 50",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f10",
      "crunch",
      "The MP 50: triode stage, volume with treble bleed, triode stage, the reverb merger and the MP splitter. "
      "Its tone stack, power stage and supply are not among the stages: it borrows the "
      "Californian tone stack and the Basic 100's 6L6 power stage and supply.",
      "1x12_Open_Back",
      "Condenser_87",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "mp_volume_treblebleed", "InA=v1 OutA=vol", "POSITION_RPOT_VOLUME=Volume POSITION_RPOT_TREBLEBLEED=Bright",
          "POSITION_RPOT_VOLUME=0.5 POSITION_RPOT_TREBLEBLEED=0.5" },
        { "tubecircuit_standard_01", "InA=vol OutA=v2" },
        { "tonestack_passive_californian", "InA=v2 OutA=ts",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.5 POSITION_RPOT_MID=0.5" },
        { "mp_merger_splitter", "InA=ts OutA=pre", "", "POSITION_RPOT_VOLUME=0.8" } },
      // Its presence pot shunts the tail's 390 Ohm, which the feedback reaches through 100 kOhm: with the
      // borrowed power stage that feedback is too weak for the pot to be heard (0.3 dB at its ends), so it
      // is not on the face.
      { "amp_mp_ltp", "InA=master InB=fb OutA=p OutB=n" },
      "standard_powerstage_b100",
      "",
      "powersupply_b100",
      -54.1,
      0.0,
      0.0,
      false },
    // The ts25's gain stage with its gain pot at the input, between two plain triode stages,
    // into a British tone stack. Only the gain stage is among its stages: the triodes, the tone
    // stack and the Ostrel 45's splitter, power stage and supply (the same maker's) are borrowed.
    { "ts25",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f11",
      "lead",
      "The ts25's gain stage between two triode stages, a British tone stack, and the Ostrel 45's phase "
      "inverter, EL84 power stage and supply. Only the gain stage is its own among the stages: the others are "
      "borrowed.",
      "2x12_Open_Back",
      "Dynamic_57",
      { { "tubecircuit_standard_01", "InA=in OutA=v1" },
        { "amp_ts25b", "InA=v1 OutA=g", "POSITION_RPOT_GAIN=Gain", "POSITION_RPOT_GAIN=0.5" },
        { "tubecircuit_standard_01", "InA=g OutA=v2" },
        { "tonestack_passive_british", "InA=v2 OutA=pre",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid",
          "POSITION_RPOT_TREBLE=0.6 POSITION_RPOT_BASS=0.5 POSITION_RPOT_MID=0.5" } },
      { "os45_i", "InA=master OutA=p OutB=n" },
      "standard_powerstage_03",
      "",
      "powersupply_ostrel45",
      -53.2,
      0.0,
      0.0,
      false },
    // The LH1000, a bass preamp of op-amp buffers around one triode: the input buffer, the
    // triode at its own 235 V, the dual-volume tone stack with its bright switch, the buffer
    // before the output, the limiter's buffer and the last driver. It has no splitter, power
    // stage or supply among the stages: the Basic 100's (whose bass channel plays the same
    // cabinets) are borrowed.
    { "LH1000",
      "b1d0a3f2c4e54a6e9f0d1c2b3a4e5f12",
      "bass",
      "The LH1000 bass preamp: input buffer, triode gain stage, tone stack with bright switch, the intermediate "
      "buffers and the last driver. No splitter, power stage or supply of its own among the stages: it borrows "
      "the Basic 100's 6L6 power section and supply.",
      "4x10_Bass",
      "Condenser_87",
      { { "lh1000_input", "InA=in OutA=b" },
        { "lh1000_tube1", "InA=b OutA=t" },
        // the bass nearly off: beside the 4x10's resonance the guitar's low strings stood over the
        // other amps' while its higher notes played under them
        { "tonestack_passive_lh1000", "InA=t OutA=ts",
          "POSITION_RPOT_TREBLE=Treble POSITION_RPOT_BASS=Bass POSITION_RPOT_MID=Mid POSITION_RPOT_VOLUME=Volume "
          "SWITCH_BRIGHT=Bright",
          "POSITION_RPOT_TREBLE=0.5 POSITION_RPOT_BASS=0.05 POSITION_RPOT_MID=0.8 POSITION_RPOT_VOLUME=0.5" },
        { "lh1000_preoutbuffer", "InA=ts OutA=po" },
        { "lh_postlimiter", "InA=po OutA=pl" },
        { "lh_lastdriver", "InA=pl OutA=pre" } },
      { "b100_ltp", "InA=master InB=fb OutA=p OutB=n" },
      "standard_powerstage_b100",
      "",
      "powersupply_b100",
      -12.7,
      0.0,
      0.0,
      false },
};

// The preamp stages that are passive networks (linear: nothing to fold back).
bool passiveStage(const juce::String& type)
{
    static const juce::StringArray passive {
        "flathill_gain_a", "mp_volume_treblebleed",     "mp_merger_splitter", "os45_b",         "os45_e", "os45_g",
        "jcm_e",           "amp_orvund_qx14_tonestack", "amp_h_tonestack",    "dorid_tonestack"
    };
    return type.startsWith("tonestack") || passive.contains(type);
}

// A stage the circuit's own 2x wrapper can run: one signal net into its inputs (the wrapper
// feeds every redirected input the same sample).
bool oneSignalInput(const juce::String& nodes)
{
    juce::StringArray nets;
    for (const auto& pin : juce::StringArray::fromTokens(nodes, " ", ""))
        if (pin.startsWith("In"))
            nets.addIfNotAlreadyThere(pin.fromFirstOccurrenceOf("=", false, false));
    return nets.size() == 1;
}

// A gain that follows a switch or selector of the face: one level (whole decibels: a switch's value
// may arrive as a whole number, and the transformation then rounds) per position.
void followSwitch(circuitEntry& gain, const moduleDefinition& m, const char* parameter,
                  const std::vector<int>& levelsDb)
{
    const auto& f =
        *std::find_if(m.face.begin(), m.face.end(), [&](const faceControl& c) { return c.parameter == parameter; });
    juce::String levels;
    for (const int level : levelsDb)
        // one word: no blanks
        levels << "," << level;
    gain.controls = "m_fGainDb=" + f.control;
    const auto& words = m.circuits[(size_t) f.circuit].defaults;
    const auto position = words.fromFirstOccurrenceOf(juce::String(parameter) + "=", false, false)
                              .upToFirstOccurrenceOf(" ", false, false);
    gain.defaults = "m_fGainDb=" + (position.isEmpty() ? juce::String("0") : position);
    gain.transforms = "m_fGainDb=lut(x" + levels + ")";
}

moduleDefinition ampModule(const ampDesign& d)
{
    moduleDefinition m;
    m.file = juce::String("Amplifiers/") + d.name + ".sa";
    m.uuid = d.uuid;
    m.name = d.name;
    m.categories = "Amps";
    m.description = d.description;
    // Feedback into a splitter the power stage cannot solve its loop with closes over one
    // sample: at 48 kHz its gain at the top of the band turns it into an oscillator, at
    // twice the rate it does not.
    m.meta.set("resample_preference", "1");
    m.meta.set("rir2cab", juce::String(d.cabinet).replace("_", " "));
    m.meta.set("rir2mike", juce::String(d.microphone).replace("_", " "));
    m.meta.set("style", d.style);
    m.circuits = d.preamp;
    // A stage that clips at the module's rate folds the harmonics of a high note above half
    // that rate back into the band (a 7 kHz note's 11th and 13th at 19 and 5 kHz, some 24 dB
    // under it), and a 1 kHz note's onto its own harmonics at 96 kHz but not at 88.2 kHz, so
    // the amp sounded different at 44.1 and 48 kHz. Every preamp stage that is not a passive
    // network runs at twice the module's rate, band-limited to 20 kHz on both sides; the first
    // aside, which takes the band-limited input at a guitar's level and folds next to nothing
    // (running it so cost a third of the amp's time for no measurable fold).
    for (auto& c : m.circuits)
        if (! passiveStage(c.type) && oneSignalInput(c.nodes) && ! c.nodes.contains("InA=in "))
            c.attributes = (c.attributes + " bIsOversampled=1").trim();
    m.circuits.push_back(
        { "simplegainDb", "In=pre Out=master", "m_fGainDb=Master", "m_fGainDb=" + juce::String(d.masterDb) });
    m.circuits.push_back(d.splitter);
    m.circuits.push_back({ d.power, "InA=p InA_neg=n HT=ht HT2=ht2 OutA=spk Feedback=fb", d.powerControls });
    m.circuits.push_back({ d.supply, "VHT=ht VHT2=ht2 Drain=spk" });
    // the trim is the level into a cabinet that loses what the Cabinet module makes up, less the headroom
    m.circuits.push_back({ "simplegainDb", "In=spk Out=out", "",
                           "m_fGainDb=" + juce::String(d.trimDb - cabinetMakeUpDb - ampHeadroomDb) });

    // The face: every mapped control, in signal order. A netlist stage's POSITION_ parameter
    // is its potentiometer's wiper (0..1), a SWITCH_ parameter its two-way switch (or the
    // design's selector of named positions); the master
    // a gain in dB around the designs' defaults (-18 .. 0 dB).
    for (int i = 0; i < (int) m.circuits.size(); ++i)
        for (const auto& word : juce::StringArray::fromTokens(m.circuits[(size_t) i].controls, " ", ""))
        {
            const auto parameter = word.upToFirstOccurrenceOf("=", false, false);
            const auto control = word.fromFirstOccurrenceOf("=", false, false);
            if (d.selector != nullptr && parameter == d.selector)
                m.face.push_back({ parameter, control, faceControl::selector, 0.0, (double) d.selectorNames.size() - 1,
                                   "", d.selectorNames, i });
            else if (parameter.startsWith("SWITCH_"))
                m.face.push_back({ parameter, control, faceControl::toggle, 0.0, 1.0, "", {}, i });
            else if (parameter == "m_fGainDb")
                m.face.push_back({ parameter, control, faceControl::knob, -42.0, 6.0, "dB", {}, i });
            else if (juce::StringArray::fromTokens(m.circuits[(size_t) i].transforms, " ", "")
                         .contains(parameter + "=1-x"))
                m.face.push_back({ parameter, control, faceControl::knob, 1.0, 0.0, "%", {}, i });
            else
                m.face.push_back({ parameter, control, faceControl::knob, 0.0, 1.0, "", {}, i });
        }
    // the selector also drives the trim, one level per position
    if (! d.selectorTrimDb.empty())
    {
        std::vector<int> levels;
        for (const double change : d.selectorTrimDb)
            levels.push_back(juce::roundToInt(d.trimDb - cabinetMakeUpDb - ampHeadroomDb + change));
        followSwitch(m.circuits.back(), m, d.selector, levels);
    }

    // The module's own halving filter is gentle: what the stages make between a quarter and
    // a third of the doubled rate (the fifth harmonic of a high note) folds back into the band
    // nearly whole. A steep low-pass after the trim stops it (an amp's output above 20 kHz is
    // no part of its sound), as it ends the netlist pedals.
    m.circuits.back().nodes = m.circuits.back().nodes.replace("Out=out", "Out=wide");
    const juce::String steep = "iExternalEnable=1 iOrder=12 fRippleDB=0.05 fW=-1.5 fCutoffHz=20000";
    m.circuits.push_back({ "anti_aliasing", "In=wide Out=out", "", steep });
    // The module's doubling filter is gentle too: the image of a note near the host's Nyquist
    // frequency reaches the first stage, whose distortion folds it onto the note's harmonics
    // (at 48 kHz the image of 1 kHz, 47 kHz, makes a second harmonic at 94 - 96 kHz = -2 kHz
    // that 96 kHz does not have). The same low-pass before the first stage keeps the images
    // out, and the amp takes the same band at every host rate. Appended, so the stages keep
    // their ids.
    for (auto& c : m.circuits)
    {
        auto pins = juce::StringArray::fromTokens(c.nodes, " ", "");
        for (auto& pin : pins)
            if (pin.startsWith("In") && pin.fromFirstOccurrenceOf("=", false, false) == "in")
                pin = pin.upToFirstOccurrenceOf("=", true, false) + "band";
        c.nodes = pins.joinIntoString(" ");
    }
    m.circuits.push_back({ "anti_aliasing", "In=in Out=band", "", steep });
    // a channel's own master before the master and its make-up before the trim (whose level is
    // not a whole number of decibels); appended too
    if (d.channelSwitch != nullptr)
    {
        for (auto& c : m.circuits)
            if (c.controls == "m_fGainDb=Master")
                c.nodes = c.nodes.replace("In=pre", "In=channel");
            else if (c.nodes.startsWith("In=spk"))
                c.nodes = c.nodes.replace("In=spk", "In=madeup");
        circuitEntry master { "simplegainDb", "In=pre Out=channel" }, makeUp { "simplegainDb", "In=spk Out=madeup" };
        followSwitch(master, m, d.channelSwitch, d.channelMasterDb);
        followSwitch(makeUp, m, d.channelSwitch, d.channelTrimDb);
        m.circuits.push_back(master);
        m.circuits.push_back(makeUp);
    }

    const auto controls = [&m](const juce::String& control) {
        for (const auto& c : m.circuits)
        {
            juce::StringArray maps;
            maps.addTokens(c.controls, " ", "");
            for (const auto& e : maps)
                if (e.fromFirstOccurrenceOf("=", false, false) == control)
                    return true;
        }
        return false;
    };
    // the host's gain drives the design's input gain, whichever name its panel gives it
    for (const char* gain : { "Gain", "Drive", "Volume" })
        if (controls(gain))
        {
            m.automation.push_back({ gain, ampGain });
            break;
        }
    const std::pair<const char*, int> automatable[] = {
        { "Bass", ampBass }, { "Mid", ampMid }, { "Treble", ampTreble }, { "Master", ampVolume }
    };
    for (const auto& [control, type] : automatable)
        if (controls(control))
            m.automation.push_back({ control, type });
    return m;
}
}   // namespace

std::vector<moduleDefinition> ampModules()
{
    std::vector<moduleDefinition> out;
    for (const auto& d : designs)
        out.push_back(ampModule(d));
    return out;
}

std::vector<ampSound> ampSounds()
{
    std::vector<ampSound> out;
    for (const auto& d : designs)
        if (d.factoryPresets)
            out.push_back({ d.uuid, d.name, d.style, juce::String(d.cabinet).replace("_", " "),
                            juce::String(d.microphone).replace("_", " "), d.drivenMasterDb });
    return out;
}
}   // namespace rig
