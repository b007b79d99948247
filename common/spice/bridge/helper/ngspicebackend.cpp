/*
 * Drives the ngspice shared library inside this process and packs its output into SimReply values.
 * The library reports through callbacks: onOutput gathers messages in errors and captured, and
 * onExit sets dead, which is never cleared. Each request takes callLock, tests dead before calling
 * the library, and load, run and listing test it again afterwards. A circuit is loaded first, then
 * run or listed, and endRun discards it.
 */
#include "common/spice/bridge/helper/ngspicebackend.h"
#include <ngspice/sharedspice.h>
#include <cstring>

NgspiceBackend& NgspiceBackend::instance()
{
    static NgspiceBackend backend;
    return backend;
}

NgspiceBackend::NgspiceBackend()
{
    // The last argument comes back as self in both callbacks, which is how the static functions
    // reach this object.
    ngSpice_Init(&NgspiceBackend::onOutput, nullptr,
                 &NgspiceBackend::onExit, nullptr, nullptr, nullptr, this);
    // Messages printed during start-up belong to no request.
    errors.clear();
}

// The library puts the stream name before the text, and 7 is the length of that prefix. Error
// output is kept at all times, standard output only while listing has capturing set.
int NgspiceBackend::onOutput(char* text, int, void* self)
{
    auto* b = static_cast<NgspiceBackend*>(self);
    if (text == nullptr)
        return 0;
    if (std::strncmp(text, "stderr ", 7) == 0)
        b->errors.emplace_back(text + 7);
    else if (b->capturing && std::strncmp(text, "stdout ", 7) == 0)
        b->captured.emplace_back(text + 7);
    return 0;
}

int NgspiceBackend::onExit(int, bool, bool, int, void* self)
{
    // Called for 'quit' and for errors the library cannot recover from; we never send
    // 'quit', so either way this simulator is finished.
    static_cast<NgspiceBackend*>(self)->dead = true;
    return 0;
}

// ngSpice_Command takes a writable char pointer, hence the copy. Failures reach the callers
// through errors and dead.
void NgspiceBackend::command(const std::string& text)
{
    std::string copy = text;
    ngSpice_Command(copy.data());
}

// "const" is ngspice's built-in plot of constants; if it is the current one, no analysis left a
// result, and the reply keeps no plot or vectors.
void NgspiceBackend::collectPlot(SimReply& reply)
{
    const char* cur = ngSpice_CurPlot();
    if (cur == nullptr || std::strcmp(cur, "const") == 0)
        return;
    reply.plot = cur;
    std::string plotName = cur;
    char** names = ngSpice_AllVecs(plotName.data());
    std::vector<std::string> list;
    for (int i = 0; names != nullptr && names[i] != nullptr; ++i)
        list.emplace_back(names[i]);
    // The library lists the newest vector first; hand them out in creation order.
    for (auto it = list.rbegin(); it != list.rend(); ++it)
    {
        // The plot name is part of the query, so the lookup does not depend on which plot is
        // current.
        const std::string full = plotName + "." + *it;
        std::string query = full;
        pvector_info info = ngGet_Vec_Info(query.data());
        if (info == nullptr)
            continue;
        // The values are copied because the library frees its vectors at the next "destroy all". A
        // real vector leaves im empty.
        SimVector v;
        v.name = *it;
        const int n = info->v_length > 0 ? info->v_length : 0;
        if (info->v_compdata != nullptr)
        {
            v.isComplex = true;
            for (int k = 0; k < n; ++k)
            {
                v.re.push_back(info->v_compdata[k].cx_real);
                v.im.push_back(info->v_compdata[k].cx_imag);
            }
        }
        else if (info->v_realdata != nullptr)
        {
            v.re.assign(info->v_realdata, info->v_realdata + n);
        }
        reply.vectors.push_back(std::move(v));
    }
}

SimReply NgspiceBackend::load(const std::vector<std::string>& cards)
{
    std::lock_guard<std::mutex> g(callLock);
    SimReply reply;
    if (dead) { reply.status = SimStatus::fatal; return reply; }
    errors.clear();
    // ngSpice_Circ wants writable strings and a null pointer as the end mark. copies must not
    // change once its pointers are in array.
    std::vector<std::string> copies = cards;
    std::vector<char*> array;
    for (auto& c : copies)
        array.push_back(c.data());
    array.push_back(nullptr);
    const int rc = ngSpice_Circ(array.data());
    reply.errors = errors;
    if (dead)
        reply.status = SimStatus::fatal;
    else
    {
        bool error = rc != 0;
        for (const auto& e : errors)
            if (e.find("rror") != std::string::npos)   // "Error", "error"
                error = true;
        reply.status = error ? SimStatus::failed : SimStatus::ok;
    }
    return reply;
}

SimReply NgspiceBackend::run(const std::vector<std::string>& commands)
{
    std::lock_guard<std::mutex> g(callLock);
    SimReply reply;
    if (dead) { reply.status = SimStatus::fatal; return reply; }
    // Removes the plots of earlier runs, so that collectPlot cannot pick up an old result. The
    // errors are cleared after it to keep its messages out of this reply.
    command("destroy all");
    errors.clear();
    for (const auto& c : commands)
    {
        command(c);
        if (dead)
            break;
    }
    reply.errors = errors;
    if (dead) { reply.status = SimStatus::fatal; return reply; }
    // ok says that the simulator survived the commands; what they complained about is in
    // reply.errors.
    reply.status = SimStatus::ok;
    collectPlot(reply);
    return reply;
}

SimReply NgspiceBackend::listing()
{
    std::lock_guard<std::mutex> g(callLock);
    SimReply reply;
    if (dead) { reply.status = SimStatus::fatal; return reply; }
    errors.clear();
    captured.clear();
    capturing = true;
    command("listing e");
    capturing = false;
    reply.errors = errors;
    reply.status = dead ? SimStatus::fatal : SimStatus::ok;
    // Lines read "<number> : <card>"; the first, the title, has no number.
    for (const auto& line : captured)
    {
        // "12 : r1 in out 10k" yields "r1 in out 10k". A title such as "amp : second stage" is
        // skipped because letters stand before the colon.
        const auto colon = line.find(" : ");
        if (colon == std::string::npos)
            continue;
        bool numbered = colon > 0;
        for (size_t i = 0; i < colon; ++i)
            if (line[i] != ' ' && (line[i] < '0' || line[i] > '9'))
                numbered = false;
        if (numbered)
            reply.lines.push_back(line.substr(colon + 3));
    }
    captured.clear();
    return reply;
}

// Frees the results first, then the circuit, and drops the messages of both commands.
void NgspiceBackend::endRun()
{
    std::lock_guard<std::mutex> g(callLock);
    if (dead)
        return;
    command("destroy all");
    command("remcirc");
    errors.clear();
}
