#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dxv::tools {

// The options a tool takes: "--name" or "-n", with or without a value.
struct OptionSpec {
    std::string_view name;
    bool takesValue = false;
};

// A tool's command line read the way command-line tools read theirs: "--help" or "-h"
// anywhere asks for the usage; an option's value is the next word, or follows "=" after a long
// name; "--" ends the options, so the words after it are operands even when they start with
// "-"; a lone "-" is an operand. A word that starts with "-" and names no option, or an option
// given without its value, is wrong use.
struct CommandLine {
    enum class Outcome { Run, Help, Wrong };
    Outcome outcome = Outcome::Run;
    std::string error; // what was wrong, when the outcome is Wrong
    std::vector<std::pair<std::string, std::string>> options; // in the order given
    std::vector<std::string> operands;

    bool Has(std::string_view name) const;
    // The value the option was last given; empty when it was not given.
    std::string Value(std::string_view name) const;
};

CommandLine ParseCommandLine(std::span<char* const> args, std::span<const OptionSpec> known);

// The usage on standard output, for "--help"; returns status 0.
int AnswerHelp(std::string_view usage);
// Answers a command line that is not to be run: the usage on standard output and status 0 for
// "--help", else "TOOL: ERROR" and the usage on standard error and status 2.
int AnswerUsage(const CommandLine& line, std::string_view tool, std::string_view usage);
// Refuses a command line that is wrong for the tool's own reasons (too few files, say): the
// message and the usage on standard error; returns status 2.
int RefuseUsage(std::string_view tool, std::string_view message, std::string_view usage);

// Whether `word` asks for the usage.
bool IsHelpWord(std::string_view word);

} // namespace dxv::tools
