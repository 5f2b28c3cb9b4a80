/*
 * Turns the argument list into a CommandLine value or throws CommandLineError with a message for
 * the user. Parse walks the arguments once, sorting each into link, option or end-of-options mark,
 * and the two helpers deal with options that take a value. Faults of a single argument are thrown
 * inside the loop; combinations are judged after it, when all parts are known. HelpText fills the
 * link scheme into its text, so help and parser name the same one.
 */
#include "host/CommandLine.h"

#include "deployment/HostTexts.h"
#include "host/LinkCheck.h"

#include <optional>

namespace penmark::host {

namespace {

const QString sourceOption = QStringLiteral("--source");
const QString pushOption = QStringLiteral("--push");

// Takes the value of an option written as `--name VALUE` or `--name=VALUE`.
// Returns nullopt when `argument` is not this option.
std::optional<QString> optionValue(const QString& name, const QStringList& arguments, qsizetype& index)
{
    // Given `--source=APP`, the name has 8 characters, so mid(9) yields `APP`. The equals sign is
    // part of the test, so `--sourceX` does not match and ends as an unknown option.
    const QString& argument = arguments.at(index);
    if (argument.startsWith(name + QLatin1Char('='))) {
        const QString value = argument.mid(name.size() + 1);
        if (value.isEmpty())
            throw CommandLineError(QStringLiteral("%1 needs a value.").arg(name));
        return value;
    }
    if (argument != name)
        return std::nullopt;
    if (index + 1 >= arguments.size() || arguments.at(index + 1).isEmpty())
        throw CommandLineError(QStringLiteral("%1 needs a value.").arg(name));
    // Moves the caller's loop index onto the value; without this the loop would read the value
    // again as a link.
    ++index;
    return arguments.at(index);
}

// A non-empty target marks the option as already given. This works because optionValue throws on
// an empty value and never returns one.
void assignOnce(QString& target, const QString& value, const QString& name)
{
    if (!target.isEmpty())
        throw CommandLineError(QStringLiteral("%1 may be given only once.").arg(name));
    target = value;
}

} // namespace

CommandLine CommandLine::Parse(const QStringList& arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments.at(i);
        // A lone `-` is taken as a link, and after `--` so is every argument, even one that starts
        // with a dash.
        const bool isOption = !optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1;
        if (!isOption) {
            if (argument.isEmpty())
                throw CommandLineError(QStringLiteral("The link is empty."));
            if (!result.link.isEmpty())
                throw CommandLineError(QStringLiteral("Only one link may be given."));
            if (LinkCheck::HoldsControlCharacter(argument))
                throw CommandLineError(QStringLiteral("The link holds a control character; no link of Penmark does."));
            // Penmark would drop such a link without a word: say so here.
            if (LinkCheck::RequestTextOf(argument).isEmpty())
                throw CommandLineError(
                    QStringLiteral("The link is not a Penmark link: it must start with %1: and carry a request.")
                        .arg(deployment::LinkScheme));
            result.link = argument;
            continue;
        }
        if (argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (argument == QLatin1String("--help") || argument == QLatin1String("-h")) {
            result.action = Action::ShowHelp;
        } else if (argument == QLatin1String("--version") || argument == QLatin1String("-v")) {
            // Help wins over version in either order: `--help --version` and `--version --help`
            // both show the help.
            if (result.action != Action::ShowHelp)
                result.action = Action::ShowVersion;
        } else if (const auto source = optionValue(sourceOption, arguments, i)) {
            assignOnce(result.sourceApplication, *source, sourceOption);
        } else if (const auto push = optionValue(pushOption, arguments, i)) {
            assignOnce(result.pushFile, *push, pushOption);
        } else {
            throw CommandLineError(QStringLiteral("Unknown option: %1").arg(argument));
        }
    }
    // Help and version skip the combination checks below, but a bad argument has already thrown in
    // the loop, so `--help --bogus` is still an error.
    if (result.action != Action::Run)
        return result;
    if (!result.link.isEmpty() && !result.pushFile.isEmpty())
        throw CommandLineError(QStringLiteral("Give either a link or --push, not both."));
    // Also refuses `--source APP --push FILE`, since no link is set there.
    if (!result.sourceApplication.isEmpty() && result.link.isEmpty())
        throw CommandLineError(QStringLiteral("--source names the application that passed a link; give the link too."));
    return result;
}

QString CommandLine::HelpText()
{
    return QStringLiteral(
               "Usage: penmark [--source APP] [LINK]\n"
               "       penmark --push FILE\n"
               "\n"
               "Starts Penmark, or hands the link or push payload to the Penmark that\n"
               "is already running for this user and exits.\n"
               "\n"
               "  LINK           a signing-request link (%1:...) to open\n"
               "  --source APP   identifier of the application that passed the link;\n"
               "                 Penmark returns to it when the signing run ends\n"
               "  --push FILE    hand the push payload in FILE (a JSON object) to Penmark\n"
               "  -h, --help     show this text and exit\n"
               "  -v, --version  show the version and exit\n"
               "\n"
               "The data folder is PENMARK_DATA_DIR when set, otherwise the user's\n"
               "application-data folder.\n")
        .arg(deployment::LinkScheme);
}

} // namespace penmark::host
