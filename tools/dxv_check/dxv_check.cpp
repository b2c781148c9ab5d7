// dxv-check FILE…: reads question files as the game does and lists what the game would reject,
// cut or show wrongly, one "FILE:LINE: error|warning|note: text" line each, in UTF-8.
// dxv-check --add-spellings -o OUT FILE: writes FILE to OUT with the spellings the notes name
// added after each typed answer's own, likeliest first, up to the third.
// Exit status: 0 nothing wrong, 1 an error was found, 2 a file could not be read or written
// or the command line is wrong.

#include <algorithm>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/messages.h"
#include "options/command_line.h"
#include "quiz/quiz_check.h"
#include "quiz/quiz_file.h"
#include "quiz/quiz_io.h"
#include "quiz/spellings.h"

namespace {

using namespace dxv::quiz;
using dxv::i18n::Format;
using dxv::i18n::Tr;

constexpr std::size_t kSlotSpellings = 3;

std::string_view Usage() {
    return Tr("usage: dxv-check FILE...\n"
              "       dxv-check --add-spellings -o OUT FILE\n"
              "Lists what the game would reject, cut or show wrongly in each question file; with\n"
              "--add-spellings, writes FILE to OUT with the spellings a player is likely to type\n"
              "added.\n"
              "Exit status: 0 nothing wrong, 1 an error was found, 2 a file could not be read or\n"
              "written or the command line is wrong.\n");
}
constexpr dxv::tools::OptionSpec kOptions[] = {{"--add-spellings"}, {"-o", true}};

// Checks one file; returns its exit status.
int CheckOne(const std::string& path, File& file) {
    const auto bytes = ReadBytes(path);
    if (!bytes) {
        std::cerr << Format(Tr("%1: cannot be read"), {path}) << '\n';
        return kCannotRead;
    }
    file = ReadFile(*bytes);
    const std::vector<Finding> findings = CheckFile(file, LocationOf(path));
    for (const Finding& finding : findings) {
        std::cout << FormatFinding(path, finding) << '\n';
    }
    return HasError(findings) ? kFoundError : kOk;
}

// The file's lines with the missing spellings of each typed answer after its own answers.
std::vector<std::string> WithSpellings(const File& file) {
    std::map<int, std::vector<std::string>> added; // after file line -> new lines
    for (const Block& block : file.blocks) {
        if (!block.Typed() || block.answers.empty()) {
            continue;
        }
        std::vector<std::string> answers;
        for (const Line& answer : block.answers) {
            answers.push_back(answer.text);
        }
        std::vector<std::string> missing = MissingSpellings(answers);
        const std::size_t room =
            answers.size() < kSlotSpellings ? kSlotSpellings - answers.size() : 0;
        missing.resize(std::min(missing.size(), room));
        added[block.answers.back().number] = std::move(missing);
    }
    std::vector<std::string> lines;
    for (std::size_t i = 0; i < file.text.lines.size(); ++i) {
        lines.push_back(file.text.lines[i]);
        const auto extra = added.find(static_cast<int>(i) + 1);
        if (extra != added.end()) {
            lines.insert(lines.end(), extra->second.begin(), extra->second.end());
        }
    }
    return lines;
}

int AddSpellings(const std::string& in, const std::string& out) {
    File file;
    const int status = CheckOne(in, file);
    if (status != kOk) {
        std::cerr << Format(Tr("%1: not written: fix the errors first"), {in}) << '\n';
        return status;
    }
    if (!WriteBytes(out, JoinLines(WithSpellings(file)))) {
        std::cerr << Format(Tr("%1: cannot be written"), {out}) << '\n';
        return kCannotRead;
    }
    return kOk;
}

} // namespace

int main(int argc, char** argv) {
    using dxv::tools::CommandLine;
    dxv::i18n::StartMessages();
    const CommandLine line = dxv::tools::ParseCommandLine({argv + 1, argv + argc}, kOptions);
    if (line.outcome != CommandLine::Outcome::Run) {
        return dxv::tools::AnswerUsage(line, "dxv-check", Usage());
    }
    if (line.Has("--add-spellings")) {
        if (!line.Has("-o") || line.operands.size() != 1) {
            return dxv::tools::RefuseUsage(
                "dxv-check", Tr("--add-spellings takes -o OUT and one FILE"), Usage());
        }
        return AddSpellings(line.operands[0], line.Value("-o"));
    }
    if (line.Has("-o")) {
        return dxv::tools::RefuseUsage("dxv-check", Tr("-o goes with --add-spellings"), Usage());
    }
    if (line.operands.empty()) {
        return dxv::tools::RefuseUsage("dxv-check", Tr("no file given"), Usage());
    }
    int status = kOk;
    for (const std::string& path : line.operands) {
        File file;
        status = std::max(status, CheckOne(path, file));
    }
    return status;
}
