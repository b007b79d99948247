// The skin XML's common attributes and the control factory.
#include "common/ui/controls/readers.h"

#include "common/archive/guiscale.h"

#include <cmath>

juce::Colour readSkinColour(const juce::String& text)
{
    return juce::Colour((juce::uint32) text.getHexValue32());
}

jControlAttributes parseControlAttributes(const juce::XmlElement& e)
{
    jControlAttributes a;
    auto str = [&](const char* n, juce::String& v) { v = e.getStringAttribute(n, v); };
    auto dbl = [&](const char* n, double& v) { v = e.getDoubleAttribute(n, v); };
    auto num = [&](const char* n, int& v) { v = e.getIntAttribute(n, v); };
    auto flag = [&](const char* n, bool& v) { v = e.getBoolAttribute(n, v); };
    auto col = [&](const char* n, juce::Colour& v) {
        if (e.hasAttribute(n))
            v = readSkinColour(e.getStringAttribute(n));
    };
    a.className = e.getTagName();
    num("x", a.x);
    num("y", a.y);
    num("cx", a.cx);
    num("cy", a.cy);
    str("cTopLabel", a.topLabel);
    str("cBottomLabel", a.bottomLabel);
    dbl("fLabelSize", a.labelSize);
    dbl("fLabelSizeHorizScale", a.labelSizeHorizScale);
    col("colLabel", a.labelColour);
    flag("bBoldFont", a.boldFont);
    flag("bForceColourTheme", a.forceColourTheme);
    dbl("fMovedOnScreenCoeff", a.movedOnScreenCoeff);
    num("iEnforceGSR", a.enforceGSR);
    flag("bFloatTooltipIsLog", a.floatTooltipIsLog);
    str("typeface", a.typeface);
    str("MapName", a.mapName);
    str("MapName2nd", a.mapName2nd);
    str("cMapNameNotifications", a.notificationMapName);
    str("filmstrip_p", a.filmstrip);
    str("textdisplay", a.textDisplay);
    str("bg", a.bg);
    str("bgHover", a.bgHover);
    str("bgFocused", a.bgFocused);
    str("bgDisabled", a.bgDisabled);
    str("bgError", a.bgError);
    str("svgNormalColour", a.svgNormalColour);
    str("svgHoverColour", a.svgHoverColour);
    str("svgFocusColour", a.svgFocusColour);
    dbl("bgscale", a.bgScale);
    dbl("fHz", a.hz);
    str("tipformat", a.tipFormat);
    str("tipformat_integer", a.tipFormatInteger);
    a.floatRange = ! e.hasAttribute("iMax");
    if (a.floatRange)
    {
        dbl("fMin", a.fMin);
        dbl("fMax", a.fMax);
    }
    dbl("mindegree", a.minDegree);
    dbl("maxdegree", a.maxDegree);
    dbl("fTipMin", a.tipMin);
    dbl("fTipMax", a.tipMax);
    if (! a.floatRange)
    {
        num("iMin", a.iMin);
        num("iMax", a.iMax);
    }
    else
    {
        dbl("fLog", a.fLog);
    }
    num("origox", a.origoX);
    num("origoy", a.origoY);
    num("needlelength", a.needleLength);
    dbl("fAmount", a.amount);
    dbl("fAmount2", a.amount2);
    num("iTimer", a.timerMs);
    flag("bToggle", a.toggle);
    flag("bFader", a.fader);
    flag("bCentreText", a.centreText);
    flag("bGlassyHighlight", a.glassyHighlight);
    flag("bUseInfo1", a.useInfo1);
    flag("bUseInfo2", a.useInfo2);
    flag("bUseInfo3", a.useInfo3);
    flag("bUseInfo4", a.useInfo4);
    flag("bForceSiblingRefresh", a.forceSiblingRefresh);
    num("iCondition1", a.condition1);
    str("cEnablementMapName", a.enablementMapName);
    num("iEnablementRequiredValue", a.enablementRequiredValue);
    num("iMomentaryButtonValue", a.momentaryButtonValue);
    dbl("fEnablementFadeCoeff", a.enablementFadeCoeff);
    a.hueModifiersPresent = e.hasAttribute("bSAVE_HUE_MODIFIERS");
    if (a.hueModifiersPresent)
    {
        flag("bEnableNewHue", a.enableNewHue);
        col("cColNewHue", a.newHueColour);
        dbl("fBlendNewHue", a.blendNewHue);
        flag("bEnableSaturation", a.enableSaturation);
        dbl("fSaturation", a.saturation);
        flag("bEnableColouredExposure", a.enableColouredExposure);
        dbl("fColouredExposure", a.colouredExposure);
        flag("bEnableOverallExposure", a.enableOverallExposure);
        dbl("fOverallExposure", a.overallExposure);
        flag("bEnableTransparencyAdjust", a.enableTransparencyAdjust);
        dbl("fTransparencyAdjustFactor", a.transparencyAdjustFactor);
    }
    flag("bOversample", a.oversample);
    dbl("fHoverEmphasis", a.hoverEmphasis);
    dbl("fImageScaling", a.imageScaling);
    dbl("fSensitivity", a.sensitivity);
    flag("bListAmps", a.listAmps);
    flag("bListPreamps", a.listPreamps);
    flag("bListStomps", a.listStomps);
    flag("bIndexBased", a.indexBased);
    flag("bClickToActivate", a.clickToActivate);
    flag("bActivateOnRelease", a.activateOnRelease);
    return a;
}

