#pragma once

// A fuzz target is one file, fuzz/<name>.cpp, holding
//
//     PENMARK_FUZZ_TARGET(name)
//     {
//         ... hand `input` to the reader the application uses ...
//     }
//
// and one line in fuzz/Targets.cmake. The body is the target's entry: it
// gets each input as a QByteArray. A penmark::Error escaping it is the
// reader refusing the input, which is what a reader must do; anything else
// (another exception, a crash, a hang, memory without bound) is a finding.
//
// Built with PENMARK_FUZZ_LIBFUZZER the file becomes a libFuzzer program;
// otherwise the entry registers itself with Targets(), from which the replay
// test runs every seed and every kept finding.

#include "platform/core/Error.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace penmark::fuzz {

using Entry = void (*)(const QByteArray& input);

// Runs `entry` on one input. A penmark::Error ends the run normally; every
// other exception passes on.
void Run(Entry entry, const QByteArray& input);

// Runs `step` and takes a penmark::Error as its refusal, so that one input can
// go through several readers in turn.
template<class Step>
void Attempt(Step&& step)
{
    try {
        step();
    } catch (const Error&) {
    }
}

struct Target
{
    const char* name;
    Entry entry;
};

// Every target linked into this program (the replay test links them all).
const std::vector<Target>& Targets();

struct Registration
{
    Registration(const char* name, Entry entry);
};

} // namespace penmark::fuzz

#if defined(PENMARK_FUZZ_LIBFUZZER)
#define PENMARK_FUZZ_HOOK(name, entry)                                                    \
    extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)     \
    {                                                                                     \
        ::penmark::fuzz::Run(entry, QByteArray(reinterpret_cast<const char*>(data), qsizetype(size))); \
        return 0;                                                                         \
    }
#else
#define PENMARK_FUZZ_HOOK(name, entry) \
    static const ::penmark::fuzz::Registration penmarkFuzzRegistration_##name(#name, entry);
#endif

#define PENMARK_FUZZ_TARGET(name)                                \
    static void penmarkFuzzEntry_##name(const QByteArray& input); \
    PENMARK_FUZZ_HOOK(name, penmarkFuzzEntry_##name)              \
    static void penmarkFuzzEntry_##name(const QByteArray& input)
