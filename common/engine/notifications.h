#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <functional>

class jSimpleArchive;

// In-window notifications. Texts raised off the message thread go to a
// process-wide pending list, and the parent is asked (command message 998) to
// show the oldest one; the editor drains the list one dialog at a time.
constexpr int notificationCommandId = 998;

// Any thread. Without a parent on another thread, the text still reaches the
// user: it is shown as a message box on the message thread.
void showNotificationMessage(juce::Component* parent, const juce::String& text, const juce::String& title,
                             jSimpleArchive* archive);

// The editor's handling of command message 998: takes the oldest text.
bool takePendingNotification(juce::String& text);
int getPendingNotificationCount();

// The in-window dialog (the UI layer installs it); without one, a message box is shown.
using notificationDialogFactory =
    std::function<void(juce::Component& parent, const juce::String& text, const juce::String& title, jSimpleArchive*)>;
void setNotificationDialogFactory(notificationDialogFactory factory);
