// Inherited GUI scale and GUI platform properties.

#include "common/archive/guiscale.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

TEST(GuiScaleProperties, InheritedFromTheNearestAncestorAndKept)
{
    EXPECT_DOUBLE_EQ(getGuiScaling(nullptr), 1.0);
    EXPECT_EQ(getGuiPlatform(nullptr), 0);

    juce::Component editor, panel, knob, loose;
    setGuiScaling(&editor, 2.0);
    setGuiPlatform(&editor, 3);
    editor.addChildComponent(panel);
    panel.addChildComponent(knob);

    EXPECT_DOUBLE_EQ(getGuiScaling(&knob), 2.0);
    EXPECT_EQ(getGuiPlatform(&knob), 3);
    EXPECT_TRUE(knob.getProperties().contains("GUISCALING"));
    EXPECT_TRUE(panel.getProperties().contains("GUIPLATFORM"));

    // Asked while alone: 1.0, and it stays so under a scaled parent.
    EXPECT_DOUBLE_EQ(getGuiScaling(&loose), 1.0);
    editor.addChildComponent(loose);
    EXPECT_DOUBLE_EQ(getGuiScaling(&loose), 1.0);

    // A moved component keeps what it inherited.
    editor.removeChildComponent(&panel);
    EXPECT_DOUBLE_EQ(getGuiScaling(&knob), 2.0);
}
