#pragma once
#include "common/spice/bridge/simbackend.h"
#include <cstdint>
#include <string>
#include <vector>

// Framing between the bridge and the simulator helper over one stream socket:
// every message is [u32 kind][u32 length][length bytes], little-endian as the host.

namespace spicehelper
{
enum Kind : std::uint32_t
{
    kindReady = 1,      // helper -> bridge once the simulator is initialised
    kindLoad = 2,       // payload: cards
    kindRun = 3,        // payload: commands
    kindListing = 4,
    kindEndRun = 5,
    kindQuit = 6,
    kindReply = 100     // payload: an encoded SimReply
};

constexpr std::uint32_t maxFrameBytes = 64u * 1024u * 1024u;

enum class ReadResult { ok, closed, timedOut, bad };

bool writeFrame(int fd, std::uint32_t kind, const std::string& payload);
// timeoutMs < 0 waits for ever.
ReadResult readFrame(int fd, std::uint32_t& kind, std::string& payload, int timeoutMs);

std::string encodeStrings(const std::vector<std::string>& strings);
bool decodeStrings(const std::string& payload, std::vector<std::string>& strings);

std::string encodeReply(const SimReply& reply);
bool decodeReply(const std::string& payload, SimReply& reply);
}
