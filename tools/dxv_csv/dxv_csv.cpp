// dxv-csv IN OUT: a question file (.DAT) to a UTF-8 CSV for spreadsheets, or a CSV (UTF-8 or
// Shift-JIS) back to a question file, by the names' extensions. Both ways the question file is
// checked as dxv-check checks it, and nothing is written when an error is found; a picture not
// yet beside the file is only a warning. The question file written is Shift-JIS with CR LF line
// ends, so one in that form turned into a CSV and back comes out byte for byte as it was.
// Exit status: 0 written, 1 an error was found, 2 a file could not be read or written.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "i18n/messages.h"
#include "options/command_line.h"
#include "quiz/quiz_check.h"
#include "quiz/quiz_csv.h"
#include "quiz/quiz_file.h"
#include "quiz/quiz_io.h"

namespace {

using namespace dxv::quiz;
namespace fs = std::filesystem;
using dxv::i18n::Format;
using dxv::i18n::Tr;

std::string_view Usage() {
    return Tr("usage: dxv-csv QUIZ.DAT QUIZ.csv   a question file to a CSV for spreadsheets\n"
              "       dxv-csv QUIZ.csv QUIZ.DAT   a CSV (UTF-8 or Shift-JIS) back to a question "
              "file\n");
}

// The file a CSV is turned into or from: its pictures may be put beside it later.
Location ConvertedLocation(const std::string& path) {
    Location location = LocationOf(path);
    location.picturesMayFollow = true;
    return location;
}

std::string Extension(const std::string& path) {
    std::string ext = fs::path(path).extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return ext;
}

int Write(const std::string& path, const std::string& bytes) {
    if (!WriteBytes(path, bytes)) {
        std::cerr << Format(Tr("%1: cannot be written"), {path}) << '\n';
        return kCannotRead;
    }
    return kOk;
}

// The lines a CSV must give back: the settings line and the question lines up to the "*".
std::vector<std::string> LoadedLines(const File& file) {
    const auto& lines = file.table.lines;
    return {lines.begin() + (file.table.hasSettingsLine ? 0 : 1), lines.end()};
}

int DatToCsv(const std::string& in, const std::string& out, const std::string& bytes) {
    const File file = ReadFile(bytes);
    const std::vector<Finding> findings = CheckFile(file, ConvertedLocation(in));
    for (const Finding& finding : findings) {
        std::cout << FormatFinding(in, finding) << '\n';
    }
    if (HasError(findings)) {
        return kFoundError;
    }
    const std::string csv = ToCsv(file);
    const std::vector<std::string> back = FromCsv(csv).lines;
    const std::vector<std::string> loaded = LoadedLines(file);
    const auto differ = std::mismatch(loaded.begin(), loaded.end(), back.begin(), back.end());
    if (differ.first != loaded.end() || differ.second != back.end()) {
        const int index =
            static_cast<int>(differ.first - loaded.begin()) + (file.table.hasSettingsLine ? 0 : 1);
        std::cout << FormatFinding(in, {file.table.FileLine(index), Severity::Error,
                                        Tr("a CSV cannot give this line back as it stands "
                                           "(an empty last answer or hint, or a character "
                                           "with two Shift-JIS codes)")})
                  << '\n';
        return kFoundError;
    }
    return Write(out, csv);
}

int CsvToDat(const std::string& in, const std::string& out, const std::string& bytes) {
    const CsvLines csv = FromCsv(bytes);
    for (const std::string& error : csv.errors) {
        std::cout << in << ":" << error.substr(0, error.find(':')) << ": " << Tr("error") << ":"
                  << error.substr(error.find(':') + 1) << '\n';
    }
    if (!csv.errors.empty()) {
        return kFoundError;
    }
    const std::string dat = JoinLines(csv.lines);
    const std::vector<Finding> findings = CheckFile(ReadFile(dat), ConvertedLocation(out));
    for (Finding finding : findings) {
        // A finding of the written file is shown at the CSV row its line comes from.
        if (finding.line >= 1 && finding.line <= static_cast<int>(csv.rows.size())) {
            finding.line = csv.rows[static_cast<std::size_t>(finding.line - 1)];
        }
        std::cout << FormatFinding(in, finding) << '\n';
    }
    if (HasError(findings)) {
        return kFoundError;
    }
    return Write(out, dat);
}

} // namespace

int main(int argc, char** argv) {
    using dxv::tools::CommandLine;
    dxv::i18n::StartMessages();
    const CommandLine line = dxv::tools::ParseCommandLine({argv + 1, argv + argc}, {});
    if (line.outcome != CommandLine::Outcome::Run) {
        return dxv::tools::AnswerUsage(line, "dxv-csv", Usage());
    }
    if (line.operands.size() != 2) {
        return dxv::tools::RefuseUsage("dxv-csv", Tr("give two file names"), Usage());
    }
    const std::string& in = line.operands[0];
    const std::string& out = line.operands[1];
    const bool toCsv = Extension(in) == ".DAT" && Extension(out) == ".CSV";
    const bool toDat = Extension(in) == ".CSV" && Extension(out) == ".DAT";
    if (!toCsv && !toDat) {
        return dxv::tools::RefuseUsage("dxv-csv",
                                       Tr("give a .DAT and a .csv name, in either order"), Usage());
    }
    const auto bytes = ReadBytes(in);
    if (!bytes) {
        std::cerr << Format(Tr("%1: cannot be read"), {in}) << '\n';
        return kCannotRead;
    }
    return toCsv ? DatToCsv(in, out, *bytes) : CsvToDat(in, out, *bytes);
}