void applyCommonAttributes(jControlPanel* panel, jControl* control, juce::XmlElement* e)
{
    if (e != nullptr)
    {
        control->setAttributes(parseControlAttributes(*e));
        control->labelColour = control->getAttributes().labelColour;
        control->attributesApplied();

        auto& entry = control->getEntries()[0];
        if (e->hasAttribute("fMin"))
        {
            entry.min = e->getDoubleAttribute("fMin", 0.0);
            entry.max = e->getDoubleAttribute("fMax", 1.0);
            entry.logCoeff = e->getDoubleAttribute("fLog", -1.0);
            entry.value = e->getDoubleAttribute("fInitialValue", 0.5);
            entry.isInteger = false;
        }
        if (e->hasAttribute("iMin"))
        {
            entry.iMin = e->getIntAttribute("iMin", 0);
            entry.iMax = e->getIntAttribute("iMax", 1);
            entry.value = e->getIntAttribute("iInitialValue", 0);
            entry.isInteger = true;
        }
        if (e->hasAttribute("fUserMin") && e->hasAttribute("fUserMax"))
        {
            control->userMin = (float) e->getDoubleAttribute("fUserMin", 0.0);
            control->userMax = (float) e->getDoubleAttribute("fUserMax", 1.0);
        }
        if (e->hasAttribute("cEnablementMapName"))
            control->setEnablement(e->getStringAttribute("cEnablementMapName"),
                                   e->getIntAttribute("iEnablementRequiredValue", 1),
                                   e->getDoubleAttribute("fEnablementFadeCoeff", 0.33));
        if (e->hasAttribute("cMapNameNotifications"))
            control->setNotificationMapName(e->getStringAttribute("cMapNameNotifications"));
        entry.tipMin = e->getDoubleAttribute("fTipMin", 0.0);
        entry.tipMax = e->getDoubleAttribute("fTipMax", 0.0);
        control->setMapName(e->getStringAttribute("MapName"), 0);
        control->setMapName(e->getStringAttribute("MapName2nd"), 1);
        control->tipFormat = e->getStringAttribute("tipformat");
        const auto lines = e->getStringAttribute("tipformat_integer");
        control->tipTexts = lines.isEmpty() ? juce::StringArray() : juce::StringArray::fromLines(lines);
        if (control->getMapName(0) == "MODULE_ENABLE" && ! e->hasAttribute("iTimer"))
            e->setAttribute("iTimer", 100);
        if (e->hasAttribute("iTimer"))
            control->setPollInterval(e->getIntAttribute("iTimer"));
        control->centreText = e->getIntAttribute("bCentreText") == 1;
        if (e->hasAttribute("bGlassyHighlight"))
        {
            control->glassyHighlight = e->getBoolAttribute("bGlassyHighlight");
            control->markChanged();
        }
        if (e->hasAttribute("bOversample"))
        {
            control->oversample = e->getBoolAttribute("bOversample");
            control->markChanged();
        }
        if (e->hasAttribute("fHoverEmphasis"))
            control->hoverEmphasis = e->getDoubleAttribute("fHoverEmphasis");
    }
    if (panel == nullptr)
        return;
    panel->addAndMakeVisible(control);
    control->setDialogHost(panel->getHost() != nullptr ? panel->getHost() : panel);
    control->setListener(panel);
    control->setAutomationListener(panel);
    auto& list = panel->getControlList();
    if (std::find(list.begin(), list.end(), control) == list.end())
        list.push_back(control);
}

