/*
 * Splits a tool's words into options and operands and answers the command lines that are not to be
 * run. ParseCommandLine never prints or exits: it records an outcome, which a tool checks before
 * it uses the options, handing anything but Run to AnswerUsage. RefuseUsage serves both that path
 * and a tool's own complaints, so wrong use ends in the same status either way.
 */
#include "options/command_line.h"

#include <algorithm>
#include <cstdio>

#include "i18n/messages.h"

namespace dxv::tools {

namespace {

using i18n::Format;
using i18n::Tr;

constexpr int kWrongUse = 2;

// Names are compared whole, dashes included, so a spec has to spell "--out" and not "out".
const OptionSpec* FindOption(std::span<const OptionSpec> known, std::string_view name) {
    const auto option = std::find_if(known.begin(), known.end(),
                                     [name](const OptionSpec& s) { return s.name == name; });
    return option == known.end() ? nullptr : &*option;
}

void PrintUsage(std::FILE* to, std::string_view usage) {
    // A string_view need not end in a null byte, hence the explicit length.
    std::fprintf(to, "%.*s", static_cast<int>(usage.size()), usage.data());
    if (!usage.ends_with('\n')) {
        std::fputc('\n', to);
    }
}

} // namespace

bool IsHelpWord(std::string_view word) {
    return word == "--help" || word == "-h";
}

bool CommandLine::Has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [name](const auto& option) { return option.first == name; });
}

std::string CommandLine::Value(std::string_view name) const {
    // Searched from the back, so "--out=a --out=b" gives "b".
    const auto last = std::find_if(options.rbegin(), options.rend(),
                                   [name](const auto& option) { return option.first == name; });
    return last == options.rend() ? std::string() : last->second;
}

CommandLine ParseCommandLine(std::span<char* const> args, std::span<const OptionSpec> known) {
    CommandLine line;
    // Keeps the first error alone, and none once help was asked for, since the outcome is then no
    // longer Run.
    auto wrong = [&line](std::string error) {
        if (line.outcome == CommandLine::Outcome::Run) {
            line.outcome = CommandLine::Outcome::Wrong;
            line.error = std::move(error);
        }
    };
    bool optionsEnded = false;
    // Starts at the first word, so `args` must come without the program's name, which would become
    // an operand.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view word = args[i];
        if (optionsEnded || word == "-" || !word.starts_with('-')) {
            line.operands.emplace_back(word);
            continue;
        }
        if (word == "--") {
            optionsEnded = true;
            continue;
        }
        if (IsHelpWord(word)) {
            // Asked for anywhere, the usage wins over whatever else is wrong.
            line.outcome = CommandLine::Outcome::Help;
            line.error.clear();
            continue;
        }
        // Only long names split at "=", and at the first one: "--out=a=b" is "--out" with "a=b",
        // while "-o=a" is looked up whole.
        const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string_view::npos;
        const std::string_view name = word.substr(0, equals);
        const OptionSpec* option = FindOption(known, name);
        if (option == nullptr) {
            wrong(Format(Tr("unknown option %1"), {name}));
        } else if (!option->takesValue) {
            if (equals != std::string_view::npos) {
                wrong(Format(Tr("%1 takes no value"), {name}));
            }
            line.options.emplace_back(name, std::string());
        } else if (equals != std::string_view::npos) {
            line.options.emplace_back(name, std::string(word.substr(equals + 1)));
        } else if (i + 1 < args.size()) {
            // Steps over the value, so it is not read again as an option or operand, even if it
            // starts with "-".
            line.options.emplace_back(name, std::string(args[++i]));
        } else {
            wrong(Format(Tr("%1 needs a value"), {name}));
        }
    }
    return line;
}

int AnswerHelp(std::string_view usage) {
    PrintUsage(stdout, usage);
    return 0;
}

int AnswerUsage(const CommandLine& line, std::string_view tool, std::string_view usage) {
    return line.outcome == CommandLine::Outcome::Help ? AnswerHelp(usage)
                                                      : RefuseUsage(tool, line.error, usage);
}

int RefuseUsage(std::string_view tool, std::string_view message, std::string_view usage) {
    std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(tool.size()), tool.data(),
                 static_cast<int>(message.size()), message.data());
    PrintUsage(stderr, usage);
    return kWrongUse;
}

} // namespace dxv::tools
