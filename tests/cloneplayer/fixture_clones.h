#pragma once
// A clone library for tests: references mapped to library entries and clone bytes made
// by the fixture writer, served to the clone player in place of the shared data folder.

#include "common/clonelibrary/clonelibrary.h"
#include "common/cloneplayer/cloneplayer.h"
#include "tests/clones/clone_fixture.h"

#include <map>
#include <string>

namespace fixtureclones
{
struct clone
{
    cloneCacheContents entry;
    clonefixture::Bytes bytes;
    bool fileMissing = false;
};

inline std::map<juce::String, clone>& library()
{
    static std::map<juce::String, clone> l;
    return l;
}

// A reference that no entry names finds the clone stored under "*", when there is one.
inline const clone* lookUp(const juce::String& reference)
{
    auto& l = library();
    auto it = l.find(reference);
    if (it == l.end())
        it = l.find("*");
    return it == l.end() ? nullptr : &it->second;
}

inline void add(const juce::String& reference, const clonefixture::Payload& p, const juce::String& name,
                bool ruzudErade = false, int cabOptions = 0)
{
    clone c;
    c.entry.cCompositedPath = reference;
    c.entry.cName = name;
    c.entry.cSkin = "skin.png";
    c.entry.bIsRuzudErade = ruzudErade;
    c.entry.iCabOptions = cabOptions;
    c.bytes = clonefixture::payload(p);
    library()[reference] = c;
}

// A clone made elsewhere (a shipped file), served under `reference`.
inline void addFile(const juce::String& reference, const clonefixture::Bytes& bytes, const juce::String& name)
{
    add(reference, {}, name);
    library()[reference].bytes = bytes;
}

inline void install()
{
    setClonePlayerSource({ [](const juce::String& reference, cloneCacheContents& out) {
                              const auto* c = lookUp(reference);
                              if (c == nullptr)
                                  return false;
                              out = c->entry;
                              out.cCompositedPath = reference;
                              return true;
                          },
                           [](const juce::String& reference, juce::MemoryBlock& out) {
                               const auto* c = lookUp(reference);
                               if (c == nullptr || c->fileMissing)
                                   return false;
                               out.replaceAll(c->bytes.data(), c->bytes.size());
                               return true;
                           } });
}
}   // namespace fixtureclones
