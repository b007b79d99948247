#pragma once
#include <juce_data_structures/juce_data_structures.h>

// True when the bytes are one serialised ValueTree that the framework's reader can
// read without running past them: every count and length fits the bytes left and
// nesting stays below maxTreeDepth. The framework's reader trusts its counts, so
// outside data must pass this first.
constexpr int maxTreeDepth = 64;
bool isWellFormedTree(const void* data, size_t size);

// The tree in the bytes; invalid when they are empty, damaged or not one tree.
juce::ValueTree readCheckedValueTree(const void* data, size_t size);
