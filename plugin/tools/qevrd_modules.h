// The modules of the qevRD amplifiers and the combo's chorus; included by
// make_module_archives.cpp inside its namespace. Knobs run 0 to 1; the transformations
// give the parameters' units. The combo's fixed 26 dB of gain is trimmed after it.
const rig::moduleDefinition qevrdModules[] = {
    { "GK400RB Bass Amp.sa",
      "9aa31d0ffeef4cb8b947ccefa0bfcb5d",
      "GK400RB Bass Amp",
      "Amplifiers",
      "Solid-state bass amplifier: gain steps, four-band EQ and a boost into the power stage.",
      {},
      { { "gk400rb_circuit", "In=in Out=out",
          "fInputGain_dB=Gain fBassGain_dB=Bass fLoMidGain_dB=LoMid fHiMidGain_dB=HiMid fTrebleGain_dB=Treble "
          "fBoostLevel=Boost fMasterOutput_dB=Master",
          "iPreampGain=3 fInputGain_dB=0.625 fBassGain_dB=0.5 fLoMidGain_dB=0.5 fHiMidGain_dB=0.5 "
          "fTrebleGain_dB=0.5 fBoostLevel=1 fMasterOutput_dB=0.8333",
          "",
          "fInputGain_dB=x*24-24 fBassGain_dB=x*24-12 fLoMidGain_dB=x*24-12 fHiMidGain_dB=x*24-12 "
          "fTrebleGain_dB=x*24-12 fBoostLevel=x*9+1 fMasterOutput_dB=x*18-21" } } },
    { "JC120H Combo Amp.sa",
      "2b3d772a29c54ce3ba51db452041f84e",
      "JC120H Combo Amp",
      "Amplifiers",
      "Transistor combo amplifier with distortion, three tone controls, chorus and spring reverb.",
      {},
      { { "jc120h_circuit", "In=in Out=amp",
          "fDistortion=Distortion fVolume=Volume fTrebleEQ=Treble fMidEQ=Middle fBassEQ=Bass fReverb=Reverb",
          "fDistortion=0 fVolume=0.5 fHiTrebleEQ=0.5 fTrebleEQ=0.5 fMidEQ=0.5 fBassEQ=0.5 fReverb=0.25 "
          "fChorusRate=0 fChorusDepth=1 iChorusMode=1 iChorusMonoMode=0" },
        { "simplegainDb", "In=amp Out=out", "", "m_fGainDb=-20" } } },
    { "JC120 Chorus.sa",
      "89dc6561f2ad4269aba7dea02b4afdda",
      "JC120 Chorus",
      "Modulation",
      "The combo's stereo chorus: a short swept delay with level modulation and band limits.",
      {},
      { { "jc120chorus_circuit", "In=in Out=out", "fChorusRate=Rate fChorusDepth=Depth",
          "fChorusRate=0.3 fChorusDepth=0.6 iFixedChorusMode=0 iJCVoicingMode=0" } } },
    { "VarnixMote Bass Amp.sa",
      "35e8cfdc70634618ab2c401cffea2c70",
      "VarnixMote Bass Amp",
      "Amplifiers",
      "Small bass amplifier with a program-dependent compressor, voicing and three-band tone control.",
      {},
      { { "varnix_mote_circuit", "In=in Out=out",
          "fInputGain=Gain fVolume=Volume fBassEQ=Bass fMidEQ=Middle fTrebleEQ=Treble",
          "fInputGain=0.6 fVolume=0.75 fBassEQ=0.5 fMidEQ=0.5 fTrebleEQ=0.5 iDistOn=0", "",
          "fVolume=x*24-16 fBassEQ=x*24-12 fMidEQ=x*22-11 fTrebleEQ=x*27.6-13.8" } } },
};
