// The modules of the VORK dynamics, EQ and utility effects, one each; included by
// make_module_archives.cpp inside its namespace. The controls run over the models' own ranges.
// The compressors' studio controls, on circuit 0.
inline std::vector<rig::faceControl> compressorFace()
{
    return { faceKnob("fThreshold", "Threshold", -60, 0, "dB"),
             faceKnob("fRatio", "Ratio", 1, 20, ":1"),
             faceKnob("fKnee", "Knee", 0, 30, "dB"),
             faceKnob("fAttack", "Attack", 0.1, 500, "ms"),
             faceKnob("fRelease", "Release", 1, 3000, "ms"),
             faceKnob("fGain", "Gain", -20, 20, "dB") };
}
// The parametric equaliser's outer bands: the low band's types, then the high band's.
const juce::StringArray lowBandTypeNames = { "Low Shelf",         "Peak", "Low Cut 6 dB/oct", "Low Cut 12 dB/oct",
                                             "Low Cut 24 dB/oct", "Notch" };
const juce::StringArray highBandTypeNames = { "High Shelf",         "Peak", "High Cut 6 dB/oct", "High Cut 12 dB/oct",
                                              "High Cut 24 dB/oct", "Notch" };
inline std::vector<rig::faceControl> parametricFace()
{
    std::vector<rig::faceControl> face { faceSelector("iType1", "LowType", lowBandTypeNames) };
    for (int band = 1; band <= 4; ++band)
    {
        const juce::String n(band);
        face.push_back({ "fFreq" + n, "Freq" + n, rig::faceControl::knob, 20, 20000, "Hz" });
        face.push_back({ "fGain" + n, "Gain" + n, rig::faceControl::knob, -12, 12, "dB" });
        face.push_back({ "fQ" + n, "Q" + n, rig::faceControl::knob, 0.3, 10, "" });
    }
    face.push_back(faceSelector("iType4", "HighType", highBandTypeNames));
    return face;
}

const rig::moduleDefinition vorkDynamicsModules[] = {
    rig::withFace({ "Dyn III Compressor.sa",
                    "764126b6f81147ba84d50758ce8201ca",
                    "Dyn III Compressor",
                    "Dynamics",
                    "A studio compressor with threshold, ratio, soft knee, attack, release and make-up gain.",
                    {},
                    { { "DynIIICOMP_circuit", "In=in Out=out", "",
                        "fThreshold=-30 fRatio=4 fAttack=10 fRelease=250 fKnee=10 fGain=9.5" } } },
                  compressorFace()),
    // the right input is the key that ducks the left
    rig::withFace({ "Sidechain Compressor.sa",
                    "f1fadf886bdd468896f1587feb981e87",
                    "Sidechain Compressor",
                    "Dynamics",
                    "A compressor whose left input is compressed by the level of the right input.",
                    {},
                    { { "SideComp_circuit", "In=in Out=out", "",
                        "fThreshold=-30 fRatio=4 fAttack=5 fRelease=300 fKnee=6 fGain=0 iSwitchIndex=1" } },
                    {},
                    2 },
                  [] {
                      auto face = compressorFace();
                      face.push_back(faceSwitch("iSwitchIndex", "SideChain"));
                      return face;
                  }()),
    rig::withFace({ "Auto Swell.sa",
                    "d5776eec704c422b8510db424ea0991c",
                    "Auto Swell",
                    "Dynamics",
                    "Removes the attack of every note and fades it in like a volume pedal.",
                    {},
                    { { "AutoSwell_circuit", "In=in Out=out", "", "fThreshold=0.8 fAttack=400 iMode=1" } } },
                  { faceKnob("fAttack", "Rise", 0, 1000, "ms"), faceSwitch("iMode", "Long"),
                    faceKnob("fThreshold", "Sensitivity", 0, 1) }),
    rig::withFace({ "Generic Gate.sa",
                    "89aa3438aebe4138b562fb515759198c",
                    "Generic Gate",
                    "Dynamics",
                    "A noise gate with hysteresis and hold and a hiss filter that dulls quiet passages.",
                    {},
                    { { "Gate_circuit", "In=in Out=out", "", "fThreshold=-60 fRelease=40 fFilterThreshold=-100" } } },
                  { faceKnob("fRelease", "Release", 0, 3000, "ms"), faceKnob("fFilterThreshold", "Hiss", -120, 0, "dB"),
                    faceKnob("fThreshold", "Threshold", -120, 0, "dB") }),
    rig::withFace({ "Graphic EQ.sa",
                    "78d5bd905eb740c5ad2c0499d5d6ec38",
                    "Graphic EQ",
                    "Equalisers",
                    "A five-band graphic equaliser with an output level.",
                    {},
                    { { "GraphicEQ_circuit", "In=in Out=out", "",
                        "fLoGain=2 fLoMidGain=0 fMidGain=-2 fHiMidGain=1 fHiGain=2 fGain=0" } } },
                  { faceKnob("fLoGain", "Low", -12, 12, "dB"), faceKnob("fLoMidGain", "LowMid", -12, 12, "dB"),
                    faceKnob("fMidGain", "Mid", -12, 12, "dB"), faceKnob("fHiMidGain", "HighMid", -12, 12, "dB"),
                    faceKnob("fHiGain", "High", -12, 12, "dB"), faceKnob("fGain", "Level", -12, 12, "dB") }),
    rig::withFace(
        { "Parametric EQ.sa",
          "3b5d87c7e0c146e8a137b92d232703a5",
          "Parametric EQ",
          "Equalisers",
          "A four-band parametric equaliser whose outer bands can be shelves, peaks, pass filters or notches.",
          {},
          { { "ParaEQVORK_circuit", "In=in Out=out", "",
              "fGain1=2 fFreq1=100 fQ1=0.707 fGain2=-2 fFreq2=250 fQ2=1 fGain3=1.5 fFreq3=2500 fQ3=1 "
              "fGain4=1 fFreq4=6000 fQ4=0.707 iType1=0 iType4=0" } } },
        parametricFace()),
};
