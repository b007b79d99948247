// The modules of the VORK pitch effects; included by make_module_archives.cpp inside its
// namespace. One module each, with a usable default sound.
// The knob rows the faces below read, declared beside their cores.
const auto whammyRows = VORK_Whammy<float>::parameterTable();
// The face reads three labels here, but the kinds' count and order come from the list of semitones
// in the module's row, which must be kept in step with the model by hand.
const auto dropTuneRows = VORK_DropTune<float>::parameterTable();
const auto capoRows = VORK_Capo<float>::parameterTable();
const auto harmonistRows = VORK_Harmonist<float>::parameterTable();
// Six parameters become controls through these rows. The other five are listed as internal, and
// together they cover the eleven default settings of the module.
const auto chordWhammyRows = VORK_ChordWhammy<float>::parameterTable();
// Nine of the delay's parameters are looked up here and four more are internal, matching the
// thirteen defaults in its row.
const auto pitchDelayRows = VORK_PitchDelay<float>::parameterTable();
const auto octavesUpRows = VORK_OctavesUp<float>::parameterTable();
// An interval's name by its semitones.
inline juce::String intervalName(int semitones)
{
    // The index is the number of semitones, from 0 for "Unison" to 12 for "Octave"; "4th" sits at
    // 5 and "5th" at 7.
    static const char* const names[] = { "Unison",    "Minor 2nd", "Major 2nd", "Minor 3rd", "Major 3rd",
                                         "4th",       "Tritone",   "5th",       "Minor 6th", "Major 6th",
                                         "Minor 7th", "Major 7th", "Octave" };
    // The distance picks the name and the sign is added at the end, so 7 and -7 share "5th".
    const int n = std::abs(semitones);
    // The test for 12 or less comes first and also keeps the index inside the thirteen names.
    // Beyond it, 24 and 36 read "2 Octaves" and "3 Octaves", and other distances are spelled out,
    // as 13 gives "13 semitones".
    const juce::String base = n <= 12              ? juce::String(names[n])
                              : n == 24 || n == 36 ? juce::String(n / 12) + " Octaves"
                                                   : juce::String(n) + " semitones";
    // Unison has no direction, so 0 returns the bare name. Otherwise -5 gives "4th down" and 24
    // gives "2 Octaves up".
    return semitones == 0 ? base : base + (semitones > 0 ? " up" : " down");
}
// The pitch delay's intervals in the order its mode index runs: 13 semitones up down to 13
// down, the last row as the first.
inline juce::StringArray pitchDelayIntervalNames()
{
    juce::StringArray names;
    // Modes 0 to 26 step down one semitone at a time: mode 0 is 13 up, mode 13 is "Unison" and
    // mode 26 is 13 down. Mode 27 repeats 13 up. The 28 names give the selector a range of 0..27,
    // and the default iMode=6 reads "5th up" (13 - 6 = 7).
    for (int mode = 0; mode <= 27; ++mode)
        names.add(intervalName(mode <= 26 ? 13 - mode : 13));
    return names;
}

// Names of a table of intervals (semitones), one per value of a kind selector.
inline juce::StringArray intervalNames(std::initializer_list<int> semitones)
{
    juce::StringArray names;
    // StringArray::add keeps duplicates, which the callers rely on: a repeated interval still
    // needs its own entry, or the selector's top value would be one too low.
    for (const int s : semitones)
        names.add(intervalName(s));
    return names;
}
// The whammy's kinds (the interval at the toe; the last kind is the first again).
inline juce::StringArray whammyKindNames()
{
    // Shared by the Digital Whammy and the Chord Whammy, so both models must number their kinds
    // this way. The eleven entries give values 0..10; the default 1 in both modules is "Octave
    // up", and values 0 and 10 both read "2 Octaves up".
    return intervalNames({ 24, 12, 7, 5, -2, -5, -7, -12, -24, -36, 24 });
}
// The harmonist's interval pairs, heel to toe; the last mode keeps the pair before it.
inline juce::StringArray harmonistModeNames()
{
    // Each pair is semitones at heel, then at toe, and its position is the value of iMode. The
    // module's default iMode=5 is { 5, 7 }, shown as "4th up to 5th up".
    static const int pairs[][2] = { { -12, 12 }, { -7, -5 }, { -5, -3 }, { 7, 10 }, { 7, 9 },
                                    { 5, 7 },    { 4, 5 },   { 3, 4 },   { 2, 4 } };
    juce::StringArray names;
    for (const auto& p : pairs)
        names.add(intervalName(p[0]) + " to " + intervalName(p[1]));
    // This adds a tenth name for value 9, which has no pair of its own in the table. It must stay
    // last, and a new pair put before it would shift its value.
    names.add("Previous pair");
    return names;
}

