#include "common/archive/boxscale.h"
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

namespace
{
struct scaleSource
{
    juce::Component::SafePointer<juce::Component> owner;
    std::function<float()> factor;
};

// every open editor, the last opened at the back
std::vector<scaleSource>& sources()
{
    static std::vector<scaleSource> s;
    return s;
}

bool holdsFocus(const juce::Component& owner)
{
    if (auto* focused = juce::Component::getCurrentlyFocusedComponent())
        if (focused == &owner || owner.isParentOf(focused))
            return true;
    const auto* peer = owner.getPeer();
    return peer != nullptr && peer->isFocused();
}

// The editor a box belongs to: the one the user is working in (it holds the keyboard focus),
// else the one opened last.
const scaleSource* chosenSource()
{
    auto& all = sources();
    all.erase(std::remove_if(all.begin(), all.end(), [](const scaleSource& s) { return s.owner == nullptr; }),
              all.end());
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->factor && holdsFocus(*it->owner))
            return &*it;
    return all.empty() || ! all.back().factor ? nullptr : &all.back();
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
    clearBoxScaleSource(owner);
    sources().push_back({ const_cast<juce::Component*>(owner), std::move(factor) });
}

void clearBoxScaleSource(const juce::Component* owner)
{
    auto& all = sources();
    all.erase(
        std::remove_if(all.begin(), all.end(),
                       [owner](const scaleSource& s) { return s.owner == nullptr || s.owner.getComponent() == owner; }),
        all.end());
}

namespace
{
float scaleOf(const scaleSource* s)
{
    if (s == nullptr)
        return 1.0f;
    const float f = s->factor();
    return std::isfinite(f) ? juce::jlimit(1.0f, 4.0f, f) : 1.0f;
}
}   // namespace

namespace
{
std::atomic<void (*)()> windowSetUp { nullptr };
}   // namespace

void setBoxWindowSetUp(void (*setUp)())
{
    windowSetUp = setUp;
}

float getBoxScale()
{
    return scaleOf(chosenSource());
}

juce::AlertWindow* showScaledBox(const juce::MessageBoxOptions& options, std::function<void(int)> answer)
{
    if (auto* setUp = windowSetUp.load())
        setUp();
    const auto* chosen = chosenSource();
    auto* box = new scaledAlertWindow(options, scaleOf(chosen));
    // over the editor it belongs to, else where the framework puts it
    if (auto* owner = chosen != nullptr ? chosen->owner.getComponent() : nullptr;
        owner != nullptr && owner->isShowing())
        box->centreAroundComponent(owner, box->getWidth(), box->getHeight());
    box->enterModalState(true, juce::ModalCallbackFunction::create([answer](int result) {
                             if (answer)
                                 answer(result);
                         }),
                         true);
    return box;
}
