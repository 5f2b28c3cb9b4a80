#pragma once

namespace penmark::host {

struct HandOverMessage;
class StartLock;

// The second half of the penmark executable, for the process that found no
// running penmark and holds `lock` (held until the process ends): creates
// the GUI application, listens for later processes, launches the
// application delegate with the main window, hands `message` to it and runs
// the event loop. Answers the exit code.
int ApplicationMain(char* programName, const HandOverMessage& message, StartLock& lock);

// The same, as the entry of the application module that the executable loads
// only once it knows it is the first process (name: ApplicationEntryName).
using ApplicationEntry = int (*)(char* programName, const HandOverMessage& message, StartLock& lock);
inline constexpr char ApplicationEntryName[] = "penmark_application_main";

} // namespace penmark::host
