#pragma once
// A C circuit program for the tests and benchmarks: a gain of "fGain" (0.5 unless set),
// applied per channel.
inline const char* const halfGainProgram = R"(const char g_pcAllDoubleParameters[] = "fGain";
const char g_pcAllIntParameters[] = "";
static const double* in[2];
static double* out[2];
static double gain = 0.5;
void hookUpInport(int pin, const double* p) { if (pin >= 0 && pin < 2) in[pin] = p; }
void hookUpOutport(int pin, double* p) { if (pin >= 0 && pin < 2) out[pin] = p; }
double getParameterDouble(int i) { return gain; }
int getParameterInt(int i) { return 0; }
void setParameterDouble(int i, double v) { if (i == 0) gain = v; }
void setParameterInt(int i, int v) { }
void start(double rate) { }
void stop(void) { }
void processMono(int n) { int i; for (i = 0; i < n; i++) out[0][i] = in[0][i] * gain; }
void processStereo(int n) { int c; int i; for (c = 0; c < 2; c++) for (i = 0; i < n; i++) out[c][i] = in[c][i] * gain; }
)";
