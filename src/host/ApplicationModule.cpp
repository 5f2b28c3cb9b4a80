// The application module: all of penmark's GUI and application code, loaded
// by the penmark executable only when it becomes the running process.
#include "host/ApplicationMain.h"

#include <type_traits>

extern "C" __attribute__((visibility("default"))) int
penmark_application_main(char* programName, const penmark::host::HandOverMessage& message,
                         penmark::host::StartLock& lock)
{
    return penmark::host::ApplicationMain(programName, message, lock);
}

static_assert(std::is_same_v<decltype(&penmark_application_main), penmark::host::ApplicationEntry>);
