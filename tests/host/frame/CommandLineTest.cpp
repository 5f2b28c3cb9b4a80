/*
 * Checks how the program's arguments become an action with its values, or an error with a readable
 * message. Two tables drive the two parameterized tests: one lists argument lists that parse and
 * compares all four result fields, the other lists those that must throw CommandLineError and
 * looks for a fragment of its text. A new rule of the parser needs just a new row in the matching
 * table, as the test bodies hold no case of their own.
 */
#include "host/CommandLine.h"

#include <gtest/gtest.h>

#include <optional>

using penmark::host::CommandLine;
using penmark::host::CommandLineError;

namespace {

struct ParseCase
{
    // Becomes the suffix of the test's name, so it must be unique in its table and use only
    // letters, digits and underscores.
    const char* name;
    QStringList arguments;
    CommandLine::Action action;
    // An empty QString in a row means that the value must be absent. QString's comparison treats
    // null and empty as equal, so the test does not tell them apart.
    QString link;
    QString source;
    QString pushFile;
};

class CommandLineParse : public testing::TestWithParam<ParseCase>
{
};

TEST_P(CommandLineParse, YieldsActionAndValues)
{
    const ParseCase& c = GetParam();
    const CommandLine parsed = CommandLine::Parse(c.arguments);
    EXPECT_EQ(parsed.action, c.action);
    EXPECT_EQ(parsed.link, c.link);
    EXPECT_EQ(parsed.sourceApplication, c.source);
    EXPECT_EQ(parsed.pushFile, c.pushFile);
}

using A = CommandLine::Action;
// Rows with both a link and a source come in either order and in both spellings, "--source value"
// and "--source=value", and must give the same fields. For {"-v", "-h"} the result is ShowHelp,
// although the version option comes first.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineParse,
    testing::Values(
        ParseCase{"nothing", {}, A::Run, {}, {}, {}},
        ParseCase{"link", {"penmark:abc"}, A::Run, "penmark:abc", {}, {}},
        ParseCase{"source_then_link", {"--source", "com.example.app", "penmark:x"}, A::Run, "penmark:x", "com.example.app", {}},
        ParseCase{"link_then_source_with_equals", {"penmark:x", "--source=com.example.app"}, A::Run, "penmark:x", "com.example.app", {}},
        ParseCase{"push", {"--push", "/tmp/p.json"}, A::Run, {}, {}, "/tmp/p.json"},
        ParseCase{"push_with_equals", {"--push=p.json"}, A::Run, {}, {}, "p.json"},
        ParseCase{"scheme_in_capitals", {"PENMARK:abc"}, A::Run, "PENMARK:abc", {}, {}},
        ParseCase{"help", {"--help"}, A::ShowHelp, {}, {}, {}},
        ParseCase{"short_help_wins_over_version", {"-v", "-h"}, A::ShowHelp, {}, {}, {}},
        ParseCase{"version", {"--version"}, A::ShowVersion, {}, {}, {}}),
    [](const testing::TestParamInfo<ParseCase>& info) { return std::string(info.param.name); });

struct ErrorCase
{
    const char* name;
    QStringList arguments;
    // A fragment is enough, so the wording around it can change without breaking the row.
    const char* messagePart;
};

class CommandLineReject : public testing::TestWithParam<ErrorCase>
{
};

TEST_P(CommandLineReject, ThrowsClearError)
{
    const ErrorCase& c = GetParam();
    try {
        CommandLine::Parse(c.arguments);
        // Reached only when Parse returns normally. FAIL records the failure and returns without
        // throwing, so the handler below does not see it; an exception of another type escapes and
        // fails the test too.
        FAIL() << "no error";
    } catch (const CommandLineError& error) {
        EXPECT_TRUE(error.Message().contains(QLatin1String(c.messagePart))) << error.what();
    }
}

// Several rows fix what counts as a value: "--source=" is as bad as no value at all, and after
// "--" the text "-odd" is taken as a link, so the complaint is about its scheme and not about an
// unknown option.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineReject,
    testing::Values(
        ErrorCase{"unknown_option", {"--frobnicate"}, "Unknown option: --frobnicate"},
        ErrorCase{"source_without_value", {"penmark:x", "--source"}, "--source needs a value"},
        ErrorCase{"source_with_empty_value", {"--source=", "penmark:x"}, "--source needs a value"},
        ErrorCase{"push_without_value", {"--push"}, "--push needs a value"},
        ErrorCase{"source_without_link", {"--source", "com.example.app"}, "give the link too"},
        ErrorCase{"two_links", {"penmark:a", "penmark:b"}, "Only one link"},
        ErrorCase{"link_with_a_line_feed", {"penmark:a\npenmark:b"}, "control character"},
        ErrorCase{"link_with_an_escape", {"--source", "com.example.app", "penmark:a\x1b[2J"}, "control character"},
        // Links that carry no request of ours: nothing would open them.
        ErrorCase{"link_of_another_scheme", {"https://example.com/penmark:abc"}, "not a Penmark link"},
        ErrorCase{"scheme_alone", {"penmark:"}, "not a Penmark link"},
        ErrorCase{"no_scheme", {"abc"}, "not a Penmark link"},
        ErrorCase{"dash_link_after_double_dash", {"--", "-odd"}, "not a Penmark link"},
        ErrorCase{"link_and_push", {"penmark:a", "--push", "p.json"}, "either a link or --push"},
        ErrorCase{"push_twice", {"--push", "a.json", "--push", "b.json"}, "only once"}),
    [](const testing::TestParamInfo<ErrorCase>& info) { return std::string(info.param.name); });

} // namespace
