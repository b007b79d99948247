#include "common/circuits/circuitRegistry.h"
#include "common/circuits/registration.h"
#include "common/filters/crossovers.h"
#include "common/filters/filterchains.h"
#include <iterator>
#include <utility>

namespace
{
enum class family
{
    chain,       // "One <o> order IIR filter." or "<o> order IIR filters (<n> in series)."
    crossover,   // "<o> order crossover splitter with <m> outputs."
    crossoverV2  // as crossover, newer version
};

struct filterType
{
    const char* typeName;
    family kind;
    int order;
    int count;   // filters of a chain, outputs of a crossover
    circuitCreateFunction createFloat;
    circuitCreateFunction createDouble;
};

template <template <typename, int> class C, int N>
constexpr filterType chain(const char* name, int order)
{
    return { name, family::chain, order, N, &createCircuitOf<C<float, N>>, &createCircuitOf<C<double, N>> };
}

template <int N, int Order>
constexpr filterType split(const char* name)
{
    return { name, family::crossover, Order, N + 1, &createCircuitOf<crossover<float, N, Order>>,
             &createCircuitOf<crossover<double, N, Order>> };
}

template <int N>
constexpr filterType splitV2(const char* name)
{
    return { name, family::crossoverV2, 2, N + 1, &createCircuitOf<crossover_v2<float, N>>,
             &createCircuitOf<crossover_v2<double, N>> };
}

// In registration order.
constexpr filterType filterTypes[] = {
    chain<s_filter_2nd, 1>("s_filter_2nd_1", 2),
    chain<s_filter_2nd, 2>("s_filter_2nd_2", 2),
    chain<s_filter_2nd, 4>("s_filter_2nd_4", 2),
    chain<s_filter_2nd, 6>("s_filter_2nd_6", 2),
    chain<s_filter_2nd, 8>("s_filter_2nd_8", 2),
    chain<s_filter_1st, 1>("s_filter_1st_1", 1),
    chain<s_filter_1st, 2>("s_filter_1st_2", 1),
    chain<s_filter_1st, 4>("s_filter_1st_4", 1),
    chain<s_filter_1st, 6>("s_filter_1st_6", 1),
    chain<s_filter_1st, 8>("s_filter_1st_8", 1),
    split<1, 1>("crossover_2"),
    split<2, 1>("crossover_3"),
    split<3, 1>("crossover_4"),
    split<4, 1>("crossover_5"),
    split<5, 1>("crossover_6"),
    split<6, 1>("crossover_7"),
    split<7, 1>("crossover_8"),
    split<1, 2>("crossover_2_2nd"),
    split<2, 2>("crossover_3_2nd"),
    split<3, 2>("crossover_4_2nd"),
    split<4, 2>("crossover_5_2nd"),
    split<5, 2>("crossover_6_2nd"),
    split<6, 2>("crossover_7_2nd"),
    split<7, 2>("crossover_8_2nd"),
    splitV2<1>("crossover_v2_2_2nd"),
    splitV2<2>("crossover_v2_3_2nd"),
    splitV2<3>("crossover_v2_4_2nd"),
    splitV2<4>("crossover_v2_5_2nd"),
    splitV2<5>("crossover_v2_6_2nd"),
    splitV2<6>("crossover_v2_7_2nd"),
    splitV2<7>("crossover_v2_8_2nd"),
};

template <std::size_t I>
void describeFilter(juce::String& keywords, juce::String& category, juce::String& description, juce::String& version)
{
    const auto& t = filterTypes[I];
    const juce::String order = t.order == 1 ? "1st" : "2nd";
    category = "IIR filters\nFilters";
    if (t.kind == family::chain)
    {
        keywords = "iir filter order";
        description = t.count == 1 ? "One " + order + " order IIR filter."
                                   : order + " order IIR filters (" + juce::String(t.count) + " in series).";
    }
    else
    {
        keywords = "iir filter order crossover split";
        description = order + " order crossover splitter with " + juce::String(t.count) + " outputs.";
    }
    version = t.kind == family::crossoverV2 ? "140903" : "140618";
}

template <std::size_t... I>
void addFilterTypes(circuitRegistry& registry, std::index_sequence<I...>)
{
    (registry.add(makeCircuitRegistration(filterTypes[I].typeName, filterTypes[I].createFloat,
                                          filterTypes[I].createDouble, &describeFilter<I>)),
     ...);
}
} // namespace

void registerIirFilterCircuits(circuitRegistry& registry)
{
    addFilterTypes(registry, std::make_index_sequence<std::size(filterTypes)>());
}
