#pragma once
// A built program's start on a JACK server of the test's own: the test's X display, the server
// and a probe on it, a home of its own and the program placed on a mirror of the build's shared
// data folder.
#include "tests/standalone/jack_probe.h"
#include "tests/support/own_shared_folder.h"
#include "tests/support/program_window.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <unistd.h>

struct jackProgramStart
{
    Display* display = nullptr;
    std::string serverName;
    std::unique_ptr<jackProbe::dummyJackServer> server;
    std::unique_ptr<jackProbe::probeClient> probe;
    juce::TemporaryFile home;
    std::unique_ptr<ownShared::placedProgram> placed;
};

// Fills `start` step by step, each step asserted before the next is taken.
inline void startOnOwnJackServer(jackProgramStart& start, const std::string& prefix, const juce::File& program,
                                 const juce::File& sharedFolder)
{
    start.display = XOpenDisplay(nullptr);
    ASSERT_NE(start.display, nullptr) << "needs an X display (run under xvfb-run)";
    XSetErrorHandler(programWindow::ignoreXErrors);
    start.serverName = prefix + std::to_string(::getpid());
    start.server = std::make_unique<jackProbe::dummyJackServer>(start.serverName);
    ASSERT_TRUE(start.server->started) << "jackd (Debian package jackd2) must be installed";
    start.probe = std::make_unique<jackProbe::probeClient>(start.serverName);
    ASSERT_TRUE(start.probe->ok()) << "the test's JACK server did not come up";
    ASSERT_TRUE(start.home.getFile().createDirectory());
    start.placed = std::make_unique<ownShared::placedProgram>(prefix, program, sharedFolder);
    ASSERT_TRUE(start.placed->isValid());
}
