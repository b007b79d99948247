#include "common/engine/notifications.h"
#include "common/archive/attention.h"
#include <mutex>

namespace
{
std::mutex& pendingMutex()
{
    static std::mutex m;
    return m;
}

juce::StringArray& pendingTexts()
{
    static juce::StringArray texts;
    return texts;
}

notificationDialogFactory& dialogFactory()
{
    static notificationDialogFactory f;
    return f;
}

void showOnMessageThread(juce::Component* parent, const juce::String& text, const juce::String& title,
                         jSimpleArchive* archive)
{
    if (parent != nullptr)
    {
        const juce::String t = title.isEmpty() ? juce::String("Notification message") : title;
        if (auto& f = dialogFactory())
            f(*parent, text, t, archive);
        else
            showAttentionBox(text, t);
    }
    else
        showAttentionBox(text, {});
}
} // namespace

void setNotificationDialogFactory(notificationDialogFactory factory)
{
    dialogFactory() = std::move(factory);
}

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
        parent->postCommandMessage(notificationCommandId);
        return;
    }
    juce::MessageManager::callAsync([text] { showAttentionBox(text, {}); });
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
