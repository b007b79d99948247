#pragma once
#include "common/archive/guiscale.h"
#include "common/archive/imagehelpers.h"
#include "common/archive/jSimpleArchive.h"
#include "common/archive/jSimpleArchiveCreate.h"
#include "common/archive/sharedfolder.h"
#include "common/ui/controls/controls.h"

#include <gtest/gtest.h>
#include <map>

void provideWindowManagerAtoms();

namespace juce
{
inline void PrintTo(const StringArray& a, std::ostream* os)
{
    *os << "[" << a.joinIntoString(" / ") << "]";
}
}   // namespace juce
namespace juce
{
bool dispatchNextMessageOnSystemQueue(bool returnIfNoPendingMessages);
}

inline void pumpMessages()
{
    for (int i = 0; i < 1000 && juce::dispatchNextMessageOnSystemQueue(true); ++i)
    {
    }
}

// The colour of frame i of a test strip: unique per frame, opaque.
inline juce::Colour frameColour(int i)
{
    return juce::Colour((juce::uint8)(20 + 23 * i), (juce::uint8)(240 - 17 * i), (juce::uint8)(60 + 11 * i));
}

// A strip of count frames of w x h, frame i filled with frameColour(i).
inline juce::Image colourStrip(int w, int h, int count)
{
    juce::Image img(juce::Image::ARGB, w, h * count, true, juce::SoftwareImageType());
    juce::Graphics g(img);
    for (int i = 0; i < count; ++i)
    {
        g.setColour(frameColour(i));
        g.fillRect(0, i * h, w, h);
    }
    return img;
}

inline juce::Image solidImage(int w, int h, juce::Colour c)
{
    juce::Image img(juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    img.clear(img.getBounds(), c);
    return img;
}

inline juce::MemoryBlock pngBytes(const juce::Image& image)
{
    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream(image, out);
    return out.getMemoryBlock();
}

// A packed archive in a temporary file, built from named entries.
struct testArchive
{
    juce::TemporaryFile file { ".sa" };
    std::vector<jSimpleArchiveCreate::Entry> entries;
    std::unique_ptr<jSimpleArchive> archive;

    void add(const juce::String& name, const juce::MemoryBlock& data) { entries.push_back({ name, data }); }
    void addText(const juce::String& name, const juce::String& text)
    {
        add(name, juce::MemoryBlock(text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }
    void addPng(const juce::String& name, const juce::Image& image) { add(name, pngBytes(image)); }
    // The 3-byte header (frame width, height, count) and the PNG.
    void addFilmstrip(const juce::String& name, const juce::Image& strip, int fw, int fh, int count)
    {
        juce::MemoryBlock data;
        const juce::uint8 header[] = { (juce::uint8) fw, (juce::uint8) fh, (juce::uint8) count };
        data.append(header, 3);
        data.append(pngBytes(strip).getData(), pngBytes(strip).getSize());
        add(name, data);
    }
    void addColourStrip(const juce::String& name, int fw, int fh, int count)
    {
        addFilmstrip(name, colourStrip(fw, fh, count), fw, fh, count);
    }
    jSimpleArchive& open(double scale = 1.0)
    {
        EXPECT_TRUE(jSimpleArchiveCreate::writeArchive(file.getFile().getFullPathName(), entries));
        archive = std::make_unique<jSimpleArchive>(file.getFile().getFullPathName());
        archive->setGuiScale(scale);
        return *archive;
    }
};

// A panel subclass that records what its controls say and answers their questions.
struct recordingPanel : jControlPanel
{
    using jControlPanel::jControlPanel;
    juce::var say(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c) override
    {
        said.add(name + "|" + a.toString() + "|" + b.toString() + "|" + c.toString());
        return {};
    }
    juce::var query(const juce::String& name, const juce::var& a, const juce::var&, const juce::var&) override
    {
        ++queries[name + "|" + a.toString()];
        const auto it = answers.find(name + "|" + a.toString());
        return it != answers.end() ? it->second : juce::var();
    }
    void beginGesture(int t) override { gestures.add("begin " + juce::String(t)); }
    void valueChangedByUser(int t, float v) override
    {
        gestures.add("value " + juce::String(t) + " " + juce::String(v, 3));
    }
    void endGesture(int t) override { gestures.add("end " + juce::String(t)); }
    bool offersHostAutomation() override { return hostAutomation; }
    juce::StringArray getAutomationTypeNames() override { return automationNames; }

    juce::StringArray said, gestures;
    std::map<juce::String, juce::var> answers;
    std::map<juce::String, int> queries;
    bool hostAutomation = false;
    juce::StringArray automationNames;
};

// A host with a panel built from a skin text placed in a temporary archive.
struct skinFixture
{
    testArchive files;
    juce::Component host;
    std::unique_ptr<recordingPanel> panel;
    bool built = false;

    skinFixture() { host.setBounds(0, 0, 1600, 1200); }
    // Builds the panel; the archive is opened at the given GUI scale.
    recordingPanel& build(const juce::String& skinText, double scale = 1.0)
    {
        files.addText("skin.xml", skinText);
        auto& a = files.open(scale);
        setGuiScaling(&host, scale);
        panel = std::make_unique<recordingPanel>(&host, &a);
        host.addAndMakeVisible(*panel);
        built = panel->loadSkinFile("skin.xml");
        return *panel;
    }
    template <typename T>
    T* control(int index)
    {
        auto list = panel->getControls();
        return index < (int) list.size() ? dynamic_cast<T*>(list[(size_t) index]) : nullptr;
    }
};

inline juce::String panelSkin(const juce::String& children,
                              const juce::String& rootAttributes = "cx=\"400\" cy=\"300\"")
{
    return "<jControlPanel " + rootAttributes + ">" + children + "</jControlPanel>";
}

// A mouse event on a component with the given buttons and keys.
inline juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<int> local, juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), local.toFloat(), mods,
                            juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f, &c, &c, now,
                            local.toFloat(), now, clicks, false);
}
inline juce::ModifierKeys leftButton(bool shift = false)
{
    return juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier | (shift ? juce::ModifierKeys::shiftModifier : 0));
}
inline juce::ModifierKeys rightButton()
{
    return juce::ModifierKeys(juce::ModifierKeys::rightButtonModifier);
}

// A pointer the test moves by hand.
struct fakePointer
{
    jPointerState state;
    jPointerSource source()
    {
        return [this] { return state; };
    }
};

// Renders a control as its paint would and returns its picture.
inline const juce::Image& rendered(jControl& c)
{
    c.renderIfNeeded();
    return c.getRenderedImage();
}

inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance && std::abs(a.getAlpha() - b.getAlpha()) <= tolerance;
}

// The shared data folder of the build tree (the panel builds only once it is known).
inline void ensureSharedFolder()
{
    static const bool once = (setupResourceArchive(), true);
    (void) once;
}
