/*
 * Shows a text at once when called on the message thread. From another thread, with a parent
 * given, it queues the text in a mutex-guarded list and posts a command to the parent, whose
 * handler shows one text and posts again while others remain. The queue holds texts alone, so a
 * title or archive passed from another thread is not used.
 */
#include "common/engine/notifications.h"
#include "common/archive/attention.h"
#include "common/engine/mindlessMessageDialog.h"
#include <mutex>

namespace
{
std::mutex& pendingMutex()
{
    static std::mutex m;
    return m;
}

// Hold pendingMutex() for as long as the returned reference is in use.
juce::StringArray& pendingTexts()
{
    static juce::StringArray texts;
    return texts;
}

void showOnMessageThread(juce::Component* parent, const juce::String& text, const juce::String& title,
                         jSimpleArchive* archive)
{
    if (parent != nullptr)
    {
        // Adds itself to the parent and deletes itself when closed.
        new mindlessMessageDialog(parent, archive, text, title.isEmpty() ? juce::String("Notification message") : title);
    }
    else
        showAttentionBox(text, {});
}
} // namespace

void showNotificationMessage(juce::Component* parent, const juce::String& text, const juce::String& title,
                             jSimpleArchive* archive)
{
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        showOnMessageThread(parent, text, title, archive);
        return;
    }
    if (parent != nullptr)
    {
        {
            const std::lock_guard<std::mutex> g(pendingMutex());
            pendingTexts().add(text);
        }
        // Posted once the text is queued and the lock released, so the handler can take the lock
        // at once.
        parent->postCommandMessage(notificationCommandId);
        return;
    }
    // Captures the text by value, because the caller's reference may be gone when this runs.
    juce::MessageManager::callAsync([text] { showAttentionBox(text, {}); });
}

bool showPendingNotification(juce::Component& editor)
{
    juce::String text;
    bool more = false;
    {
        const std::lock_guard<std::mutex> g(pendingMutex());
        if (pendingTexts().isEmpty())
            return false;
        text = pendingTexts()[0];
        pendingTexts().remove(0);
        // Read under the same lock as the removal. With A and B queued, the first call shows A and
        // posts; the second shows B and stops.
        more = ! pendingTexts().isEmpty();
    }
    showOnMessageThread(&editor, text, "Notification message", nullptr);
    if (more)
        editor.postCommandMessage(notificationCommandId);
    return true;
}

bool takePendingNotification(juce::String& text)
{
    const std::lock_guard<std::mutex> g(pendingMutex());
    if (pendingTexts().isEmpty())
        return false;
    text = pendingTexts()[0];
    pendingTexts().remove(0);
    return true;
}

int getPendingNotificationCount()
{
    const std::lock_guard<std::mutex> g(pendingMutex());
    return pendingTexts().size();
}
