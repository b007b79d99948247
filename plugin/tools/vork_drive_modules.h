// The modules of the VORK drive pedals, one pedal each; included by
// make_module_archives.cpp inside its namespace, after vork_cores.h. A face's knobs are
// read from the rows declared beside their core.
// The knob rows the faces below read, declared beside their cores.
const auto crusherRows = VORK_EightBitCrush::parameterTable();
// These rows serve the Dark Bass Distortion 7000. Like the other row tables here, they are defined
// above vorkDriveModules because objects at namespace scope in one translation unit are
// initialised in order of definition, and that table looks names up in them while it is being
// built.
const auto darkDistRows = VORK_S7000BassPreamp<float>::parameterTable();
// Both Anxiety modules read their labels and ranges from these rows, although they name different
// circuits (FulltoneOCD_circuit and FulltoneOCDV2_circuit). A changed range or label here
// therefore shows on both faces, and a renamed row must be followed in both.
const auto ocdRows = VORK_Fulltone_OCD<float>::parameterTable();
// The crusher's face: its knobs and the pattern of bit modes.
inline std::vector<rig::faceControl> eightBitCrusherFace()
{
    // The order of this list is the order of the controls on the face. Each name is looked up in
    // crusherRows, which supplies the label, unit and range, so only the parameter name is written
    // here. A name without a row throws std::logic_error, and since the table below is built
    // during static initialisation, nothing can catch it and the tool ends before main runs.
    std::vector<rig::faceControl> face {
        rig::faceKnobOf(crusherRows, "fDrive"),      rig::faceKnobOf(crusherRows, "fBitPower"),
        rig::faceKnobOf(crusherRows, "fReSample"),   rig::faceKnobOf(crusherRows, "fAntiAlias"),
        rig::faceKnobOf(crusherRows, "fCrushGain"),  rig::faceKnobOf(crusherRows, "fThreshExp"),
        rig::faceKnobOf(crusherRows, "fThreshComp"), rig::faceKnobOf(crusherRows, "fFreq"),
        rig::faceKnobOf(crusherRows, "fQ"),          rig::faceKnobOf(crusherRows, "fMix"),
    };
    // The position of a name in this array is the value the model receives: faceSelector sets the
    // range to 0 up to the number of names less one. Names may be reworded freely, but inserting,
    // removing or reordering one changes what the later values mean.
    juce::StringArray patterns;
    // The label counts from 1 while the value counts from 0, so "Pattern 1" is value 0 and
    // "Pattern 11" is value 10. The module's default iBitModePreset=2 therefore shows as "Pattern
    // 3".
    for (int p = 1; p <= 11; ++p)
        patterns.add("Pattern " + juce::String(p));
    // Custom has to stay last. After eleven patterns it takes index 11, which makes twelve names
    // and a selector range of 0..11. A pattern added after it, or one more turn of the loop, would
    // move names against the model's values.
    patterns.add("Custom");
    // The selector is appended after the ten knobs, so it comes eleventh on the face. Its label
    // comes from the row, but its range comes from the names: the row's own minimum and maximum
    // are not read for a selector.
    face.push_back(rig::faceSelectorOf(crusherRows, "iBitModePreset", patterns));
    return face;
}
// Lists the model parameters that get no control on the face, each with the reason. A parameter
// belongs either here or in eightBitCrusherFace. The names are put together from the bit number,
// so they must match the model's spelling exactly, and no row lookup checks them as it does for
// the face. The result has 40 entries: 8 modes and 4 flags for each of 8 bits.
inline std::vector<rig::internalParameter> eightBitCrusherInternal()
{
    std::vector<rig::internalParameter> internal;
    // Bits are numbered from 1 in the parameter names, so this gives iBit_1_Mode to iBit_8_Mode.
    // No circuit index is given, which leaves the default 0, the crusher's only circuit.
    for (int bit = 1; bit <= 8; ++bit)
        internal.push_back({ "iBit_" + juce::String(bit) + "_Mode",
                             "a bit's mode in the Custom pattern: the model takes it only while Custom plays, so "
                             "a preset gives it, not a control of its own" });
    // A second pass keeps the eight modes together ahead of the 32 flags. For bit 3 it adds
    // iBit_3_Thru, iBit_3_Mute, iBit_3_Inv and iBit_3_Posi, in that order.
    for (int bit = 1; bit <= 8; ++bit)
        for (const char* flag : { "Thru", "Mute", "Inv", "Posi" })
            internal.push_back({ "iBit_" + juce::String(bit) + "_" + flag,
                                 "listed by the model but sets nothing: the bit's mode selector gives it" });
    return internal;
}

