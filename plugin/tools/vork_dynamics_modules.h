// The modules of the VORK dynamics, EQ and utility effects, one each; included by
// make_module_archives.cpp inside its namespace. The controls run over the models' own ranges.
// The knob rows the faces below read, declared beside their cores.
const auto compressorRows = VORK_CompressorCoreBase<float>::parameterTable();
// Holds the rows the sidechain compressor declares itself. Its face takes just the iSwitchIndex
// label from here; the six shared knobs come from compressorRows.
const auto sideCompRows = VORK_SideComp<float>::ownParameterTable();
const auto swellRows = VORK_Auto_Swell<float>::parameterTable();
const auto gateRows = VORK_GATE<float>::parameterTable();
const auto graphicEqRows = VORK_Graphic_EQ<float>::parameterTable();
// parametricFace puts its row names together from a band number, so a search for "fFreq3" finds
// the default settings but not the lookup.
const auto paraEqRows = VORK_ParaEQ<float>::parameterTable();
// The compressors' studio controls, on circuit 0.
inline std::vector<rig::faceControl> compressorFace()
{
    // Both compressor modules show these six knobs, so a change of order or name here reaches both
    // faces. The vector is returned by value, which lets the sidechain module append its own
    // switch without touching the other face.
    return { rig::faceKnobOf(compressorRows, "fThreshold"), rig::faceKnobOf(compressorRows, "fRatio"),
             rig::faceKnobOf(compressorRows, "fKnee"),      rig::faceKnobOf(compressorRows, "fAttack"),
             rig::faceKnobOf(compressorRows, "fRelease"),   rig::faceKnobOf(compressorRows, "fGain") };
}
// The parametric equaliser's outer bands: the low band's types, then the high band's.
const juce::StringArray lowBandTypeNames = { "Low Shelf",         "Peak", "Low Cut 6 dB/oct", "Low Cut 12 dB/oct",
                                             "Low Cut 24 dB/oct", "Notch" };
// The index is the value of iType4, so 0 is "High Shelf" and 5 is "Notch". The order matches
// lowBandTypeNames kind for kind. Both arrays must be defined above vorkDynamicsModules, which
// reads them while it is initialised.
const juce::StringArray highBandTypeNames = { "High Shelf",         "Peak", "High Cut 6 dB/oct", "High Cut 12 dB/oct",
                                              "High Cut 24 dB/oct", "Notch" };
// Builds 14 controls in signal-band order: the low band's type, then frequency, gain and Q for
// bands 1 to 4, then the high band's type. Bands 2 and 3 get no type selector.
inline std::vector<rig::faceControl> parametricFace()
{
    std::vector<rig::faceControl> face { rig::faceSelectorOf(paraEqRows, "iType1", lowBandTypeNames) };
    for (int band = 1; band <= 4; ++band)
    {
        const juce::String n(band);
        // The braces make a temporary list of three strings that lives until the loop ends, so the
        // pointer from toRawUTF8 stays valid during the call. It serves for the lookup alone; the
        // control takes its name from the row. For band 2 the names are fFreq2, fGain2 and fQ2.
        for (const auto& knob : { "fFreq" + n, "fGain" + n, "fQ" + n })
            face.push_back(rig::faceKnobOf(paraEqRows, knob.toRawUTF8()));
    }
    face.push_back(rig::faceSelectorOf(paraEqRows, "iType4", highBandTypeNames));
    return face;
}

// Rows follow the field order of rig::moduleDefinition. The sidechain row needs its empty braces
// for the automation list so that the 2 after them lands in channels. In Auto Swell the two
// circuits meet on net "swell", and the face drives circuit 0, so the gain stage at index 1 keeps
// its set value.
const rig::moduleDefinition vorkDynamicsModules[] = {
    rig::withFace({ "Dyn III Compressor.sa",
                    "764126b6f81147ba84d50758ce8201ca",
                    "Dyn III Compressor",
                    "Dynamics",
                    "A studio compressor with threshold, ratio, soft knee, attack, release and make-up gain.",
                    {},
                    { { "DynIIICOMP_circuit", "In=in Out=out", "",
                        "fThreshold=-30 fRatio=4 fAttack=10 fRelease=250 fKnee=10 fGain=11.2" } } },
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
                      // A lambda called on the spot, because the face is the shared six knobs plus
                      // one more and a braced list cannot extend a returned vector.
                      auto face = compressorFace();
                      // A switch runs 0..1 whatever its row's range says; the module's default
                      // iSwitchIndex=1 starts it on.
                      face.push_back(rig::faceSwitchOf(sideCompRows, "iSwitchIndex"));
                      return face;
                  }()),
    rig::withFace({ "Auto Swell.sa",
                    "d5776eec704c422b8510db424ea0991c",
                    "Auto Swell",
                    "Dynamics",
                    "Removes the attack of every note and fades it in like a volume pedal.",
                    {},
                    // what the faded attacks take, made up to the guitar's level
                    { { "AutoSwell_circuit", "In=in Out=swell", "", "fThreshold=0.8 fAttack=400 iMode=1" },
                      { "simplegainDb", "In=swell Out=out", "", "m_fGainDb=3.9" } } },
                  { rig::faceKnobOf(swellRows, "fAttack"), rig::faceSwitchOf(swellRows, "iMode"),
                    rig::faceKnobOf(swellRows, "fThreshold") }),
    rig::withFace({ "Generic Gate.sa",
                    "89aa3438aebe4138b562fb515759198c",
                    "Generic Gate",
                    "Dynamics",
                    "A noise gate with hysteresis and hold and a hiss filter that dulls quiet passages.",
                    {},
                    { { "Gate_circuit", "In=in Out=out", "", "fThreshold=-60 fRelease=40 fFilterThreshold=-100" } } },
                  { rig::faceKnobOf(gateRows, "fRelease"), rig::faceKnobOf(gateRows, "fFilterThreshold"),
                    rig::faceKnobOf(gateRows, "fThreshold") }),
    rig::withFace({ "Graphic EQ.sa",
                    "78d5bd905eb740c5ad2c0499d5d6ec38",
                    "Graphic EQ",
                    "Equalisers",
                    "A five-band graphic equaliser with an output level.",
                    {},
                    { { "GraphicEQ_circuit", "In=in Out=out", "",
                        "fLoGain=2 fLoMidGain=0 fMidGain=-2 fHiMidGain=1 fHiGain=2 fGain=0" } } },
                  { rig::faceKnobOf(graphicEqRows, "fLoGain"), rig::faceKnobOf(graphicEqRows, "fLoMidGain"),
                    rig::faceKnobOf(graphicEqRows, "fMidGain"), rig::faceKnobOf(graphicEqRows, "fHiMidGain"),
                    rig::faceKnobOf(graphicEqRows, "fHiGain"), rig::faceKnobOf(graphicEqRows, "fGain") }),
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
