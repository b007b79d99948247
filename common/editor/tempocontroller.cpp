/*
 * Lets the user set a tempo by dragging, typing or tapping, and reports it to the listener. All
 * three ways end in the slider's value, which is the one place the tempo is held and limited. A
 * change of that value runs valueChanged(), which rewrites the label and sends "tempoChanged". The
 * controls are laid out in unscaled units and multiplied by the archive's GUI scale.
 */
#include "common/editor/tempocontroller.h"
#include "common/archive/jSimpleArchive.h"
#include "common/circuits/genericlistener.h"

StandaloneTempoController::TempoSlider::TempoSlider(genericlistener* l, jSimpleArchive* archive) : listener(l)
{
    setSliderStyle(juce::Slider::LinearBarVertical);
    setTextBoxStyle(juce::Slider::NoTextBox, true, 0, 0);
    // Without snapping, a drag moves on from the current tempo instead of jumping to the place
    // clicked.
    setSliderSnapsToMousePosition(false);
    setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    setColour(juce::Slider::textBoxOutlineColourId, juce::Colour(0x00000000u));
    setColour(juce::Slider::trackColourId, juce::Colour(0x00000000u));
    // These limits hold for typed and tapped tempos as well.
    setRange(40.0, 240.0, 0.01);
    setSkewFactor(1.0);
    setTooltip("Double click to manually enter tempo");
    const float s = archive != nullptr ? (float) archive->getGuiScale() : 1.0f;
    // The label covers the slider, so it lets the mouse through for the drag to reach the slider.
    label.setInterceptsMouseClicks(false, false);
    label.setMouseCursor(juce::MouseCursor::UpDownResizeCursor);
    label.setFont(juce::Font(12.0f * s));
    label.setColour(juce::Label::textColourId, juce::Colour(0xFFFFFFFFu));
    label.setJustificationType(juce::Justification::centred);
    label.onEditorShow = [this] {
        if (auto* editor = label.getCurrentTextEditor())
        {
            editor->setJustification(juce::Justification::centred);
            // Six characters are enough for "240.00". The typed number still passes through the
            // slider's range: 300 entered at a tempo of 120 becomes 240.
            editor->setInputRestrictions(6, "0123456789.");
        }
    };
    // The text the editor left (the label reports it after the editor is gone).
    label.onTextChange = [this] { setValue(label.getText().getDoubleValue(), juce::sendNotificationAsync); };
    addAndMakeVisible(label);
    // The range alone would leave the value at its minimum of 40; moving it to 120 also tells the
    // listener the starting tempo.
    setValue(120.0, juce::sendNotificationAsync);
    label.setText(juce::String(getValue(), 2), juce::dontSendNotification);
}

void StandaloneTempoController::TempoSlider::valueChanged()
{
    // The label must stay silent here, or its onTextChange would set the slider again from the
    // rounded text.
    label.setText(juce::String(getValue(), 2), juce::dontSendNotification);
    if (listener != nullptr)
        listener->say("jControl", "tempoChanged", getValue(), {});
}

StandaloneTempoController::TempoButton::TempoButton(float scale)
{
    lookAndFeel.scale = scale;
    setLookAndFeel(&lookAndFeel);
}

void StandaloneTempoController::TempoButton::TempoButtonLookAndFeel::drawButtonBackground(juce::Graphics& g,
                                                                                          juce::Button& b,
                                                                                          const juce::Colour&,
                                                                                          bool highlighted, bool down)
{
    g.setColour(juce::Colours::white.withAlpha(highlighted || down ? 0.9f : 0.7f));
    // Pressing draws the outline half a unit further in, and drawButtonText() shrinks the letters
    // by half a unit to match. At scale 2 the inset goes from 2 to 3 and the font from 20 to 19.
    const float inset = down ? 1.5f * scale : scale;
    auto r = b.getLocalBounds().toFloat().reduced(inset);
    r.setSize(juce::jmax(0.0f, r.getWidth()), juce::jmax(0.0f, r.getHeight()));
    g.drawRoundedRectangle(r, 2.0f * scale, scale);
}

void StandaloneTempoController::TempoButton::TempoButtonLookAndFeel::drawButtonText(juce::Graphics& g,
                                                                                    juce::TextButton& b,
                                                                                    bool highlighted, bool down)
{
    g.setColour(juce::Colours::white.withAlpha(highlighted || down ? 0.9f : 0.7f));
    g.setFont(10.0f * scale - (down ? 0.5f * scale : 0.0f));
    g.drawFittedText("TAP", b.getLocalBounds(), juce::Justification::centred, 1, 0.0f);
}

// The button is built from the scale member, so scale must stay declared ahead of it in the class.
StandaloneTempoController::StandaloneTempoController(genericlistener* listener, jSimpleArchive* archive)
    : scale(archive != nullptr ? archive->getGuiScale() : 1.0), slider(listener, archive), button((float) scale)
{
    button.setMouseCursor(juce::MouseCursor::PointingHandCursor);
    button.setTooltip("Tap to calculate tempo");
    addAndMakeVisible(button);
    addAndMakeVisible(slider);
    button.onClick = [this] { tap(juce::Time::getMillisecondCounterHiRes()); };
}

void StandaloneTempoController::tap(double now)
{
    // Only the last two taps count, with times in milliseconds: 500 apart gives 60000 / 500 = 120.
    // A gap above 2000 just starts a new series, which is why lastTap is stored before the return.
    // A gap of exactly 2000 gives 30, which is raised to 40.
    const double interval = now - lastTap;
    lastTap = now;
    if (interval > 2000.0)
        return;
    const double tempo = juce::jlimit(slider.getMinimum(), slider.getMaximum(), 60000.0 / interval);
    slider.setValue(tempo, juce::sendNotificationAsync);
}

void StandaloneTempoController::resized()
{
    const auto s = (float) scale;
    // The slider ends at 42 and the button starts at 44; its top at 3 centres its height of 14 in
    // the slider's 20. At scale 1.5 the slider becomes 63 by 30.
    slider.setBounds(
        juce::Rectangle<float>(0, 0, 42, 20).transformedBy(juce::AffineTransform::scale(s)).toNearestInt());
    button.setBounds(
        juce::Rectangle<float>(44, 3, 32, 14).transformedBy(juce::AffineTransform::scale(s)).toNearestInt());
}

void StandaloneTempoController::paint(juce::Graphics& g)
{
    // This dark background shows through the slider, whose track and outline are transparent, and
    // sets off the white text.
    g.setColour(juce::Colour(0xFF26262Au));
    g.fillRoundedRectangle(getLocalBounds().toFloat(), 4.0f);
}
