#pragma once

#include "app/foundation/IAppLogger.h"

namespace penmark {

// The shared application object and holder of the application-wide state.
// (Grows into the full application object with the shell.)
class App
{
public:
    // The application's one logger; null until the host has created it.
    static IAppLogger* Logger();
    static void SetLogger(IAppLogger* logger);
};

} // namespace penmark
