// The modules of the VORK pitch effects; included by make_module_archives.cpp inside its
// namespace. One module each, with a usable default sound.
// An interval's name by its semitones.
inline juce::String intervalName(int semitones)
{
    static const char* const names[] = { "Unison",    "Minor 2nd", "Major 2nd", "Minor 3rd", "Major 3rd",
                                         "4th",       "Tritone",   "5th",       "Minor 6th", "Major 6th",
                                         "Minor 7th", "Major 7th", "Octave" };
    const int n = std::abs(semitones);
    const juce::String base = n <= 12 ? juce::String(names[n]) : juce::String(n) + " semitones";
    return semitones == 0 ? base : base + (semitones > 0 ? " up" : " down");
}
// The pitch delay's intervals in the order its mode index runs: 13 semitones up down to 13
// down, the last row as the first.
inline juce::StringArray pitchDelayIntervalNames()
{
    juce::StringArray names;
    for (int mode = 0; mode <= 27; ++mode)
        names.add(intervalName(mode <= 26 ? 13 - mode : 13));
    return names;
}

const rig::moduleDefinition vorkPitchModules[] = {
    { "Digital Whammy.sa",
      "7c8322cd671748a081770191e82f8de8",
      "Digital Whammy",
      "Pitch",
      "Expression-pedal pitch shifter: the pedal bends from unchanged to the chosen interval.",
      {},
      { { "whammyVORK_circuit", "In=in Out=out", "fPitchShift=Pedal fOffset=Offset",
          "fPitchShift=1 fOffset=0 iWhammyKind=1" } } },
    { "DropTune Pedal.sa",
      "68b9544bcbe64a94badc5127a8728ca1",
      "DropTune Pedal",
      "Pitch",
      "Lowers the pitch by one to eight semitones, as a guitar tuned down, mixed with the dry signal.",
      {},
      { { "dropTuneVORK_circuit", "In=in Out=out", "fMix=Mix fLevel=Level", "fMix=1 fLevel=0.9 iDropTuneKind=0" } } },
    { "Capo Pedal.sa",
      "d269bc673b1d445ba8b5d6b240af9fc9",
      "Capo Pedal",
      "Pitch",
      "Raises the pitch by one to twelve semitones, as a capo on the neck, mixed with the dry signal.",
      {},
      { { "capoVORK_circuit", "In=in Out=out", "fMix=Mix fLevel=Level",
          "fMix=1 fLevel=0.9 fPitchShift=0 iCapoKind=1" } } },
    { "Harmonist.sa",
      "178b3276de014ef6b11e8440af189ddc",
      "Harmonist",
      "Pitch",
      "One harmony voice swept by the pedal between two intervals, mixed with the dry signal.",
      {},
      { { "Harmony_circuit", "In=in Out=out", "fPitch=Pedal fMix=Mix fOffset=Offset",
          "fPitch=1 fMix=0.5 fOffset=0.5 iMode=5" } } },
    { "Chord Whammy.sa",
      "45347243adf04389b11404f24b4140e3",
      "Chord Whammy",
      "Pitch",
      "The dry note with a pedal-shifted copy, and a feedback delay that shifts every repeat again.",
      {},
      { { "ChordWhammycircuit", "In=in Out=out", "fPitch=Pedal fOffset=Offset fMix=Mix fFdbk=Feedback",
          "fPitch=1 fOffset=0 fMix=0.5 fDelay=0 fFdbk=0 fFdbkHighCut=6000 iMode=1 iSync=0 iTails=0 iSyncIndex=10 "
          "fTempo=120" } } },
    rig::withFace({ "Pitch Delay.sa",
                    "7f3e2a91c4d84b6e9a05d1c3b8e6f240",
                    "Pitch Delay",
                    "Delay",
                    "A delay whose every repeat is shifted again by the chosen interval, with low and high cut.",
                    {},
                    { { "PitchDelaycircuit", "In=in Out=out", "",
                        "fPitch=0.5 fMix=0.35 fDelay=350 fFdbk=0.35 fLoCut=80 fHiCut=8000 fLevel=0.85 fWidth=1 iMode=6 "
                        "iSync=0 iTails=0 iSyncIndex=10 fTempo=120" } } },
                  { { "iMode", "Interval", rig::faceControl::selector, 0, 27, "", pitchDelayIntervalNames() },
                    { "fPitch", "Pitch", rig::faceControl::knob, 0, 1, "" },
                    { "fDelay", "Time", rig::faceControl::knob, 1, 2000, "ms" },
                    { "fFdbk", "Feedback", rig::faceControl::knob, 0, 0.9, "%" },
                    { "fLoCut", "LowCut", rig::faceControl::knob, 20, 2000, "Hz" },
                    { "fHiCut", "HighCut", rig::faceControl::knob, 200, 20000, "Hz" },
                    { "fWidth", "Width", rig::faceControl::knob, -1, 1, "" },
                    { "fLevel", "Level", rig::faceControl::knob, 0, 1, "" },
                    { "fMix", "Mix", rig::faceControl::knob, 0, 1, "%" } },
                  { { "iSync", "tempo sync: the module plays free time, the host gives no tempo to follow" },
                    { "iSyncIndex", "the note value of tempo sync, which the module does not use" },
                    { "fTempo", "the tempo of tempo sync, which the module does not use" },
                    { "iTails", "repeats after bypass: the host's module switch decides, the pedal has no control" } }),
    { "Octaves Up.sa",
      "10a94d4944c54242aa7632e9dd88f7e3",
      "Octaves Up",
      "Pitch",
      "Voices one and two octaves above the input, each with its own level, mixed with the dry signal.",
      {},
      { { "OctavesUp_circuit", "In=in Out=out", "fOctaveA=Octave fOctaveB=TwoOctaves fMix=Mix",
          "fOctaveA=0.6 fOctaveB=0.3 fMix=0.5 fWidth=0" } } },
};
