#pragma once

// A circuit whose signal state (histories, glides, crossfades) can go back to what a finished
// load leaves: the coefficients a glide or crossfade heads for, every history cleared.
// Audio thread, under the processing lock: allocates nothing, takes no lock.
class signalRestart
{
public:
    virtual void restartSignal() noexcept = 0;

protected:
    ~signalRestart() = default;
};
