#include "common/editor/tweakpage.h"
#include "common/archive/jSimpleArchive.h"

namespace
{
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

// The network model as lines of text: one per circuit, sections indented below their record.
class networkList : public juce::Component
{
public:
    networkList(const tweakNetworkNode& model, float s) : scale(s) { collect(model, 0); }
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colour(0xFF1A1A1Au));
        g.setFont(lineHeight() * 0.7f);
        int y = 0;
        for (const auto& [depth, text] : lines)
        {
            g.setColour(depth == 0 ? juce::Colours::white : juce::Colours::lightgrey);
            g.drawText(text, (int) (8 * scale + depth * 20 * scale), y, getWidth(), (int) lineHeight(),
                       juce::Justification::centredLeft, true);
            y += (int) lineHeight();
        }
    }
    int contentHeight() const { return (int) (lines.size() * lineHeight()); }

private:
    float lineHeight() const { return 20.0f * scale; }
    void collect(const tweakNetworkNode& node, int depth)
    {
        size_t child = 0;
        for (const auto& r : node.records)
        {
            lines.emplace_back(depth, r.name + "  (SUID " + juce::String(r.suid) + ", at " + juce::String(r.x) + ", "
                                          + juce::String(r.y) + ")");
            if (r.isSection && child < node.children.size())
                collect(*node.children[child++], depth + 1);
        }
    }
    float scale;
    std::vector<std::pair<int, juce::String>> lines;
};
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
        root = juce::parseXML(archive->loadText("circuitnetwork.xml"));
    model = root != nullptr ? tweakNetworkNode::fromElement(*root, 0) : std::make_unique<tweakNetworkNode>();
    auto list = std::make_unique<networkList>(*model, getGuiScale());
    list->setSize(getWidth(), list->contentHeight());
    auto viewport = std::make_unique<juce::Viewport>("Network");
    viewport->setViewedComponent(list.release(), true);
    viewport->setScrollBarsShown(true, false);
    viewport->setBounds(0, 0, getWidth(), getHeight());
    addAndMakeVisible(*viewport);
    workArea = std::move(viewport);
    showDialog();
}

TweakUI::~TweakUI()
{
    workArea.reset();
    model.reset();
}
