#pragma once
// The in-window message dialogs a component shows the user.
#include "common/engine/mindlessMessageDialog.h"
#include "common/ui/dialogs/jpseudomodaldialog.h"

namespace wizardTest
{
// The message dialogs open over parent, and the last one's text.
inline int dialogsOn(juce::Component& parent, juce::String* lastText = nullptr)
{
    int n = 0;
    for (auto* c : parent.getChildren())
        if (auto* o = dynamic_cast<jInvisibleComponent*>(c))
            if (auto* m = dynamic_cast<mindlessMessageDialog*>(o->getDialog()))
            {
                ++n;
                if (lastText != nullptr)
                    *lastText = m->getText();
            }
    return n;
}
}   // namespace wizardTest
