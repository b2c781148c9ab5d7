// dxv-import PACK GAME-FOLDER
//
// Brings a quiz pack (an .lzh/.lha or .zip archive, or a folder) into a game folder: its
// question files and pictures into a new data folder that QUIZ.INI then names. The pack's own
// SLOT.GRA and music pieces stay in that folder; when someone is at the terminal, they are
// offered in place of the game folder's, whose files are then kept as NAME.bak. dxv-play runs
// it for --import.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

#include "i18n/messages.h"
#include "options/command_line.h"
#include "pack/pack_import.h"

namespace {

namespace fs = std::filesystem;
using dxv::i18n::Format;
using dxv::i18n::Tr;
using dxv::i18n::TrCount;

const char* Usage() {
    return Tr("usage: dxv-import PACK GAME-FOLDER\n"
              "Imports a quiz pack (.lzh, .lha, .zip or a folder) into the game folder as a new "
              "data folder.\n");
}

bool AskYes(const std::string& question) {
    std::cout << question << " [y/N] " << std::flush;
    std::string answer;
    return std::getline(std::cin, answer) && (answer == "y" || answer == "Y" || answer == "yes");
}

// Where the game folder keeps the file a pack's extra stands for: music pieces in MUSIC/.
fs::path PlaceInGameFolder(const std::string& extra) {
    const fs::path name = fs::path(extra).filename();
    return name.extension() == ".MML" || name.extension() == ".mml" ? "MUSIC" / name : name;
}

// Puts the pack's copy of `extra` in the game folder's place, the old file kept as NAME.bak.
void UseExtra(const fs::path& gameFolder, const fs::path& packFolder, const std::string& extra) {
    const fs::path mine = gameFolder / PlaceInGameFolder(extra);
    const fs::path theirs = packFolder / extra;
    std::error_code error;
    fs::create_directories(mine.parent_path(), error);
    const fs::path incoming = mine.string() + ".new";
    fs::copy_file(theirs, incoming, fs::copy_options::overwrite_existing, error);
    if (!error && fs::exists(mine)) {
        fs::rename(mine, mine.string() + ".bak", error);
    }
    if (!error) {
        fs::rename(incoming, mine, error);
    }
    if (error) {
        fs::remove(incoming, error);
        std::cerr << "dxv-import: "
                  << Format(Tr("cannot put the pack's %1 in place; yours stays"), {extra}) << "\n";
    }
}

} // namespace

int main(int argc, char** argv) {
    dxv::i18n::StartMessages();
    using dxv::tools::CommandLine;
    const CommandLine line = dxv::tools::ParseCommandLine({argv + 1, argv + argc}, {});
    if (line.outcome != CommandLine::Outcome::Run) {
        return dxv::tools::AnswerUsage(line, "dxv-import", Usage());
    }
    if (line.operands.size() != 2) {
        return dxv::tools::RefuseUsage("dxv-import", Tr("give a pack and a game folder"), Usage());
    }
    const fs::path gameFolder = line.operands[1];
    dxv::pack::ImportResult result;
    try {
        result = dxv::pack::ImportPack(line.operands[0], gameFolder);
    } catch (const dxv::pack::ImportError& error) {
        std::cerr << "dxv-import: " << Format(Tr("%1; nothing was imported"), {error.what()})
                  << "\n";
        return 1;
    }
    for (const std::string& skipped : result.skipped) {
        std::cerr << "dxv-import: " << Format(Tr("skipped %1"), {skipped}) << "\n";
    }
    const std::size_t questions = result.questionFiles.size();
    const std::size_t pictures = result.pictures.size();
    std::cout << Format(Tr("Imported %1 and %2 into %3; the game lists it among its data "
                           "directories."),
                        {Format(TrCount("%1 question file", "%1 question files", questions),
                                {std::to_string(questions)}),
                         Format(TrCount("%1 picture", "%1 pictures", pictures),
                                {std::to_string(pictures)}),
                         (gameFolder / result.folder).string()})
              << "\n";
    const fs::path packFolder = gameFolder / result.folder;
    const bool someoneThere = isatty(STDIN_FILENO) && isatty(STDOUT_FILENO);
    for (const std::string& extra : result.extras) {
        if (someoneThere &&
            AskYes(Format(Tr("The pack has its own %1. Use it instead of yours (%2)?"),
                          {extra, PlaceInGameFolder(extra).string()}))) {
            UseExtra(gameFolder, packFolder, extra);
        } else {
            std::cout << Format(Tr("The pack's own %1 is kept in %2; yours is unchanged."),
                                {extra, (packFolder / extra).string()})
                      << "\n";
        }
    }
    return 0;
}
