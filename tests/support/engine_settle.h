#pragma once

// Waits, as a player does before playing, until the parameter thread has applied every change
// and no operation silences the engine. An empty queue alone is not enough: the last change
// may still be in flight (a cabinet or a netlist being built), and the engine plays silence
// until it returns.
#include "common/engine/jParamThread.h"
#include "common/engine/jcEngine.h"
#include <chrono>
#include <thread>

inline bool engineSettled(jcEngine& e)
{
    return e.getParamThread().isIdle() && e.getOperationCounter() == 0;
}

// False when the engine has not settled within the limit.
inline bool waitUntilSettled(jcEngine& e, std::chrono::milliseconds limit = std::chrono::seconds(60))
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (! engineSettled(e))
    {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}
