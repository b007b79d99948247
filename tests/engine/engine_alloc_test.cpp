// Heap allocations on the audio thread during steady-state blocks: none.
#include "engineTestSupport.h"
#include <cstdlib>
#include <new>

namespace
{
thread_local bool counting = false;
thread_local long allocations = 0;
void* volatile sink = nullptr;
} // namespace

// JUCE's containers allocate through malloc and realloc, not operator new: count
// those too (glibc's own entry points underneath; sanitizer builds keep their own
// allocator and count operator new only).
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)
extern "C"
{
void* __libc_malloc(std::size_t);
void* __libc_calloc(std::size_t, std::size_t);
void* __libc_realloc(void*, std::size_t);

void* malloc(std::size_t n)
{
    if (counting)
        ++allocations;
    return __libc_malloc(n);
}
void* calloc(std::size_t n, std::size_t size)
{
    if (counting)
        ++allocations;
    return __libc_calloc(n, size);
}
void* realloc(void* p, std::size_t n)
{
    if (counting)
        ++allocations;
    return __libc_realloc(p, n);
}
}
#endif

void* operator new(std::size_t size)
{
    if (counting)
        ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (counting)
        ++allocations;
    return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

TEST(EngineAudioThread, SteadyStateBlocksAllocateNothing)
{
    engineFixture f;
    f.prepare(48000.0f);
    // every stage that can run: two chains with a branch group, gate, EQ, pan,
    // delay, learn, limiter and a playing clip
    for (int i = 0; i < 4; ++i)
    {
        auto* m = f.add("m" + juce::String(i), i % 2, i % 3);
        m->onProcess = [](engineBufferSet& s, auto*, auto*, auto*, auto*, int n, int) {
            for (int k = 0; k < n; ++k)
                s.left.data[k] *= 1.5f;
        };
    }
    f.add("b1", 0, 2)->setKind(2);
    f.add("b2", 0, 2)->setKind(3);
    f.add("mg", 0, 2)->setKind(7);
    f.engine->rebuildActiveLists();
    f.engine->setEngineValue("noisegate", 0.3, true, true);
    f.engine->setEngineValue("outputfilter_enable", 1, true, true);
    f.engine->setEngineValue("chain_a_pan", 0.7, true, true);
    f.engine->setEngineValue("chain_b_delay_ms", 3.0, true, true);
    f.engine->setEngineValue("input_learn", 1, true, true);
    f.engine->setEngineValue("output_learn", 1, true, true);
    f.engine->setTunerShown(true);
    f.engine->setEngineValue("compression_enable", 1, true, true);
    f.engine->setEngineValue("global_reverb_enable", 1, true, true);
    auto clip = std::make_unique<auditionPlayer>();
    clip->clip.allocate(1 << 16);
    clip->length = 1 << 16;
    f.engine->replaceAuditionPlayer(std::move(clip));

    // the counter sees an allocation on this thread
    allocations = 0;
    counting = true;
    sink = new int(1);
    counting = false;
    delete static_cast<int*>(sink);
    ASSERT_GE(allocations, 1);

    for (int n : { 32, 128, 512 })
    {
        std::vector<float> l(static_cast<size_t>(n)), r(static_cast<size_t>(n));
        auto fillIn = [&] {
            for (int i = 0; i < n; ++i)
                l[static_cast<size_t>(i)] = r[static_cast<size_t>(i)] = 0.9f * std::sin(0.01f * i);
        };
        fillIn();
        runBlock(*f.engine, l, r);   // a new block size settles first
        long total = 0;
        for (int block = 0; block < 50; ++block)
        {
            fillIn();
            allocations = 0;
            counting = true;
            runBlock(*f.engine, l, r);
            counting = false;
            total += allocations;
        }
        EXPECT_EQ(total, 0) << "block size " << n;
    }

    // MIDI hand-over from the audio thread
    juce::MidiBuffer midi;
    midi.ensureSize(256);
    midi.addEvent(juce::MidiMessage::controllerEvent(1, 7, 1), 0);
    allocations = 0;
    counting = true;
    f.engine->pushMidi(midi);
    counting = false;
    EXPECT_EQ(allocations, 0);
}
