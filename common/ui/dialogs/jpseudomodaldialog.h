#pragma once
#include <juce_gui_basics/juce_gui_basics.h>
#include <vector>

class genericlistener;
class jSimpleArchive;
class jpseudomodaldialog;

// Dialogs shown inside the main window. A dialog is modal by geometry: a
// full-size overlay over the host dims everything and swallows clicks, the
// title strip sits above the dialog's content and the button row below it.
// Nothing blocks: the outcome reaches the listener as one message, and the
// dialog deletes itself right after (so the listener may open the next one).
// Message thread only.

// The overlay: owns the dialog and both strips as its children. When its host
// is deleted while the dialog shows, the overlay goes with it.
class jInvisibleComponent : public juce::Component, private juce::ComponentListener
{
public:
    jInvisibleComponent(jpseudomodaldialog* dialog, juce::Component* host, bool ownsWindow);
    ~jInvisibleComponent() override;

    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void childBoundsChanged(juce::Component* child) override;

    void setTransparent(bool on) { transparent = on; }
    bool isTransparent() const noexcept { return transparent; }
    // Stored only: the dimming is always black at half alpha.
    void setOverlayColour(juce::Colour c) { overlayColour = c; }
    juce::Colour getOverlayColour() const noexcept { return overlayColour; }
    // Union of the visible children's bounds, grown by one pixel on every side.
    juce::Rectangle<int> computeDialogArea() const;
    juce::Rectangle<int> getDialogArea() const noexcept { return dialogArea; }
    const juce::Image& getCachedImage() const noexcept { return cache; }
    jpseudomodaldialog* getDialog() const noexcept { return dialog; }
    bool isBeingDeleted() const noexcept { return deleting; }

private:
    void renderCache();
    void componentBeingDeleted(juce::Component& component) override;

    bool transparent = false;
    jpseudomodaldialog* dialog;
    juce::Component::SafePointer<juce::Component> host;
    juce::Colour overlayColour { 0x34001122 };
    juce::Image cache;
    juce::Rectangle<int> dialogArea;
    bool ownsWindow;
    bool deleting = false;
};

// The title strip above the dialog; in a dialog's own window it drags the window.
class jpseudomodaldialogtitlebar : public juce::Component
{
public:
    jpseudomodaldialogtitlebar(jpseudomodaldialog* dialog, const juce::String& title, bool ownsWindow);
    void paint(juce::Graphics& g) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void setTitle(const juce::String& t);
    const juce::String& getTitle() const noexcept { return title; }

private:
    juce::String title;
    jpseudomodaldialog* dialog;
    bool ownsWindow;
    juce::Point<int> windowAtDragStart, mouseAtDragStart;
};

// The row of buttons below the dialog.
class DialogButtonBar : public juce::Component, private juce::Button::Listener
{
public:
    struct buttonDefinition
    {
        juce::String label, command;
    };

    DialogButtonBar(jpseudomodaldialog* dialog, genericlistener* listener);
    ~DialogButtonBar() override;
    // One button per pair whose label is not empty.
    void reset(const std::vector<buttonDefinition>& pairs);
    void resized() override;
    int getNumButtons() const noexcept { return buttons.size(); }
    juce::TextButton* getButton(int index) const noexcept { return buttons[index]; }

private:
    void buttonClicked(juce::Button* b) override;
    void handleClick(const juce::String& command, const juce::String& label);

    jpseudomodaldialog* dialog;
    genericlistener* listener;
    juce::OwnedArray<juce::TextButton> buttons;
    juce::StringArray commands, labels;
};

class jpseudomodaldialog : public juce::Component
{
public:
    static constexpr int asyncCloseCommand = 999;
    static constexpr int refreshCommand = 252525;

    jpseudomodaldialog(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                       const juce::String& title, const juce::String& button1Label = {},
                       const juce::String& button1Command = {}, const juce::String& button2Label = {},
                       const juce::String& button2Command = {}, const juce::String& button3Label = {},
                       const juce::String& button3Command = {}, bool alwaysOnTop = false);
    ~jpseudomodaldialog() override;

    // Hooks and operations that subclasses may replace.
    virtual void aboutToSendResult(const juce::String& name, juce::var v1, juce::var v2, juce::var v3);
    virtual void resultSent(const juce::String& name, juce::var v1, juce::var v2, juce::var v3);
    virtual void showDialog();
    virtual void dismiss();
    virtual void aboutToCloseAsync() {}
    virtual void closeAsync(const juce::String& message);

