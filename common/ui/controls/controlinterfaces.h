#pragma once
#include "common/circuits/genericlistener.h"

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

class jSimpleArchive;
class jpseudomodaldialog;

// What the skinned controls need of the layers above them. The panel and its
// owners implement these; the toolkit itself never reaches past them.

// A listener that also answers questions with arguments (the controls poll with
// query("jControl", mapName, {}, {})). The default forwards to the plain ask.
class jControlListener : public genericlistener
{
public:
    virtual juce::var query(const juce::String& name, const juce::var& a, const juce::var& b, const juce::var& c)
    {
        return ask(name);
    }
};

// Host-automation side of a panel: gestures, and the table of automation types
// that the context menu offers.
class jControlAutomationListener
{
public:
    virtual ~jControlAutomationListener() = default;
    virtual void beginGesture(int type) {}
    virtual void valueChangedByUser(int type, float value) {}
    virtual void endGesture(int type) {}
    virtual bool offersHostAutomation() { return false; }
    virtual juce::StringArray getAutomationTypeNames() { return {}; }
};

// Where the mouse is, for controls that sample it on a timer (the knob drag).
struct jPointerState
{
    juce::Point<int> screenPosition;
    bool leftButtonDown = false;
    bool shiftDown = false;
};
using jPointerSource = std::function<jPointerState()>;
jPointerState readRealPointer();

// The dialogs the file selector opens belong to higher layers (circuit editor,
// preset browser); they register their openers here. Each returns the open
// dialog (or null when none could be opened).
struct jFileDialogRequest
{
    juce::Component* host = nullptr;
    jControlListener* listener = nullptr;
    jSimpleArchive* archive = nullptr;
    juce::String folder, currentValue, wildcard;
    int browserGroup = -1;
};
using jFileDialogOpener = std::function<jpseudomodaldialog*(const jFileDialogRequest&)>;
void setExpandedFileSelectorOpener(jFileDialogOpener opener);
void setKypBrowserOpener(jFileDialogOpener opener);
jpseudomodaldialog* openExpandedFileSelector(const jFileDialogRequest& request);
jpseudomodaldialog* openKypBrowser(const jFileDialogRequest& request);

// User notifications of panels and controls over a host component. The engine
// installs its in-window message dialog; without one the text goes to the
// attention box. Off the message thread texts are queued and the host is sent
// command 998.
using jNotificationShower =
    std::function<void(juce::Component* host, jSimpleArchive* archive, const juce::String& text)>;
void setNotificationShower(jNotificationShower shower);
void showControlNotification(juce::Component* host, jSimpleArchive* archive, const juce::String& text);
// Takes the queued texts (the host calls this on command 998).
juce::StringArray takePendingNotifications();
