#pragma once
// A mutation driver for the parsers of outside data. Each target makes small valid
// seeds with the product's own writers and feeds one input to one parser; the
// driver mutates the seeds deterministically (fixed seed) for a bounded time or
// number of runs. A fault shows as a sanitizer report, an abort, or one input running
// over the per-input time limit (a hang); the input that caused it is written to
// fuzz-crash-<target>.bin in the working folder.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

using fuzzBytes = std::vector<uint8_t>;

struct fuzzTarget
{
    const char* name;
    std::function<std::vector<fuzzBytes>()> seeds;
    std::function<void(const uint8_t* data, size_t size)> feed;
};

// The targets, one per parser (fuzz_targets.cpp).
const std::vector<fuzzTarget>& fuzzTargets();

// The reproducers of faults found earlier, by target (fuzz_targets.cpp).
std::vector<std::pair<std::string, fuzzBytes>> fuzzRegressions(const std::string& target);

// The readers of outside text (fuzz_readers.cpp), part of the lists above.
std::vector<fuzzTarget> readerFuzzTargets();
std::vector<std::pair<std::string, fuzzBytes>> readerFuzzRegressions(const std::string& target);

// XML inputs the earlier reader never ended on or overflowed the stack with, the document
// element named root (fuzz_readers.cpp).
std::vector<std::pair<std::string, fuzzBytes>> xmlReaderFaults(const std::string& root);

// Ends the run when an oracle of a target sees a wrong result.
[[noreturn]] void fuzzFail(const char* what);
