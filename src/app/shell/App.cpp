#include "app/shell/App.h"

namespace penmark {

namespace {
IAppLogger* s_logger = nullptr;
}

IAppLogger* App::Logger()
{
    return s_logger;
}

void App::SetLogger(IAppLogger* logger)
{
    s_logger = logger;
}

} // namespace penmark
