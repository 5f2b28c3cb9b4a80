#pragma once

#include "app/foundation/RequestDefinition.h"

#include <QString>

#include <memory>

namespace penmark {

class HeaderHttpClient;
class RequestHolder;

// What one processing run of the root page works on. Runs may overlap (a
// new link arrives while a run waits for a server): each keeps its own
// request text, holder, definition and request endpoint client, so that an
// older run never sends its calls to a newer run's endpoint or reads the
// newer request. The shared values (the page's Holder, the current request,
// the application's request endpoint client) follow the latest run.
struct RequestRun
{
    // Increases with every run the page starts; the latest run has the
    // highest.
    quint64 Serial = 0;
    QString RequestText;
    std::shared_ptr<RequestHolder> Holder;
    RequestDefinition Definition;
    // Null until the run passed its checks.
    std::shared_ptr<HeaderHttpClient> Client;
};

// How a run ended, for what it leaves switched on.
enum class RunEnd
{
    // Nothing follows: the page's and the application's busy switches go off.
    Finished,
    // Another page became the main page: the page's own switch goes off (it
    // would cover the page when it comes back), the application's is left to
    // the next page.
    HandedOver,
    // The run started a new run, which owns both switches.
    Restarted,
};

} // namespace penmark