// Selector defaults are positions, not semitones: iCapoKind=1 is the second entry, two semitones
// up, and iDropTuneKind=0 is one semitone down. Where a list ends on a repeated interval, the
// repeat gives the model's last value a name, so removing it would shorten the range. The third
// argument of withFace holds the parameters without a control; Digital Whammy, DropTune, Harmonist
// and Octaves Up leave it out because their faces cover every parameter in their defaults. These
// names are not checked against the rows, unlike those on the face.
const rig::moduleDefinition vorkPitchModules[] = {
    rig::withFace({ "Digital Whammy.sa",
                    "7c8322cd671748a081770191e82f8de8",
                    "Digital Whammy",
                    "Pitch",
                    "Expression-pedal pitch shifter: the pedal bends from unchanged to the chosen interval.",
                    {},
                    { { "whammyVORK_circuit", "In=in Out=out", "", "fPitchShift=1 fOffset=0 iWhammyKind=1" } } },
                  { rig::faceSelectorOf(whammyRows, "iWhammyKind", whammyKindNames()),
                    rig::faceKnobOf(whammyRows, "fPitchShift"), rig::faceKnobOf(whammyRows, "fOffset") }),
    // the model's last kind is its first again: one semitone down
    rig::withFace(
        { "DropTune Pedal.sa",
          "68b9544bcbe64a94badc5127a8728ca1",
          "DropTune Pedal",
          "Pitch",
          "Lowers the pitch by one to eight semitones, as a guitar tuned down, mixed with the dry signal.",
          {},
          { { "dropTuneVORK_circuit", "In=in Out=out", "", "fMix=1 fLevel=0.9 iDropTuneKind=0" } } },
        { rig::faceSelectorOf(dropTuneRows, "iDropTuneKind", intervalNames({ -1, -2, -3, -4, -5, -6, -7, -8, -1 })),
          rig::faceKnobOf(dropTuneRows, "fMix"), rig::faceKnobOf(dropTuneRows, "fLevel") }),
    rig::withFace(
        { "Capo Pedal.sa",
          "d269bc673b1d445ba8b5d6b240af9fc9",
          "Capo Pedal",
          "Pitch",
          "Raises the pitch by one to twelve semitones, as a capo on the neck, mixed with the dry signal.",
          {},
          { { "capoVORK_circuit", "In=in Out=out", "", "fMix=1 fLevel=0.9 fPitchShift=0 iCapoKind=1" } } },
        { rig::faceSelectorOf(capoRows, "iCapoKind", intervalNames({ 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12 })),
          rig::faceKnobOf(capoRows, "fMix"), rig::faceKnobOf(capoRows, "fLevel") },
        { { "fPitchShift", "listed by the model but sets nothing: the Capo selector gives the interval" } }),
    rig::withFace({ "Harmonist.sa",
                    "178b3276de014ef6b11e8440af189ddc",
                    "Harmonist",
                    "Pitch",
                    "One harmony voice swept by the pedal between two intervals, mixed with the dry signal.",
                    {},
                    { { "Harmony_circuit", "In=in Out=out", "", "fPitch=1 fMix=0.5 fOffset=0.5 iMode=5" } } },
                  { rig::faceSelectorOf(harmonistRows, "iMode", harmonistModeNames()),
                    rig::faceKnobOf(harmonistRows, "fPitch"), rig::faceKnobOf(harmonistRows, "fOffset"),
                    rig::faceKnobOf(harmonistRows, "fMix") }),
    rig::withFace(
        { "Chord Whammy.sa",
          "45347243adf04389b11404f24b4140e3",
          "Chord Whammy",
          "Pitch",
          "The dry note with a pedal-shifted copy, and a feedback delay that shifts every repeat again.",
          {},
          { { "ChordWhammycircuit", "In=in Out=out", "",
              "fPitch=1 fOffset=0 fMix=0.5 fDelay=0 fFdbk=0 fFdbkHighCut=6000 iMode=1 iSync=0 iTails=0 iSyncIndex=10 "
              "fTempo=120" } } },
        { rig::faceSelectorOf(chordWhammyRows, "iMode", whammyKindNames()), rig::faceKnobOf(chordWhammyRows, "fPitch"),
          rig::faceKnobOf(chordWhammyRows, "fOffset"), rig::faceKnobOf(chordWhammyRows, "fMix"),
          rig::faceKnobOf(chordWhammyRows, "fFdbk"), rig::faceKnobOf(chordWhammyRows, "fFdbkHighCut") },
        { { "fDelay", "listed by the model but sets nothing: the repeats' delay is fixed in the model" },
          { "iSync", "tempo sync: listed by the model but sets nothing" },
          { "iSyncIndex", "the note value of tempo sync: listed by the model but sets nothing" },
          { "fTempo", "the tempo of tempo sync: listed by the model but sets nothing" },
          { "iTails", "repeats after bypass: the host's module switch decides, the pedal has no control" } }),
    rig::withFace({ "Pitch Delay.sa",
                    "7f3e2a91c4d84b6e9a05d1c3b8e6f240",
                    "Pitch Delay",
                    "Delay",
                    "A delay whose every repeat is shifted again by the chosen interval, with low and high cut.",
                    {},
                    { { "PitchDelaycircuit", "In=in Out=out", "",
                        "fPitch=0.5 fMix=0.35 fDelay=350 fFdbk=0.35 fLoCut=80 fHiCut=8000 fLevel=0.85 fWidth=1 iMode=6 "
                        "iSync=0 iTails=0 iSyncIndex=10 fTempo=120" } } },
                  { rig::faceSelectorOf(pitchDelayRows, "iMode", pitchDelayIntervalNames()),
                    rig::faceKnobOf(pitchDelayRows, "fPitch"), rig::faceKnobOf(pitchDelayRows, "fDelay"),
                    rig::faceKnobOf(pitchDelayRows, "fFdbk"), rig::faceKnobOf(pitchDelayRows, "fLoCut"),
                    rig::faceKnobOf(pitchDelayRows, "fHiCut"), rig::faceKnobOf(pitchDelayRows, "fWidth"),
                    rig::faceKnobOf(pitchDelayRows, "fLevel"), rig::faceKnobOf(pitchDelayRows, "fMix") },
                  { { "iSync", "tempo sync: the module plays free time, the host gives no tempo to follow" },
                    { "iSyncIndex", "the note value of tempo sync, which the module does not use" },
                    { "fTempo", "the tempo of tempo sync, which the module does not use" },
                    { "iTails", "repeats after bypass: the host's module switch decides, the pedal has no control" } }),
    rig::withFace({ "Octaves Up.sa",
                    "10a94d4944c54242aa7632e9dd88f7e3",
                    "Octaves Up",
                    "Pitch",
                    "Voices one and two octaves above the input, each with its own level, mixed with the dry signal.",
                    {},
                    { { "OctavesUp_circuit", "In=in Out=out", "", "fOctaveA=0.6 fOctaveB=0.3 fMix=0.5 fWidth=0" } } },
                  { rig::faceKnobOf(octavesUpRows, "fOctaveA"), rig::faceKnobOf(octavesUpRows, "fOctaveB"),
                    rig::faceKnobOf(octavesUpRows, "fMix"), rig::faceKnobOf(octavesUpRows, "fWidth") }),
};
