/*
 * Builds the fixed list of model descriptors: which bindings a model publishes, whether it has the
 * spring reverb, and its channel levels. A private helper fills one descriptor per row, and the
 * first call of registeredDescriptors creates the list that later calls share. Each model id
 * occurs once and the rows are not sorted by id, so a search has to compare ids and cannot index
 * by them.
 */
#include "common/amps/moldaven/MoldavenAmp.h"

namespace moldaven
{
namespace
{
// Each row passes all four levels, with 1 in the places that have no level of their own: model 44
// gives 4.1, 4.33, 1, 1.
AmpModelDescriptor make(int id, bool reverb, double l0, double l1, double l2, double l3, std::vector<std::int32_t> ids)
{
    AmpModelDescriptor d;
    d.modelId = id;
    // The list arrives by value and is moved in, which saves a second copy; ids must not be read
    // after this.
    d.parameterIds = std::move(ids);
    d.hasSpringReverb = reverb;
    d.channelLevels[0] = l0;
    d.channelLevels[1] = l1;
    d.channelLevels[2] = l2;
    d.channelLevels[3] = l3;
    // The struct starts this flag as false, so a descriptor filled without this helper has to set
    // it to match these rows.
    d.fixedChannelLevels = true;
    return d;
}
}   // namespace

// The local static is initialised once, on the first call, and C++ makes that initialisation
// thread-safe. The reverb flag goes with the ids 22, 23 and 24: rows with true list all three and
// rows with false list none, so change them together. The single-channel rows must stay in step
// with their amplifier: model 10 repeats the third level of model 11, 6.1, and its ids except 21.
const std::vector<AmpModelDescriptor>& registeredDescriptors()
{
    // clang-format off
    static const std::vector<AmpModelDescriptor> list = {
        make(30, false, 4.43, 1, 1, 1, { 4, 2, 3, 6, 7, 8, 17, 14, 15, 16, 18, 11, 20 }),
        make(11, false, 5.0, 5.0, 6.1, 1, { 4, 5, 2, 6, 7, 8, 21, 20 }),
        make(16, false, 1.45, 1, 1, 1, { 4, 26, 2, 3, 32, 6, 7, 8, 11, 21, 10, 20 }),
        make(17, false, 6.0, 1, 1, 1, { 4, 26, 2, 3, 32, 6, 7, 8, 11, 21, 10, 20 }),
        make(18, false, 3.0, 1, 1, 1, { 4, 26, 2, 3, 32, 6, 7, 8, 11, 21, 10, 20 }),
        make(26, false, 12.86, 1, 1, 1, { 4, 2, 3, 6, 7, 8, 11, 17, 14, 15, 16, 18, 20 }),
        make(29, false, 6.9, 1, 1, 1, { 4, 2, 3, 6, 7, 8, 11, 17, 14, 15, 16, 18, 20 }),
        make(0, false, 4.0, 1, 1, 1, { 4, 5, 6, 20 }),
        make(33, false, 2.6, 1, 1, 1, { 4, 6, 20 }),
        make(1, false, 3.4, 1, 1, 1, { 4, 5, 2, 6, 7, 8, 20 }),
        make(2, true, 5.2, 1, 1, 1, { 4, 6, 8, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(3, true, 6.8, 1, 1, 1, { 4, 6, 8, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(4, true, 7.75, 1, 1, 1, { 4, 6, 7, 8, 11, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(5, true, 4.3, 1, 1, 1, { 4, 6, 7, 8, 11, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(6, false, 6.8, 1, 1, 1, { 4, 6, 8, 17, 14, 15, 16, 18, 20 }),
        make(34, true, 5.3, 1, 1, 1, { 4, 6, 8, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(35, true, 9.05, 1, 1, 1, { 4, 6, 8, 17, 14, 15, 16, 18, 22, 23, 24, 20 }),
        make(9, true, 10.25, 1, 1, 1, { 4, 6, 7, 8, 14, 15, 17, 16, 18, 22, 23, 24, 11, 20 }),
        make(28, true, 36.0, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 14, 15, 17, 16, 18, 22, 23, 24, 11, 20 }),
        make(7, false, 3.7, 1, 1, 1, { 4, 5, 2, 6, 7, 8, 20 }),
        make(8, false, 4.9, 1, 1, 1, { 4, 5, 6, 2, 8, 14, 15, 17, 16, 18, 20 }),
        make(31, false, 20.0, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 14, 15, 17, 16, 18, 11, 20 }),
        make(36, false, 6.5, 1, 1, 1, { 4, 6, 8, 20 }),
        make(13, false, 4.1, 1, 1, 1, { 4, 5, 3, 6, 7, 8, 9, 11, 20 }),
        make(32, false, 15.0, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 14, 15, 17, 16, 18, 11, 20 }),
        make(15, true, 4.9, 4.48, 1, 1, { 4, 5, 3, 2, 6, 7, 8, 22, 23, 24, 11, 20, 21 }),
        make(19, false, 5.93, 6.82, 5.2, 1, { 4, 3, 2, 6, 7, 8, 20, 21 }),
        make(21, false, 6.88, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 20 }),
        make(22, false, 6.2, 8.6, 15.0, 1, { 4, 5, 3, 2, 6, 7, 8, 11, 20, 21 }),
        make(41, false, 8.55, 10.5, 8.5, 1, { 4, 3, 2, 6, 7, 8, 10, 11, 25, 31, 34, 37, 40, 43, 49, 52, 26, 32, 35,
                                             38, 41, 44, 50, 53, 20, 21 }),
        make(44, false, 4.1, 4.33, 1, 1, { 4, 3, 6, 7, 8, 20, 21 }),
        make(46, false, 8.0, 6.6, 5.7, 5.9, { 4, 5, 3, 2, 6, 7, 8, 10, 11, 13, 12, 25, 28, 31, 34, 37, 40, 43, 49, 52,
                                              58, 55, 26, 29, 32, 35, 38, 41, 44, 50, 53, 59, 56, 27, 30, 33, 36, 39,
                                              42, 45, 51, 54, 60, 57, 20, 21 }),
        make(39, false, 7.85, 7.4, 6.35, 1, { 4, 3, 2, 6, 7, 8, 21, 20 }),
        make(25, false, 6.98, 5.92, 1, 1, { 4, 3, 2, 6, 7, 8, 14, 15, 17, 16, 18, 11, 21, 20 }),
        // The single channels of three multi-channel amplifiers, each with the list of its
        // amplifier less the channel switch and the level its amplifier gives that channel.
        make(10, false, 6.1, 1, 1, 1, { 4, 5, 2, 6, 7, 8, 20 }),
        make(12, false, 5.0, 1, 1, 1, { 4, 5, 2, 6, 7, 8, 20 }),
        make(14, false, 7.4, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 20 }),
        make(37, false, 6.35, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 20 }),
        make(27, false, 5.92, 1, 1, 1, { 4, 3, 2, 6, 7, 8, 14, 15, 17, 16, 18, 11, 20 }),
    };
    // clang-format on
    return list;
}
}   // namespace moldaven
