// Chain routing: the walk of chains A and B by link kind, and the chain mix.
#include "common/engine/jcEngine.h"
#include "common/engine/jcModule.h"
#include <cmath>

// in the chain walk's body: a call of its own cost a frame a module a block
[[gnu::always_inline]] inline void jcEngine::processModule(jcModule* m, engineBufferSet& set, engineBufferSet* s1,
                                                           engineBufferSet* s2, engineBufferSet* s3,
                                                           engineBufferSet* s4, int n, int c)
{
    ops().process(*m, set, s1, s2, s3, s4, n, c, false);
}

// Chain A works in place in engineChannels, chain B in chainB. `current` is the set the next
// module reads and writes: the chain's own, or a branch set from a module of link kind 2 up to the
// one of kind 7.
void jcEngine::processChains(int n, int c)
{
    engineBufferSet& a = engineChannels;
    if (chainInputFlag)
    {
        // The unprocessed input is kept as a mono mix in both channels before chain A overwrites
        // engineChannels; modules of link kind 1 in either chain get it as their first extra set.
        const float* L = a.left.data;
        const float* R = a.right.data;
        float* dl = chainInputSet.left.data;
        float* dr = chainInputSet.right.data;
        if (c == 2)
            for (int i = 0; i < n; ++i)
                dl[i] = (L[i] + R[i]) * 0.5f;
        else
            std::copy(L, L + n, dl);
        std::copy(dl, dl + n, dr);
        chainInputSet.channels = c;
    }
    // Copied before the walk, because chain A changes engineChannels in place and B has to start
    // from the same input.
    if (! activeLists[1].isEmpty())
        chainB.copyFrom(a, n);

    const bool profileActive = outputProfileActive();
    for (int chain = 0; chain < 2; ++chain)
    {
        engineBufferSet& working = chain == 0 ? engineChannels : chainB;
        engineBufferSet* current = &working;
        for (auto* m : activeLists[chain])
        {
            // While a module is auditioned it alone runs, enabled or not; the signal passes the
            // others unchanged.
            const bool runs = (auditionTarget == nullptr && ops().isEnabledFor(*m, profileActive)) || m == auditionTarget;
            if (! runs)
                continue;
            const int wanted = c == 1 ? 1 : juce::jlimit(1, 2, ops().getChannelsInUse(*m));
            const int kind = ops().getLinkKind(*m);
            if (kind == 2)
            {
                // Kind 2 opens a split: the signal here is held in splitSet, so each branch of
                // kind 3 to 6 starts from it and not from the branch before. For kinds 2, 0, 3, 7
                // the first two modules work in branchSets[0], the third in branchSets[1], and the
                // last gets all five sets and leaves its result in set 0.
                splitSet.copyFrom(*current, n);
                branchSets[0].copyFrom(splitSet, n);
                branchSets[0].convertTo(wanted, n);
                processModule(m, branchSets[0], nullptr, nullptr, nullptr, nullptr, n, wanted);
                current = &branchSets[0];
            }
            else if (kind >= 3 && kind <= 6)
            {
                auto& b = branchSets[kind - 2];
                b.copyFrom(splitSet, n);
                b.convertTo(wanted, n);
                processModule(m, b, nullptr, nullptr, nullptr, nullptr, n, wanted);
                current = &b;
            }
            else if (kind == 7)
            {
                const int k = c == 1 ? 1 : 2;
                const int inputs = juce::jlimit(0, 5, ops().getModuleInputCount(*m));
                for (int i = 0; i < inputs; ++i)
                    branchSets[i].convertTo(k, n);
                // Sets beyond the module's input count are only relabelled, not converted, so that
                // all five carry the same channel number.
                for (auto& b : branchSets)
                    b.channels = k;
                processModule(m, branchSets[0], &branchSets[1], &branchSets[2], &branchSets[3], &branchSets[4], n, k);
                working.copyFrom(branchSets[0], n);
                current = &working;
            }
            else
            {
                current->convertTo(wanted, n);
                processModule(m, *current, kind == 1 ? &chainInputSet : nullptr, nullptr, nullptr, nullptr, n, wanted);
            }
        }
    }
}

// Delay, pan, weight and polarity apply only where both chains hold modules. A alone is already in
// engineChannels, B alone is copied there.
void jcEngine::mixChains(int n, int)
{
    engineBufferSet& a = engineChannels;
    engineBufferSet& b = chainB;
    const bool hasA = ! activeLists[0].isEmpty();
    const bool hasB = ! activeLists[1].isEmpty();
    if (hasA && hasB)
    {
        auto runDelay = [n](chainDelay& d, engineBufferSet& s) {
            if (s.channels == 2)
                d.processStereo(s.left.data, s.right.data, n);
            else if (s.channels == 1)
                d.processMono(s.left.data, n);
        };
        // A pan more than 0.01 off centre needs both streams in stereo; otherwise only unequal
        // counts are widened, so the gain loop finds the same channels in a and b. This comes
        // before the delays so that a widened stream runs through both lines.
        if (std::abs(panValue[0] - 0.5f) > 0.01f || std::abs(panValue[1] - 0.5f) > 0.01f)
        {
            if (a.channels > 0)
                a.convertTo(2, n);
            if (b.channels > 0)
                b.convertTo(2, n);
        }
        else if (a.channels == 2 && b.channels == 1)
            b.convertTo(2, n);
        else if (a.channels == 1 && b.channels == 2)
            a.convertTo(2, n);
        runDelay(delays[0], a);
        runDelay(delays[1], b);
        const float polarity = chainBInverted ? -1.0f : 1.0f;
        float* ach[2] = { a.left.data, a.right.data };
        float* bch[2] = { b.left.data, b.right.data };
        for (int ch = 0; ch < a.channels; ++ch)
        {
            const float ga = panGain[0][ch] * chainWeight[0];
            const float gb = chainWeight[1] * polarity * panGain[1][ch];
            float* x = ach[ch];
            float* y = bch[ch];
            for (int i = 0; i < n; ++i)
                x[i] = x[i] * ga + y[i] * gb;
        }
    }
    else if (hasB)
        a.copyFrom(b, n);
}
