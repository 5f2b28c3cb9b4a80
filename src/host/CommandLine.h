#pragma once

#include "platform/core/Error.h"

#include <QString>
#include <QStringList>

namespace penmark::host {

// A command line that cannot be understood; the message names the fault.
class CommandLineError : public Error
{
public:
    using Error::Error;
};

// What `penmark [--source APP] [LINK]`, `penmark --push FILE`, `--help` and
// `--version` ask for.
struct CommandLine
{
    enum class Action { Run, ShowHelp, ShowVersion };

    Action action = Action::Run;
    // The link to open; empty when none was given.
    QString link;
    // Identifier of the application that passed the link (--source).
    QString sourceApplication;
    // Path of a JSON file holding a push payload (--push); empty when none.
    QString pushFile;

    // True when the process carries a link or a payload for the running app.
    bool HasHandOver() const { return !link.isEmpty() || !pushFile.isEmpty(); }

    // Parses the arguments after the program name. Options may be written
    // `--source APP` or `--source=APP`; `--` ends the options. Throws
    // CommandLineError for an unknown option, a missing value, a repeated
    // option, more than one link, a link holding a control character
    // (LinkCheck), or a link together with --push.
    static CommandLine Parse(const QStringList& arguments);

    // The text --help prints.
    static QString HelpText();
};

} // namespace penmark::host
