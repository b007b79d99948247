#pragma once

#include "common/ampsim/AmpSimToneStackCircuits.h"

#include <string>
#include <vector>

// Derives the engine data that has no published numbers from a circuit basis:
//  - tone-stack kinds without component values: a network of the kind's shape, seeded
//    with the circuit it is built on and fitted to the kind's response column, held
//    near the seed;
//  - stage curves: .dc sweeps of tube decks through the simulator bridge.
namespace ampsim::generator
{
struct FittedTone
{
    int kind;
    ToneCircuitValues values;
    double worstErrorDb;   // largest miss of the response column
};

// Every kind whose components are not given, in kFittedToneKinds order.
std::vector<FittedTone> fitToneStacks();
FittedTone fitToneStack(int kind);
std::string toneFittedText(const std::vector<FittedTone>& fits);

struct StageCurveBasis
{
    int curve;
    const char* device;   // device library model
    double supply, plateLoad, cathodeResistor;
    double gridFrom, gridTo;   // sweep of the grid against ground (V)
    bool rising;               // driver and power curves: output taken inverted
    const char* basis;         // what the curve stands for
    // The stage DC-coupled to a cathode follower whose cathode (this load to ground) is the
    // output; 0: the plate is the output.
    double followerLoad = 0.0;
    double gridStopper = 0.0;   // between the swept source and the grid
};

const std::vector<StageCurveBasis>& stageCurveBases();
// The measured curve of one basis as `knots` values over the curve's points; empty when
// the simulator gives no answer.
std::vector<double> measureStageCurve(const StageCurveBasis& b, int knots);
std::string stageCurveText(int knots, std::string* problems);
}   // namespace ampsim::generator
