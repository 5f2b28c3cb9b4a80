/*
 * Keeps the program's list of fuzz targets and runs an entry on one input, letting only
 * penmark::Error end quietly.
 */
#include "fuzz/FuzzTarget.h"

namespace penmark::fuzz {

namespace {

std::vector<Target>& registered()
{
    // Created on first use, so registrations made during static initialization in other files find
    // it ready whatever their order.
    static std::vector<Target> targets;
    return targets;
}

} // namespace

void Run(Entry entry, const QByteArray& input)
{
    Attempt([&] { entry(input); });
}

const std::vector<Target>& Targets()
{
    return registered();
}

Registration::Registration(const char* name, Entry entry)
{
    registered().push_back({name, entry});
}

} // namespace penmark::fuzz
