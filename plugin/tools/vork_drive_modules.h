// The modules of the VORK drive pedals, one pedal each; included by
// make_module_archives.cpp inside its namespace, after builtInModule.
const builtInModule vorkDriveModules[] = {
    { "Octave Distortion.sa", "ff9e35e960424ac5a8b7fc3a0c3f2a41", "Octave Distortion", "Fuzz",
      "An octave-up fuzz: a rectifier folds the lower half-wave upwards. Drive and volume.",
      { { "octaviaVORK_circuit", "In=in Out=out", "fVolume=Volume fDrive=Drive", "fVolume=0.5 fDrive=0.5" } } },
    { "OD250 Overdrive.sa", "6bba924a11fb4b64b57b25755c6973ec", "OD250 Overdrive", "Overdrives",
      "A two-knob op-amp overdrive with diode clipping: gain and level.",
      { { "DOD250VORK_circuit", "In=in Out=out", "fLevel=Level fGain=Gain", "fLevel=0.5 fGain=0.5" } } },
    { "MXR Dist Plus Distortion.sa", "0ea4cd2005b24e72aceeaa81f35c6bbf", "MXR Dist+ Distortion", "Distortions",
      "A two-knob op-amp distortion with hard diode clipping: drive and level.",
      { { "MXRDistPlus_circuit", "In=in Out=out", "fLevel=Level fDrive=Drive", "fLevel=0.5 fDrive=0.5" } } },
    { "White Boost.sa", "352a93a797c840218c2359b286e70c3f", "White Boost", "Boosts",
      "A treble-rich boost and overdrive with gain, treble, bass and volume controls.",
      // the trim keeps the full treble and bass boosts at full volume off the output limiter
      { { "WhiteBoost_circuit", "In=in Out=pedal", "fGain=Gain fTreble=Treble fBass=Bass fVolume=Volume",
          "fGain=0.5 fTreble=0.5 fBass=0.5 fVolume=0.5" },
        { "simplegainDb", "In=pedal Out=out", "", "m_fGainDb=-10" } } },
    { "Tri Fuzz.sa", "7a466b98f71e456385c1c6324477b3dc", "Tri Fuzz", "Fuzz",
      "A three-knob transistor fuzz with volume, sustain and tone controls.",
      { { "TriFuzz_circuit", "In=in Out=out", "fVolume=Volume fSustain=Sustain fTone=Tone",
          "fVolume=0.5 fSustain=0.5 fTone=0.5" } } },
    { "Round Fuzz.sa", "2a1bd930990d44df9b0bcd2b09ff1b13", "Round Fuzz", "Fuzz",
      "A two-knob germanium-style fuzz: volume and fuzz.",
      { { "RoundFuzz_circuit", "In=in Out=out", "fVolume=Volume fFuzz=Fuzz", "fVolume=0.5 fFuzz=0.5" } } },
    // bit-mode preset 2 (three bits inverted, one forced positive), so the bit weight is heard
    { "Eight Bit Crusher.sa", "6f32dccca2e84c7caca563521a40ffd3", "8-Bit Crusher", "Lo-Fi",
      "Bit and sample-rate reduction with per-bit modes, drive and mix.",
      { { "eightBitCrushVORK_circuit", "In=in Out=out", "fDrive=Drive fMix=Mix fReSample=Resample fBitPower=Bits",
          "fDrive=1.9952623 fMix=1 fReSample=1 fBitPower=0.7 fQ=0 iBitModePreset=2" } } },
};
