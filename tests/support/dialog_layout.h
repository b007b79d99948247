#pragma once
// The layout rules of a dialog made in code, for every scale: each label's, button's and one-line
// field's text fits its box by the font's metrics (a label may wrap onto the lines its height
// holds), and no two visible siblings overlap unless one of them says so ("overlapsSiblings").
#include <juce_gui_basics/juce_gui_basics.h>

namespace dialogLayout
{
inline juce::String where(const juce::Component& c)
{
    juce::String path;
    for (auto* p = &c; p != nullptr; p = p->getParentComponent())
    {
        const auto name = p->getName().isNotEmpty()                         ? p->getName()
                          : dynamic_cast<const juce::Label*>(p) != nullptr  ? "label"
                          : dynamic_cast<const juce::Button*>(p) != nullptr ? "button"
                                                                            : juce::String(typeid(*p).name());
        path = path.isEmpty() ? name : name + "/" + path;
        if (p->isOnDesktop())
            break;
    }
    return path + " " + c.getBounds().toString();
}

// Height and width a text needs at that font within the width (words wrap).
inline juce::Rectangle<float> laidOut(const juce::String& text, const juce::Font& font, float width)
{
    juce::AttributedString s;
    s.append(text, font);
    s.setWordWrap(juce::AttributedString::byWord);
    juce::TextLayout layout;
    layout.createLayout(s, width);
    float widest = 0.0f;
    for (int i = 0; i < layout.getNumLines(); ++i)
        widest = juce::jmax(widest, layout.getLine(i).getLineBoundsX().getLength());
    return { widest, layout.getHeight() };
}

// Checks the text of a label or button (true when c is one that shows a text).
inline bool checkText(const juce::Component& c, juce::StringArray& faults)
{
    if (auto* label = dynamic_cast<const juce::Label*>(&c))
    {
        const auto text = label->getText();
        if (text.isEmpty() || label->isBeingEdited())
            return false;
        const auto font = label->getLookAndFeel().getLabelFont(const_cast<juce::Label&>(*label));
        const auto box = label->getBorderSize().subtractedFrom(label->getLocalBounds()).toFloat();
        const auto need = laidOut(text, font, box.getWidth());
        if (need.getWidth() > box.getWidth() + 0.5f || need.getHeight() > box.getHeight() + 0.5f)
            faults.add(where(c) + ": \"" + text + "\" needs " + juce::String(need.getWidth(), 1) + " x "
                       + juce::String(need.getHeight(), 1) + " in " + juce::String(box.getWidth(), 1) + " x "
                       + juce::String(box.getHeight(), 1));
        return true;
    }
    else if (auto* button = dynamic_cast<const juce::TextButton*>(&c))
    {
        auto& b = const_cast<juce::TextButton&>(*button);
        const auto font = b.getLookAndFeel().getTextButtonFont(b, b.getHeight());
        const float need = font.getStringWidthFloat(b.getButtonText()), room = (float) b.getWidth() - 4.0f;
        if (need > room || font.getHeight() > (float) b.getHeight())
            faults.add(where(c) + ": \"" + b.getButtonText() + "\" needs " + juce::String(need, 1) + " in "
                       + juce::String(room, 1));
        return b.getButtonText().isNotEmpty();
    }
    else if (auto* field = dynamic_cast<const juce::TextEditor*>(&c))
    {
        // a one-line field shows its whole text inside its border and indents
        const auto text = field->getText();
        if (text.isEmpty() || field->isMultiLine())
            return false;
        const auto font = field->getFont();
        const auto box = field->getBorder()
                             .subtractedFrom(field->getLocalBounds())
                             .withTrimmedLeft(field->getLeftIndent())
                             .withTrimmedTop(field->getTopIndent())
                             .toFloat();
        const float need = font.getStringWidthFloat(text);
        if (need > box.getWidth() || font.getHeight() > box.getHeight() + 0.5f)
            faults.add(where(c) + ": \"" + text + "\" needs " + juce::String(need, 1) + " x "
                       + juce::String(font.getHeight(), 1) + " in " + juce::String(box.getWidth(), 1) + " x "
                       + juce::String(box.getHeight(), 1));
        return true;
    }
    else if (auto* toggle = dynamic_cast<const juce::ToggleButton*>(&c))
    {
        // the tick box and its gap come first (the look-and-feel's toggle drawing)
        const float h = (float) toggle->getHeight(), tick = juce::jmin(20.0f, h * 0.75f);
        const juce::Font font(juce::jmin(15.0f, h * 0.75f));
        const float need = font.getStringWidthFloat(toggle->getButtonText()),
                    room = (float) toggle->getWidth() - tick - 8.0f;
        if (toggle->getButtonText().isNotEmpty() && need > room)
            faults.add(where(c) + ": \"" + toggle->getButtonText() + "\" needs " + juce::String(need, 1) + " in "
                       + juce::String(room, 1));
        return toggle->getButtonText().isNotEmpty();
    }
    return false;
}

inline bool saysItOverlaps(const juce::Component& c)
{
    return (bool) c.getProperties().getWithDefault("overlapsSiblings", false);
}

// A group's frame holds the controls laid inside it; crossing its border is an overlap.
inline bool framedBy(const juce::Component& inner, const juce::Component& frame)
{
    return dynamic_cast<const juce::GroupComponent*>(&frame) != nullptr
           && frame.getBounds().contains(inner.getBounds());
}

// A label whose text and fill are fully transparent is not drawn (the framework's accessible
// copy of a text the window paints itself), nor is a bare component.
inline bool undrawn(const juce::Component& c)
{
    // a bare component without children paints nothing (a click catcher over a name)
    if (typeid(c) == typeid(juce::Component) && c.getNumChildComponents() == 0)
        return true;
    auto* label = dynamic_cast<const juce::Label*>(&c);
    return label != nullptr && label->findColour(juce::Label::textColourId).isTransparent()
           && label->findColour(juce::Label::backgroundColourId).isTransparent();
}

// Walks the component and everything visible in it; the number of texts measured.
inline int check(const juce::Component& c, juce::StringArray& faults)
{
    if (! c.isVisible())
        return 0;
    int texts = checkText(c, faults) ? 1 : 0;
    // a text field's own parts (its view, caret and scroll bars) lie over each other by design
    if (dynamic_cast<const juce::TextEditor*>(&c) != nullptr)
        return texts;
    std::vector<const juce::Component*> shown;
    for (auto* child : c.getChildren())
        if (child->isVisible() && ! child->getBounds().isEmpty() && ! undrawn(*child))
            shown.push_back(child);
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j)
            if (shown[i]->getBounds().intersects(shown[j]->getBounds()) && ! saysItOverlaps(*shown[i])
                && ! saysItOverlaps(*shown[j]) && ! framedBy(*shown[i], *shown[j]) && ! framedBy(*shown[j], *shown[i]))
                faults.add(where(*shown[i]) + " overlaps " + where(*shown[j]));
    for (auto* child : shown)
        texts += check(*child, faults);
    return texts;
}
}   // namespace dialogLayout
