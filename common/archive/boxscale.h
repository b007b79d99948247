#pragma once

// The scale message boxes are drawn at. A box has no owner window, so without this it is drawn
// at the program's own type size even while an editor is shown larger (a plug-in's editor at
// 2x, or at its host's scale). Each open editor names the factor its boxes need on top of the
// look-and-feel's type size. A box follows the open editor that holds the keyboard focus (the
// one the user is working in), else the one opened last.

#include <functional>
#include <juce_gui_basics/juce_gui_basics.h>

void setBoxScaleSource(const juce::Component* owner, std::function<float()> factor);
// Forgets the source when owner set it (an editor that closes).
void clearBoxScaleSource(const juce::Component* owner);
// The factor now: 1 without a source, never below 1.
float getBoxScale();

// A framework box with the options' buttons at getBoxScale(), asynchronous; the answer numbers
// the buttons as juce::AlertWindow::showAsync does (1, 2, ... and the last one, or closing, 0).
// Returns the box (it deletes itself when answered).
// Where the process's windows (look-and-feel, tooltip window) wait for its first window, the
// function that makes them: called on the message thread before a box is made, so a box shown
// before any editor looks like the product's.
void setBoxWindowSetUp(void (*setUp)());
juce::AlertWindow* showScaledBox(const juce::MessageBoxOptions& options, std::function<void(int)> answer);
