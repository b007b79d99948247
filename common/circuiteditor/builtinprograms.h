#pragma once

// Circuit programs written in C that the built-in modules ship in their archives.

// A soft clipper: x / (1 + |x|) after a gain of 1 to 30 that "fDrive" (0 to 1) sets, at
// half level so that the clipped wave stays clear of full scale.
inline constexpr const char* softClipProgramName = "softclip.c";
inline constexpr const char* softClipProgram =
    R"(/* Soft clipper: "fDrive" (0 to 1) sets the gain into the curve x / (1 + |x|). */
const char g_pcAllDoubleParameters[] = "fDrive";
const char g_pcAllIntParameters[] = "";

static const double* in[2];
static double* out[2];
static double drive = 0.5;
static double gain = 15.5;

void hookUpInport(int pin, const double* p) { if (pin >= 0 && pin < 2) in[pin] = p; }
void hookUpOutport(int pin, double* p) { if (pin >= 0 && pin < 2) out[pin] = p; }

double getParameterDouble(int i) { return i == 0 ? drive : 0.0; }
int getParameterInt(int i) { return 0; }
void setParameterDouble(int i, double v)
{
    if (i != 0)
        return;
    /* a value outside the range (or not a number) is held at the nearest end */
    if (!(v >= 0.0))
        v = 0.0;
    if (v > 1.0)
        v = 1.0;
    drive = v;
    gain = 1.0 + 29.0 * drive;
}
void setParameterInt(int i, int v) { }

void start(double rate) { }
void stop(void) { }

static double clip(double x)
{
    double a = x < 0.0 ? -x : x;
    return 0.5 * x / (1.0 + a);
}

void processMono(int n)
{
    int i;
    if (!in[0] || !out[0])
        return;
    for (i = 0; i < n; i++)
        out[0][i] = clip(gain * in[0][i]);
}

void processStereo(int n)
{
    int c, i;
    for (c = 0; c < 2; c++)
        if (in[c] && out[c])
            for (i = 0; i < n; i++)
                out[c][i] = clip(gain * in[c][i]);
}
)";
