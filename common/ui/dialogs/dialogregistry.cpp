/*
 * Keeps two process-wide lists about dialogs. One holds the overlays of existing dialogs under a
 * mutex and tells whether any is open. The other holds the area each overlay's dialog takes, with
 * its place in the component tree, and tells whether a component is hidden behind a dialog. Both
 * find entries by raw pointer but reach the component through a weak pointer, which may be empty.
 */
#include "common/ui/dialogs/dialogregistry.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"
#include <mutex>
#include <vector>

namespace
{
struct openEntry
{
    jInvisibleComponent* overlay;   // identity, also while the overlay is being destroyed
    juce::Component::SafePointer<jInvisibleComponent> alive;
};

std::mutex& openLock()
{
    static std::mutex m;
    return m;
}

std::vector<openEntry>& openDialogs()
{
    static std::vector<openEntry> list;
    return list;
}

struct areaRecord
{
    juce::Array<int> path;
    juce::Component* overlay;
    juce::Component::SafePointer<juce::Component> alive;
    juce::Rectangle<int> area;
};

// Message thread only.
std::vector<areaRecord>& areas()
{
    static std::vector<areaRecord> records;
    return records;
}

// True when the component at path p may lie below the overlay at path q.
bool mayBeBelow(const juce::Array<int>& p, const juce::Array<int>& q)
{
    // Siblings with a lower index are drawn first. [0, 2] lies below [0, 3] because 2 < 3 at the
    // first difference; [0, 4] does not.
    for (int i = 0;; ++i)
    {
        const bool pEnds = i >= p.size(), qEnds = i >= q.size();
        if (qEnds)
            return false;   // the overlay itself, or inside it
        if (pEnds)
            return true;    // an ancestor of the overlay
        if (p[i] != q[i])
            return p[i] < q[i];
    }
}
} // namespace

void jdialogs::addOpenDialog(jInvisibleComponent* overlay)
{
    const std::lock_guard<std::mutex> g(openLock());
    openDialogs().push_back({ overlay, overlay });
}

void jdialogs::removeOpenDialog(jInvisibleComponent* overlay)
{
    const std::lock_guard<std::mutex> g(openLock());
    auto& list = openDialogs();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->overlay == overlay)
        {
            list.erase(it);
            return;
        }
}

// A dialog that was closed but kept for showing again still counts, because its entry is removed
// in its destructor.
bool jpseudomodaldialog::isAnyOpen()
{
    const std::lock_guard<std::mutex> g(openLock());
    return ! openDialogs().empty();
}

int jpseudomodaldialog::getNumOpen()
{
    const std::lock_guard<std::mutex> g(openLock());
    return static_cast<int>(openDialogs().size());
}

// Visibility changes while the non-recursive lock is held, so code reacting to the change must not
// call back into this list.
void jpseudomodaldialog::setAllVisible(bool visible)
{
    const std::lock_guard<std::mutex> g(openLock());
    for (auto& e : openDialogs())
        if (auto* o = e.alive.getComponent())
            o->setVisible(visible);
}

// The path runs from the root down: child 2 of a panel that is child 0 of the window gives [0, 2].
// A null or parentless component gives an empty path.
juce::Array<int> jpseudomodaldialog::getHierarchyPath(juce::Component* component)
{
    juce::Array<int> path;
    for (auto* c = component; c != nullptr && c->getParentComponent() != nullptr; c = c->getParentComponent())
        path.insert(0, c->getParentComponent()->getIndexOfChildComponent(c));
    return path;
}

void jpseudomodaldialog::registerDialogArea(jInvisibleComponent* overlay, juce::Rectangle<int> area)
{
    if (overlay == nullptr)
        return;
    // The path is a snapshot; a later change in child order shows only after registering again.
    const auto path = getHierarchyPath(overlay);
    for (auto& r : areas())
        if (r.overlay == overlay)
        {
            r.path = path;
            r.area = area;
            return;
        }
    areas().push_back({ path, overlay, overlay, area });
}

void jpseudomodaldialog::unregisterDialogArea(juce::Component* overlay)
{
    auto& list = areas();
    for (auto it = list.begin(); it != list.end(); ++it)
        if (it->overlay == overlay)
        {
            list.erase(it);
            return;
        }
}

bool jpseudomodaldialog::isDialogAreaRegistered(juce::Component* overlay)
{
    for (auto& r : areas())
        if (r.overlay == overlay)
            return true;
    return false;
}

bool jpseudomodaldialog::isCoveredByDialog(juce::Component* component, const juce::Array<int>& path)
{
    if (component == nullptr)
        return false;
    for (auto& r : areas())
    {
        auto* o = r.alive.getComponent();
        if (o == nullptr || ! mayBeBelow(path, r.path))
            continue;
        // Areas are stored relative to the overlay and converted on each call, so a moved window
        // is followed. One dialog must contain the whole component; partial covers do not add up.
        const auto mine = component->localAreaToGlobal(component->getLocalBounds());
        const auto covering = o->localAreaToGlobal(r.area);
        if (covering.contains(mine))
            return true;
    }
    return false;
}
