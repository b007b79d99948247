#pragma once
#include "common/engine/presetcompose.h"

class jcEngine;

// The preset's KYP profile sections over the engine's two frequency matchers.
class enginePresetKyp : public presetKypAccess
{
public:
    explicit enginePresetKyp(jcEngine& owner) : engine(owner) {}

    bool getSection(bool input, section& out) override;
    void applySection(bool input, const section& s, bool prepared, double engineRate) override;
    void clear(bool input) override;
    bool profileExists(bool input, const juce::String& source) override;

private:
    jcEngine& engine;
};
