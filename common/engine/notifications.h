#pragma once
#include <juce_gui_basics/juce_gui_basics.h>

class jSimpleArchive;

// In-window notifications. Texts raised off the message thread go to a
// process-wide pending list, and the parent is asked (command message 998) to
// show the oldest one; the editor drains the list one dialog at a time.
constexpr int notificationCommandId = 998;

// Any thread. Without a parent on another thread, the text still reaches the
// user: it is shown as a message box on the message thread.
void showNotificationMessage(juce::Component* parent, const juce::String& text, const juce::String& title,
                             jSimpleArchive* archive);

// The editor's handling of command message 998 (message thread): shows the
// oldest pending text in a dialog titled "Notification message" and, while
// texts remain, posts 998 to the editor again, so each text gets its own dialog.
// False when nothing was pending.
bool showPendingNotification(juce::Component& editor);

// Takes the oldest pending text.
bool takePendingNotification(juce::String& text);
int getPendingNotificationCount();
