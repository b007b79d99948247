#include "common/archive/boxscale.h"
#include <cmath>

namespace
{
struct scaleSource
{
    juce::Component::SafePointer<juce::Component> owner;
    std::function<float()> factor;
};

scaleSource& source()
{
    static scaleSource s;
    return s;
}

// A box drawn larger than the framework's by a fixed factor; the framework's own factor (the
// host's transform of an associated component) stays under it.
class scaledAlertWindow : public juce::AlertWindow
{
public:
    scaledAlertWindow(const juce::MessageBoxOptions& o, float f)
        : juce::AlertWindow(o.getTitle(), o.getMessage(), o.getIconType(), nullptr), factor(f)
    {
        const int n = o.getNumButtons();
        for (int i = 0; i < n; ++i)
            addButton(o.getButtonText(i), i == n - 1 ? 0 : i + 1,
                      i == 0 ? juce::KeyPress(juce::KeyPress::returnKey) : juce::KeyPress(),
                      i == n - 1 ? juce::KeyPress(juce::KeyPress::escapeKey) : juce::KeyPress());
        // the room the framework's own look-and-feel gives the boxes it makes
        if (dynamic_cast<juce::LookAndFeel_V4*>(&getLookAndFeel()) != nullptr)
        {
            constexpr int room = 50;
            setBounds(getBounds().withSizeKeepingCentre(getWidth() + room, getHeight() + room));
            for (auto* child : getChildren())
                if (auto* button = dynamic_cast<juce::TextButton*>(child))
                    button->setBounds(button->getBounds() + juce::Point<int>(room / 2, 40));
        }
    }
    float getDesktopScaleFactor() const override { return juce::AlertWindow::getDesktopScaleFactor() * factor; }

private:
    float factor;
};
}   // namespace

void setBoxScaleSource(const juce::Component* owner, std::function<float()> factor)
{
    source().owner = const_cast<juce::Component*>(owner);
    source().factor = std::move(factor);
}

void clearBoxScaleSource(const juce::Component* owner)
{
    if (source().owner.getComponent() != owner)
        return;
    source().owner = nullptr;
    source().factor = nullptr;
}

float getBoxScale()
{
    const auto& s = source();
    if (s.owner == nullptr || ! s.factor)
        return 1.0f;
    const float f = s.factor();
    return std::isfinite(f) ? juce::jlimit(1.0f, 4.0f, f) : 1.0f;
}

juce::AlertWindow* showScaledBox(const juce::MessageBoxOptions& options, std::function<void(int)> answer)
{
    auto* box = new scaledAlertWindow(options, getBoxScale());
    // over the editor it belongs to, else where the framework puts it
    if (auto* owner = source().owner.getComponent(); owner != nullptr && owner->isShowing())
        box->centreAroundComponent(owner, box->getWidth(), box->getHeight());
    box->enterModalState(true, juce::ModalCallbackFunction::create([answer](int result) {
                             if (answer)
                                 answer(result);
                         }),
                         true);
    return box;
}