// Each row is a positional aggregate: file, uuid, name, group, description, further meta
// attributes (the empty braces), then circuits. Signal runs from net "in" to net "out"; where a
// gain stage follows, the two circuits meet on net "pedal", and both ends must spell it alike. The
// face helpers used here leave the circuit index at 0, so the pedal circuit must stay first and
// the gain stage, at index 1, gets no control. Selector defaults are indices: fLoMid_Freq=1 picks
// "1.1 kHz" and fHiMid_Freq=1 picks "2.5 kHz".
const rig::moduleDefinition vorkDriveModules[] = {
    rig::withFace(
        { "Octave Distortion.sa",
          "ff9e35e960424ac5a8b7fc3a0c3f2a41",
          "Octave Distortion",
          "Fuzz",
          "An octave-up fuzz: a rectifier folds the lower half-wave upwards. Drive and volume.",
          {},
          // the make-up brings the volume knob's middle to the level of the guitar it plays
          { { "octaviaVORK_circuit", "In=in Out=pedal", "", "fVolume=0.5 fDrive=0.5" },
            { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=15" } } },
        rig::faceKnobsOf(vorkKnobRows<OctaveDistControls<float>>(), { "fDrive", "fVolume" }),
        { { "fAttack_time", "the octave rectifier's envelope attack: fixed in the pedal's circuit, no knob" },
          { "fRelease_time", "the octave rectifier's envelope release: fixed in the pedal's circuit, no knob" } }),
    rig::withFace({ "OD250 Overdrive.sa",
                    "6bba924a11fb4b64b57b25755c6973ec",
                    "OD250 Overdrive",
                    "Overdrives",
                    "A two-knob op-amp overdrive with diode clipping: gain and level.",
                    {},
                    // the level knob where the pedal plays at the guitar's level
                    { { "DOD250VORK_circuit", "In=in Out=out", "", "fLevel=0.93 fGain=0.5" } } },
                  rig::faceKnobsOf(vorkKnobRows<DOD250Controls<float>>(), { "fGain", "fLevel" })),
    // the mid bands' frequencies are three-way switches (the model's positions 0, 1, 2)
    rig::withFace(
        { "Dark Bass Distortion 7000.sa",
          "b906818707ec4b56a6a33576f680ddbc",
          "Dark Bass Distortion 7000",
          "Bass",
          "A bass distortion preamp: drive, blend with the clean signal, four-band EQ, Bite and Growl voicings.",
          {},
          { { "darkDistVORK_circuit", "In=in Out=out", "",
              "fDistLev=0.5 fDrive=0.5 fBlend=0.5 fMaster=0.68 fBass=0.5 fLoMids=0.5 fHiMids=0.5 fTreble=0.5 "
              "fLoMid_Freq=1 fHiMid_Freq=1 iBite=1 iGrowl=1" } } },
        { rig::faceKnobOf(darkDistRows, "fDrive"), rig::faceKnobOf(darkDistRows, "fDistLev"),
          rig::faceKnobOf(darkDistRows, "fBlend"), rig::faceKnobOf(darkDistRows, "fMaster"),
          rig::faceKnobOf(darkDistRows, "fBass"), rig::faceKnobOf(darkDistRows, "fLoMids"),
          rig::faceSelectorOf(darkDistRows, "fLoMid_Freq", { "537 Hz", "1.1 kHz", "346 Hz" }),
          rig::faceKnobOf(darkDistRows, "fHiMids"),
          rig::faceSelectorOf(darkDistRows, "fHiMid_Freq", { "780 Hz", "2.5 kHz", "1.6 kHz" }),
          rig::faceKnobOf(darkDistRows, "fTreble"),
          rig::faceSelectorOf(darkDistRows, "iBite", { "Low", "Mid", "High" }),
          rig::faceSelectorOf(darkDistRows, "iGrowl", { "Low", "Mid", "High" }) }),
    rig::withFace({ "SD1 Overdrive.sa",
                    "591c76bb3f744dcda408c3d7f825e6c9",
                    "SD1 Overdrive",
                    "Overdrives",
                    "An asymmetric-clipping overdrive with drive, tone and level.",
                    {},
                    { { "BossSD1_circuit", "In=in Out=out", "", "fLevel=0.9 fDrive=0.5 fTone=0.5" } } },
                  rig::faceKnobsOf(vorkKnobRows<SD1Controls<float>>(), { "fDrive", "fTone", "fLevel" })),
    rig::withFace({ "DS1 Distortion.sa",
                    "db117fffe5094f61be0952b623bc37b8",
                    "DS1 Distortion",
                    "Distortions",
                    "A hard-clipping distortion with a two-branch tone control: distortion, tone and level.",
                    {},
                    { { "BossDS1_circuit", "In=in Out=pedal", "", "fLevel=0.63 fDrive=0.5 fTone=0.5" },
                      { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=12" } } },
                  rig::faceKnobsOf(vorkKnobRows<DS1Controls<float>>(), { "fDrive", "fTone", "fLevel" })),
    rig::withFace({ "Klon Centaur Overdrive.sa",
                    "cd4780ea327c41fa9b182d5c2e8b5dce",
                    "Klon Centaur Overdrive",
                    "Overdrives",
                    "A transparent overdrive that blends its clean path with the clipped one: gain, treble and output.",
                    {},
                    // the trim keeps full treble at full output off the output limiter
                    { { "KlonCentaur_circuit", "In=in Out=pedal", "", "fLevel=0.72 fDrive=0.5 fTone=0.5" },
                      { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=-8" } } },
                  rig::faceKnobsOf(vorkKnobRows<KlonCentaurControls<float>>(), { "fDrive", "fTone", "fLevel" })),
    rig::withFace({ "MXR Dist Plus Distortion.sa",
                    "0ea4cd2005b24e72aceeaa81f35c6bbf",
                    "MXR Dist+ Distortion",
                    "Distortions",
                    "A two-knob op-amp distortion with hard diode clipping: drive and level.",
                    {},
                    { { "MXRDistPlus_circuit", "In=in Out=out", "", "fLevel=0.64 fDrive=0.5" } } },
                  rig::faceKnobsOf(vorkKnobRows<MXRDistPlusControls<float>>(), { "fDrive", "fLevel" })),
    rig::withFace(
        { "White Boost.sa",
          "352a93a797c840218c2359b286e70c3f",
          "White Boost",
          "Boosts",
          "A treble-rich boost and overdrive with gain, treble, bass and volume controls.",
          {},
          // the trim keeps each of the boosts turned to its top off the output limiter
          { { "WhiteBoost_circuit", "In=in Out=pedal", "", "fGain=0.5 fTreble=0.5 fBass=0.5 fVolume=0.9" },
            { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=-8.3" } } },
        rig::faceKnobsOf(vorkKnobRows<WhiteBoostControls<float>>(), { "fGain", "fTreble", "fBass", "fVolume" })),
    rig::withFace(
        { "DC Distortion.sa",
          "61797e133f51440b8333eb34b8130865",
          "DC Distortion",
          "Distortions",
          "A high-gain distortion whose clipping follows the playing level: gain, treble, bass and volume.",
          {},
          { { "DcDistortion_circuit", "In=in Out=out", "", "fGain=0.5 fTreble=0.5 fBass=0.5 fVolume=0.81" } } },
        rig::faceKnobsOf(vorkKnobRows<DcDistortionControls<float>>(), { "fGain", "fTreble", "fBass", "fVolume" })),
    rig::withFace({ "Tri Fuzz.sa",
                    "7a466b98f71e456385c1c6324477b3dc",
                    "Tri Fuzz",
                    "Fuzz",
                    "A three-knob transistor fuzz with volume, sustain and tone controls.",
                    {},
                    { { "TriFuzz_circuit", "In=in Out=pedal", "", "fVolume=0.59 fSustain=0.5 fTone=0.5" },
                      { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=9" } } },
                  rig::faceKnobsOf(vorkKnobRows<TriFuzzControls<float>>(), { "fSustain", "fTone", "fVolume" })),
    rig::withFace({ "Round Fuzz.sa",
                    "2a1bd930990d44df9b0bcd2b09ff1b13",
                    "Round Fuzz",
                    "Fuzz",
                    "A two-knob germanium-style fuzz: volume and fuzz.",
                    {},
                    { { "RoundFuzz_circuit", "In=in Out=out", "", "fVolume=0.97 fFuzz=0.5" } } },
                  rig::faceKnobsOf(vorkKnobRows<RoundFuzzControls<float>>(), { "fFuzz", "fVolume" })),
    rig::withFace({ "Anxiety Lo Gain Distortion.sa",
                    "cd6d8bc946184bf1be023a40fa11bd4d",
                    "Anxiety Lo-Gain Distortion",
                    "Distortions",
                    "An asymmetric-clipping distortion with drive, tone, level and a hi/lo switch.",
                    {},
                    { { "FulltoneOCD_circuit", "In=in Out=out", "", "fLevel=0.39 fDrive=0.5 fTone=0.5 iHiLo=0" } } },
                  { rig::faceKnobOf(ocdRows, "fDrive"), rig::faceKnobOf(ocdRows, "fTone"),
                    rig::faceKnobOf(ocdRows, "fLevel"), rig::faceSwitchOf(ocdRows, "iHiLo") }),
    rig::withFace({ "Anxiety Hi Gain Distortion.sa",
                    "b23d46a0302342f990c2207723718920",
                    "Anxiety Hi-Gain Distortion",
                    "Distortions",
                    "The hi-gain version: the same circuit driven 12 dB hotter into the clipper.",
                    {},
                    { { "FulltoneOCDV2_circuit", "In=in Out=out", "", "fLevel=0.37 fDrive=0.5 fTone=0.5 iHiLo=0" } } },
                  { rig::faceKnobOf(ocdRows, "fDrive"), rig::faceKnobOf(ocdRows, "fTone"),
                    rig::faceKnobOf(ocdRows, "fLevel"), rig::faceSwitchOf(ocdRows, "iHiLo") }),
    // bit-mode preset 2 (three bits inverted, one forced positive), so the bit weight is heard
    rig::withFace({ "Eight Bit Crusher.sa",
                    "6f32dccca2e84c7caca563521a40ffd3",
                    "8-Bit Crusher",
                    "Lo-Fi",
                    "Bit and sample-rate reduction with per-bit modes, drive and mix.",
                    {},
                    { { "eightBitCrushVORK_circuit", "In=in Out=out", "",
                        "fDrive=1.9952623 fMix=1 fReSample=1 fBitPower=0.7 fQ=0 iBitModePreset=2" } } },
                  eightBitCrusherFace(), eightBitCrusherInternal()),
};
