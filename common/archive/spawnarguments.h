#pragma once
// The argument vector that posix_spawn takes, owning its strings: programs are
// started with argument lists, never through a shell.

#include <juce_core/juce_core.h>
#include <string>
#include <vector>

class spawnArguments
{
public:
    explicit spawnArguments(const juce::StringArray& arguments)
    {
        for (const auto& a : arguments)
            storage.push_back(a.toStdString());
        for (auto& s : storage)
            pointers.push_back(s.data());
        pointers.push_back(nullptr);
    }

    char** argv() noexcept { return pointers.data(); }
    bool empty() const noexcept { return storage.empty(); }

    spawnArguments(const spawnArguments&) = delete;
    spawnArguments& operator=(const spawnArguments&) = delete;

private:
    std::vector<std::string> storage;
    std::vector<char*> pointers;
};