void applyLabelColourOverride(juce::XmlElement& e, juce::Colour c)
{
    if (c.getAlpha() == 0)
        return;
    const auto old = readSkinColour(e.getStringAttribute("colLabel", "0xff000000"));
    e.setAttribute("colLabel", juce::String::toHexString((int) c.withAlpha(old.getAlpha()).getARGB()));
}

juce::String columnVariantLetter(jControlPanel* panel, int x, int cx, bool isKnob)
{
    if (panel == nullptr || ! panel->perspectivePanel)
        return "_E";
    const int width = panel->getWidth();
    const bool wideEnough = isKnob ? width >= 285.0 * getGuiScaling(panel) : width > 384;
    if (! wideEnough)
        return "_E";
    const int c = x + cx / 2, t = width / 10;
    const char* letters[] = { "_A", "_B", "_C", "_D", "_E", "_F", "_G", "_H", "_I" };
    for (int k = 9; k >= 1; --k)
        if (c >= k * t)
            return letters[9 - k];
    return "_J";
}

jControl* discardControl(jControlPanel* panel, jControl* control)
{
    delete control;
    if (panel != nullptr)
        panel->dropOrphanedControls();
    return nullptr;
}

void setControlBounds(jControl* control, const juce::XmlElement& e, int fallbackWidth, int fallbackHeight)
{
    const int cx = e.getIntAttribute("cx"), cy = e.getIntAttribute("cy");
    control->setBounds(e.getIntAttribute("x"), e.getIntAttribute("y"), cx > 0 ? cx : fallbackWidth,
                       cy > 0 ? cy : fallbackHeight);
}

jControl* createControlFromXml(jControlPanel* panel, const juce::String& className, jSimpleArchive* archive,
                               juce::XmlElement* e)
{
    if (e == nullptr)
        return nullptr;
    using reader = jControl* (*) (jControlPanel*, jSimpleArchive*, juce::XmlElement*);
    struct row
    {
        const char* name;
        reader read;
    };
    // Exact names; the classes of other toolkit parts join this table as they are built.
    static const row table[] = {
        { "jControlFilmstrip", readFilmstrip },
        { "jControlTextDisplay", readTextDisplay },
        { "jControlFileSelector", readFileSelector },
        { "jControlMeters", readMeters },
        { "jControlNeedleDisplay", readNeedleDisplay },
        { "jControlButton", readButton },
        { "jControlButtonText", readButtonText },
        { "jControlTextLabel", readTextLabel },
        { "jControlDecoration", readDecoration },
        { "jControlImageButton", readImageButton },
        { "jControlImageSlider", readImageSlider },
        { "jControlHSlider",
          [](jControlPanel* p, jSimpleArchive* a, juce::XmlElement* x) { return readSlider(p, a, x, true); } },
        { "jControlVSlider",
          [](jControlPanel* p, jSimpleArchive* a, juce::XmlElement* x) { return readSlider(p, a, x, false); } },
        { "jControlLED", readLED },
        { "jControlDecal", readDecal },
        { "jControlMetersStandard", readDiscreteMeter },
        { "jControlCPUguage", readCPUguage },
        { "jControlTunerUI", readTunerUI },
        { "jGraph", readGraph },
        { "jControlComboBoxText", readComboBoxText },
        { "jControlComboFolderWildcard", readComboFolderWildcard },
        { "jControlCab", readCab },
        { "jControlMikes", readMikes },
        { "jControlDropDown", readDropDown },
        { "jControlFSlaunch", readFSlaunch },
        { "jControlTQpicker", readTQpicker },
        { "jControlNumberNotification", readNumberNotification },
        { "jControlGroup", readGroup },
        { "jControlColouredField", readColouredField },
        { "jControlBuildInfo", readBuildInfo },
        { "jControlSlideshow", readSlideshow },
        { "jControlTextEditor", readTextEditor },
    };
    for (const auto& r : table)
        if (className == r.name)
            return r.read(panel, archive, e);
    return nullptr;
}
