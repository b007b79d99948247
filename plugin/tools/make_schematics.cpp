// Writes "<type>.asc" into the shared data folder's "gui/circuits" for every netlist stage
// and C-program circuit of the catalogue that has no drawn schematic there, so the tweak
// page shows each part.
// Usage: tw_make_schematics <circuits folder> --stamp <file>
#include "common/archive/fileutil.h"
#include "common/circuiteditor/programcircuit.h"
#include "common/circuiteditor/schematicgenerator.h"
#include "common/circuits/circuitRegistry.h"
#include "common/spice/spicecircuit.h"
#include <iostream>
#include <memory>

int main(int argc, char** argv)
{
    if (argc != 4 || juce::String(argv[2]) != "--stamp")
    {
        std::cerr << "usage: tw_make_schematics <circuits folder> --stamp <file>\n";
        return 2;
    }
    const juce::File folder(juce::File::getCurrentWorkingDirectory().getChildFile(argv[1]));
    if (! folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    registerAllCircuitTypes();
    int written = 0;
    for (const auto& record : circuitRegistry::instance().getRecords())
    {
        const auto target = folder.getChildFile(record.typeName + ".asc");
        // a drawn schematic stays; a generated one is written again
        if (record.createDouble == nullptr
            || (target.existsAsFile() && ! target.loadFileAsString().startsWith(schematicGeneratorMark)))
            continue;
        std::unique_ptr<II_circuit> circuit(
            createCircuitDouble(record.typeName, 1, juce::ValueTree("circuit"), nullptr, nullptr));
        auto* stage = dynamic_cast<spicecircuit<double>*>(circuit.get());
        const bool program = dynamic_cast<compiledProgramHost*>(circuit.get()) != nullptr;
        if (stage == nullptr && ! program)
            continue;
        const auto text = (stage != nullptr ? generateSchematic(*stage) : generateProgramSchematic()).toStdString();
        jSafeFileWriter out(target);
        if (! out.openedOk() || ! out.write(text.data(), text.size()) || ! out.commit())
        {
            std::cerr << "cannot write " << target.getFullPathName() << "\n";
            return 1;
        }
        ++written;
    }
    jSafeFileWriter stamp { juce::File(juce::File::getCurrentWorkingDirectory().getChildFile(argv[3])) };
    const std::string note = std::to_string(written) + " schematics written\n";
    if (! stamp.openedOk() || ! stamp.write(note.data(), note.size()) || ! stamp.commit())
        return 1;
    return 0;
}