    void resized() override;
    void moved() override;
    void handleCommandMessage(int commandId) override;
    void userTriedToCloseWindow() override { dismiss(); }

    // Sizes the content; in a host it is centred on the host.
    void setContentSize(int width, int height);
    void fitToChildren(bool resetColours, bool applyScaling);
    void applyGuiScaling(bool force);
    juce::Rectangle<int> getHostScreenArea() const;
    int getHostHeight() const;
    void setBarsHidden(bool hideTitleStrip, bool hideButtonRow);
    void setTitle(const juce::String& text);
    void setDeleteContentOnClose(bool flag) { deleteContentOnClose = flag; }
    void setFirstButtonVisible(bool flag);
    void setOverlayTransparent();
    void setOverlayColour(juce::Colour colour);
    // Tells the listener (when the name is not empty), then deletes or hides the dialog.
    // Nothing may touch the dialog after this returns when it deletes.
    void closeWithMessage(const juce::String& name, const juce::var& v1, const juce::var& v2, const juce::var& v3);
    void showAndRefresh();
    // Tells the listener; the dialog stays open.
    void sendToListener(const juce::String& name, const juce::var& v1, const juce::var& v2, const juce::var& v3);

    float getGuiScale() const noexcept { return guiScale; }
    jSimpleArchive* getArchive() const noexcept { return archive; }
    genericlistener* getListener() const noexcept { return listener; }
    juce::Component* getHost() const noexcept { return host.getComponent(); }
    bool ownsItsWindow() const noexcept { return ownsWindow; }
    juce::DocumentWindow* getOwnWindow() const noexcept { return window.getComponent(); }
    jInvisibleComponent* getOverlay() const noexcept { return overlay.getComponent(); }
    jpseudomodaldialogtitlebar* getTitleStrip() const noexcept { return titleStrip.getComponent(); }
    DialogButtonBar* getButtonRow() const noexcept { return buttonRow.getComponent(); }
    const juce::String& getPendingCloseMessage() const noexcept { return pendingCloseMessage; }

    // Process-wide list of open dialogs (hidden ones count).
    static bool isAnyOpen();
    static int getNumOpen();
    static void setAllVisible(bool visible);

    // Process-wide registry of dialog areas, which controls consult so that a
    // control behind a dialog does not repaint.
    static void registerDialogArea(jInvisibleComponent* overlay, juce::Rectangle<int> area);
    static void unregisterDialogArea(juce::Component* overlay);
    static bool isCoveredByDialog(juce::Component* component, const juce::Array<int>& path);
    static bool isDialogAreaRegistered(juce::Component* overlay);
    // Child indices from the top-level component down to the component.
    static juce::Array<int> getHierarchyPath(juce::Component* component);

private:
    friend class jInvisibleComponent;
    void layoutBars();

    bool deleteContentOnClose = true;
    juce::Component::SafePointer<jInvisibleComponent> overlay;
    juce::Component::SafePointer<jpseudomodaldialogtitlebar> titleStrip;
    juce::Component::SafePointer<DialogButtonBar> buttonRow;
    float guiScale = 1.0f;
    juce::String pendingCloseMessage;
    bool ownsWindow = false;
    bool scalingApplied = false;
    juce::Component::SafePointer<juce::Component> host;
    juce::Component::SafePointer<juce::DocumentWindow> window;
    genericlistener* listener = nullptr;
    jSimpleArchive* archive = nullptr;
    bool hideTitleStrip = false, hideButtonRow = false;
    bool firstButtonVisible = true;
    jInvisibleComponent* overlayRaw = nullptr;   // the list entry, also while the overlay dies
};

// A question with two buttons, sized from its text.
class mindlessQuestionDialog : public jpseudomodaldialog
{
public:
    mindlessQuestionDialog(juce::Component* host, genericlistener* listener, jSimpleArchive* archive,
                           const juce::String& question, const juce::String& title, const juce::String& button1Label,
                           const juce::String& button1Command, const juce::String& button2Label,
                           const juce::String& button2Command);
    void paint(juce::Graphics& g) override;

    // (w + 180, trunc(fontHeight * (textWidth / w + 2)) + 100) with w = trunc(300 t).
    static juce::Point<int> contentSizeFor(double textWidth, double fontHeight, double textScale);

private:
    juce::String question;
    float textScale = 1.0f;
};
