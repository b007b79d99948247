/*
 * Installs the simulator helper before each test and passes a null backend after it, so a derived
 * fixture that overrides SetUp or TearDown has to call these too.
 */
#pragma once
#include "common/spice/bridge/spicebridge.h"
#include "tests/support/simulator_helper.h"
#include <gtest/gtest.h>

// Every test starts on the real helper program with default limits.
class SpiceBridgeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSimulatorHelper();
        setSimulatorRunsPerHelper(200);
    }
    void TearDown() override { setSimulatorBackend(nullptr); }

    static juce::StringArray deck(std::initializer_list<const char*> lines)
    {
        juce::StringArray a;
        for (const char* l : lines)
            a.add(l);
        return a;
    }
    static double valueOf(const spiceoperatingpoint& list, const char* name)
    {
        for (const auto& [n, v] : list)
            if (n == name)
                return v;
        // ADD_FAILURE marks the test failed without stopping it, so the caller goes on with 0.0.
        ADD_FAILURE() << "no entry " << name;
        return 0.0;
    }
};
