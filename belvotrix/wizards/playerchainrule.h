#pragma once
// The companion program's chain shape: exactly one clone-player module, first in chain A's
// stomps or amps sub-chain (amps by default, then followed by its speaker module), and
// nothing else in either chain. The rule establishes and repairs that shape; the companion
// clear-program, its preset loading and the loading of a clone into the player go through it.
// Message thread; every change goes through the engine's operation protocol.
#include <juce_core/juce_core.h>

class jcEngine;
class jcModule;
class cloneLibrary;

// The companion main view, told where the player sits before it rebuilds its chain views.
class companionChainViews
{
public:
    virtual ~companionChainViews() = default;
    virtual void setPlayerPlace(int chain, int subChain) = 0;
};

namespace playerChainRule
{
inline constexpr const char* playerUuid = "e6271118c4144d4abbdba8bb43d4d495";

// Removes every module from position keep to the end of that list; true when it removed any.
bool trimSubChain(jcEngine& engine, int chain, int subChain, int keep, bool report);
// The sub-chain of chain A whose first module is the player, or -1 (findings go to texts).
int findPlayerSubChain(jcEngine& engine, juce::StringArray& texts);
jcModule* getPlayerModule(jcEngine& engine, int subChain);
bool isPlayer(jcEngine& engine, jcModule* module);
// place < 0: find it. True when it removed at least one module.
bool enforcePlayerChainRule(jcEngine& engine, int place, int speakerType, juce::StringArray& texts, bool report);
bool applyPlayerChainRule(jcEngine& engine, int place, int speakerType, bool report);
// The empty companion program: the player first in chain A's amps with speaker type 0.
bool clearProgram(jcEngine& engine);
// After a preset's modules were inserted: false, with the program cleared and the user told,
// when the preset broke the shape.
bool acceptLoadedPreset(jcEngine& engine, juce::StringArray& texts);
// Loads a clone the library knows into the player, moving the player to the place its
// device type needs; false (nothing changed) for a clone the library does not know.
bool loadCloneIntoPlayer(const juce::String& clonePath, jcEngine& engine, cloneLibrary& library);
}   // namespace playerChainRule
