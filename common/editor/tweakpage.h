#pragma once
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <memory>
#include <utility>
#include <vector>

class II_circuit;

// The module's circuit network as its circuitnetwork.xml lays it out: circuits and
// grouping sections, each section a node of its own.
struct tweakNetworkNode
{
    struct record
    {
        int x = 0, y = 0;
        juce::String name;   // stock name, or "section_" + the element's tag
        int suid = 0;
        std::unique_ptr<juce::Component> editor;   // made by the circuit editor
        bool isSection = false;
        bool is64bit = false, isSaggy = false, simplified = false, acOnly = false, obfuscatedUi = false,
             oversampled = false;
        int postLowPassKHz = 0;
        std::vector<std::pair<juce::String, juce::String>> nodeMap, parameterMap, parameterTransformations;
    };

    std::vector<record> records;
    std::vector<std::unique_ptr<tweakNetworkNode>> children;
    std::unique_ptr<juce::Component> component;
    int suid = 0;

    // Builds a node from an element's children (maps belong to their parent's record).
    static std::unique_ptr<tweakNetworkNode> fromElement(const juce::XmlElement& element, int suid);
};

// The module tweak page over the main editor: the network model of one module and the
// schematic work area that shows its circuits.
class TweakUI : public jpseudomodaldialog
{
public:
    TweakUI(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
            const juce::Array<II_circuit*>& circuits);
    ~TweakUI() override;

    const tweakNetworkNode& getModel() const noexcept { return *model; }
    juce::Component& getWorkArea() noexcept { return *workArea; }

    // Members the circuit editor reads and writes; created empty here.
    struct editorRecord
    {
        juce::String first, second;
        double value = 0.0;
        int flags = 0;
    };
    editorRecord editorRecords[40];
    int editorScale = 100;
    juce::ValueTree editorSettings { "tweak" };

private:
    std::unique_ptr<tweakNetworkNode> model;
    juce::Array<II_circuit*> circuits;
    std::unique_ptr<juce::Component> workArea;
};
