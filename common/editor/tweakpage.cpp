/*
 * Turns an archive's circuitnetwork.xml into a tree of nodes and opens a dialog that shows the
 * module's circuits on a schematic sheet. fromElement walks the XML recursively; recordOf fills a
 * record from an element's attributes and mapsNamed collects its map children. The dialog's
 * constructor builds the model first, then the sheet, which is given the circuits and the zoom but
 * not the model.
 */
#include "common/editor/tweakpage.h"
#include "common/archive/fileutil.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuiteditor/schematicworkarea.h"

namespace
{
// Pairs hold the value first and the attribute name second, taken from a child's first attribute:
// a nodemap with in="3" gives ("3", "in"). Document order and duplicates are kept; a child without
// attributes is skipped.
std::vector<std::pair<juce::String, juce::String>> mapsNamed(const juce::XmlElement& e, const juce::String& tag)
{
    std::vector<std::pair<juce::String, juce::String>> out;
    for (auto* child : e.getChildWithTagNameIterator(tag))
        if (child->getNumAttributes() > 0)
            out.emplace_back(child->getAttributeValue(0), child->getAttributeName(0));
    return out;
}

tweakNetworkNode::record recordOf(const juce::XmlElement& e, bool section)
{
    tweakNetworkNode::record r;
    r.x = e.getIntAttribute("x");
    r.y = e.getIntAttribute("y");
    r.name = section ? "section_" + e.getTagName() : e.getStringAttribute("stockname");
    r.suid = e.getIntAttribute("SUID");
    r.isSection = section;
    r.is64bit = e.getBoolAttribute("bIs64bit");
    r.isSaggy = e.getBoolAttribute("bIsSaggy");
    r.simplified = e.getBoolAttribute("bSimplified");
    r.acOnly = e.getBoolAttribute("bAConly");
    r.obfuscatedUi = e.getBoolAttribute("bObfuscatedUI");
    r.oversampled = e.getBoolAttribute("bIsOversampled");
    r.postLowPassKHz = e.getIntAttribute("iPostLp_kHz");
    r.nodeMap = mapsNamed(e, "nodemap");
    r.parameterMap = mapsNamed(e, "parametermap");
    r.parameterTransformations = mapsNamed(e, "parametertransformation");
    return r;
}

bool isMap(const juce::String& tag)
{
    return tag == "nodemap" || tag == "parametermap" || tag == "parametertransformation";
}

}   // namespace

std::unique_ptr<tweakNetworkNode> tweakNetworkNode::fromElement(const juce::XmlElement& element, int suid)
{
    auto node = std::make_unique<tweakNetworkNode>();
    node->suid = suid;
    for (auto* child : element.getChildIterator())
    {
        const auto tag = child->getTagName();
        if (isMap(tag))
            continue;
        if (tag == "circuit")
        {
            node->records.push_back(recordOf(*child, false));
            continue;
        }
        auto section = recordOf(*child, true);
        // A section enters the node twice, as a record and as a child node with the same suid. The
        // recursion reads that suid before the record is moved away.
        node->children.push_back(fromElement(*child, section.suid));
        node->records.push_back(std::move(section));
    }
    return node;
}

TweakUI::TweakUI(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                 const juce::Array<II_circuit*>& c)
    : jpseudomodaldialog(host, listener, archive, "Module tweak page"), circuits(c)
{
    const auto area = getHostScreenArea();
    setContentSize(area.getWidth() - 20, area.getHeight() * 3 / 4);
    setVisible(true);
    std::unique_ptr<juce::XmlElement> root;
    if (archive != nullptr)
        root = parseBoundedXml(archive->loadText("circuitnetwork.xml"));
    // Without an archive, or when the parse fails, the model is an empty node and not null,
    // because getModel returns a reference to it.
    model = root != nullptr ? tweakNetworkNode::fromElement(*root, 0) : std::make_unique<tweakNetworkNode>();
    const double zoom = archive != nullptr ? archive->getGuiScale() : 1.0;
    auto sheet = std::make_unique<SchematicWorkarea>(host, circuits, zoom);
    addAndMakeVisible(*sheet);
    sheet->setBounds(0, 0, getWidth(), getHeight());
    workArea = std::move(sheet);
    showDialog();
}

TweakUI::~TweakUI()
{
    // The sheet is a child component of this dialog, so it goes first, while the dialog it is
    // attached to still exists.
    workArea.reset();
    model.reset();
}
