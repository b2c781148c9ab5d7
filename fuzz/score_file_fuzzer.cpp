// QUIZ.SCR read at start-up, a score recorded and the file saved; the saved file read again
// gives the same tables.
#include <string>

#include "fuzz_support.h"
#include "headless_program.h"
#include "platform/error.h"
#include "players/score_file.h"

namespace {

// A row whose field holds a comma (the reader gives such fields for runs of commas) has no
// form in the file: it is written as it stands and read back otherwise.
bool Writable(const dxv::RankingRow& row) {
    return (row.Name + row.ScoreText + row.Date).find(',') == std::string::npos;
}

bool SameTables(const dxv::PlayerTables& a, const dxv::PlayerTables& b) {
    for (std::size_t i = 1; i <= 5; ++i) {
        const dxv::RankingRow& x = a.Ranking[i];
        const dxv::RankingRow& y = b.Ranking[i];
        if ((Writable(x) && (x.Name != y.Name || x.ScoreText != y.ScoreText || x.Date != y.Date)) ||
            a.PlayerSlots[i] != b.PlayerSlots[i]) {
            return false;
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const dxv::fuzz::MemoryFolder folder;
    folder.Write("run/QUIZ.SCR", dxv::fuzz::AsText(data + 1, size - 1));
    dxv::PlayerTables saved;
    {
        // Keys for the report of a file that cannot be read and for a failed save.
        dxv::test::HeadlessProgram run(folder / "run", "key SPACE\nkey SPACE\n");
        dxv::Program& program = run.GetProgram();
        try {
            dxv::LoadScoreFile(program);
            program.players.PlayerName = "Fuzz";
            program.players.Score = data[0] * 40;
            dxv::RecordScore(program);
            dxv::SaveScoreFile(program);
        } catch (const dxv::ProgramEnd&) {
            return 0;
        }
        if (program.shell.ErrorFlag != 0) {
            return 0;
        }
        saved = program.players;
    }
    dxv::test::HeadlessProgram run(folder / "run", "key SPACE\n");
    dxv::Program& program = run.GetProgram();
    try {
        dxv::LoadScoreFile(program);
    } catch (const dxv::ProgramEnd&) {
        dxv::fuzz::Fail("the saved QUIZ.SCR asked for a key as it was read");
    }
    if (program.scoreFile.KeepUnreadableFile || !SameTables(saved, program.players)) {
        dxv::fuzz::Fail("the saved QUIZ.SCR does not read back as the tables it was saved from");
    }
    return 0;
}
