/*
 * Runs one bonus spin from start to prize. SlotMachine cuts the symbols out of the picture it has
 * just drawn, Spin swaps these blocks in the reel windows until three stop presses are counted,
 * and PrizeFor turns the final symbols into a SlotPrize. Reels and symbols are numbered from 1,
 * with index 0 unused or holding the blank block. The results reach the game through ChoiceLimit
 * and Score.
 */
#include "game/slot_machine.h"

#include <array>
#include <cstdint>
#include <vector>

#include "platform/sjis.h"
#include "program/program.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr int kPictureX = 199;
constexpr int kPictureY = 100;
// Reels are 34 dots apart: 32 for the symbol and 2 between neighbours.
constexpr std::array<int, 4> kReelX = {0, 220, 254, 288}; // reels 1 … 3
constexpr int kReelY = 120;
constexpr int kSymbolSize = 32;
constexpr int kReels = 3;
constexpr double kSpinStepSeconds = 0.2;
constexpr double kResultSeconds = 2;

using Block = std::vector<std::uint8_t>;

// SLOT.GRA as the picture buffer holds it: a stored block, drawn at the size its header gives
// (the shipped picture is 215 x 181 dots); empty when it is missing. A failed load is no error
// of the game.
Block LoadPicture(Program& program) {
    Block picture;
    // The flag is saved before the load and put back after it, so a missing picture shows only as
    // an empty block.
    const int errorFlag = program.shell.ErrorFlag;
    program.Trap([&] { picture = program.machine.Files().LoadMemoryImage("SLOT.GRA"); });
    program.shell.ErrorFlag = errorFlag;
    return picture;
}

Block StoreReelWindow(const GraphicsPlane& graphics, int reel) {
    const int x = kReelX[static_cast<std::size_t>(reel)];
    // Both corners belong to the block, hence the - 1: reel 1 covers dots 220 to 251.
    return graphics.StoreBlock(x, kReelY, x + kSymbolSize - 1, kReelY + kSymbolSize - 1);
}

void PutIntoReel(GraphicsPlane& graphics, int reel, const Block& block) {
    graphics.PutBlock(kReelX[static_cast<std::size_t>(reel)], kReelY, block);
}

void WriteInstructions(TextPlane& text) {
    PrintAt(text, 3, 32, 1, "ＤＸＶ　ＳＬＯＴ"_sj);
    PrintAt(text, 5, 20, 7, "【1 2 3】のｷｰを押してｽﾛｯﾄを止めて下さい"_sj);
}

void WaitForStart(Program& program) {
    TextPlane& text = program.machine.Text();
    PrintAt(text, 20, 28, 6, PressAnyKey());
    PrintAt(text, 21, 28, 6, "  スロットを回します "_sj);
    // InKey returns an empty string while no key is waiting, so this loop polls until one arrives;
    // the key itself is dropped and does not count as a stop press.
    while (program.machine.InKey().empty()) {
    }
    PrintAt(text, 20, 28, 6, std::string(22, ' '));
    PrintAt(text, 21, 28, 6, std::string(21, ' '));
}

void PlayKeyClick(Machine& machine) {
    for (const double hertz : {400.0, 500.0, 800.0, 1000.0}) {
        machine.Tone(hertz, 1);
    }
}

// The reels show pictures: the ear hears which reel stopped on which symbol.
void AnnounceStop(Machine& machine, int reel, int symbol) {
    machine.Narration().Say(std::to_string(reel) + "番 ストップ 絵柄"_sj + std::to_string(symbol));
}

// The reels turn until the third stop-key press; returns the symbol each reel shows.
std::array<int, 4> Spin(Program& program, const std::array<Block, 4>& blocks) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    std::array<int, 4> symbol = {0, 0, 1, 2}; // the first step shows 1, 2 and 3
    std::array<bool, 4> stopped{};
    int stopPresses = 0;
    for (;;) {
        const std::string key = machine.InKey();
        Delay(program, kSpinStepSeconds);
        for (int reel = 1; reel <= kReels; ++reel) {
            if (!stopped[static_cast<std::size_t>(reel)]) {
                PutIntoReel(graphics, reel, blocks[0]);
            }
        }
        // The stop is handled before the advance below, so the reel keeps the symbol that was on
        // the screen when the key was read. A press on a stopped reel still raises the count.
        if (key == "1" || key == "2" || key == "3") {
            stopped[static_cast<std::size_t>(key[0] - '0')] = true;
            ++stopPresses;
            AnnounceStop(machine, key[0] - '0', symbol[static_cast<std::size_t>(key[0] - '0')]);
        }
        for (int reel = 1; reel <= kReels; ++reel) {
            int& shown = symbol[static_cast<std::size_t>(reel)];
            if (!stopped[static_cast<std::size_t>(reel)]) {
                // Cycles 1, 2, 3 and back to 1; a start value of 0 becomes 1.
                shown = shown % kReels + 1;
            }
            PutIntoReel(graphics, reel, blocks[static_cast<std::size_t>(shown)]);
        }
        // Other keys click too, without counting. The return comes after the drawing, so the
        // symbols returned are those on the screen, even for a reel that was never stopped.
        if (!key.empty()) {
            PlayKeyClick(machine);
            if (stopPresses == kReels) {
                return symbol;
            }
        }
    }
}

void ShowPrize(Program& program, const SlotPrize& prize) {
    GraphicsPlane& graphics = program.machine.Graphics();
    TextPlane& text = program.machine.Text();
    graphics.BoxFill(220, 292, 404, 356, 15);
    graphics.BoxFill(216, 288, 400, 352, 0);
    graphics.Box(216, 288, 400, 352, 6);
    PrintAt(text, 20, 29, 6, prize.firstLine);
    PrintAt(text, 21, 29, 2, prize.secondLine);
}

} // namespace

// choiceLimit is a code and not a number of choices: 1 goes with three choices, 2 with four and 3
// with no limit. The tunes are string literals, so the string_view in the prize stays valid after
// the return.
SlotPrize PrizeFor(int reel1, int reel2, int reel3) {
    if (reel1 == reel2 && reel2 == reel3) {
        return {1, 5000, "次から三択になります"_sj, "  ボーナス　5000点  "_sj,
                "T150l16o3G>CEGGEG4.<g+>c+Fg+g+Fg+4b-4>c1"};
    }
    if (reel1 == reel2 || reel2 == reel3) {
        return {2, 2000, "次から四択になります"_sj, "  ボーナス　2000点  "_sj,
                "T200l8o3ceg>c<c+fg+>c+c4"};
    }
    return {3, 0, "　　残念でした　　　"_sj, "次回はうまく止めよう"_sj, "T200L8O3cdeddec4."};
}

void SlotMachine(Program& program) {
    Machine& machine = program.machine;
    GraphicsPlane& graphics = machine.Graphics();
    graphics.ResetWindow();
    std::array<Block, 4> blocks; // 0 the blank, 1 … 3 the symbols
    // Must be taken before the screen is cleared. It copies the caller's top left corner, which
    // the stage result screen has filled with colour 13, the same colour as the background here.
    blocks[0] = graphics.StoreBlock(0, 0, kSymbolSize - 1, kSymbolSize - 1);

    machine.Clear(ClearMode::TextAndGraphics);
    const Block picture = LoadPicture(program);
    graphics.BoxFill(0, 0, 639, 399, 13);
    if (!picture.empty()) {
        graphics.PutBlock(kPictureX, kPictureY, picture);
    }
    // The windows must be stored before any block is put into them. Without a picture they hold
    // the plain background, and all symbols look alike.
    for (int reel = 1; reel <= kReels; ++reel) {
        blocks[static_cast<std::size_t>(reel)] = StoreReelWindow(graphics, reel);
    }
    WriteInstructions(machine.Text());
    for (int reel = 1; reel <= kReels; ++reel) {
        PutIntoReel(graphics, reel, blocks[1]);
    }
    WaitForStart(program);

    const std::array<int, 4> symbol = Spin(program, blocks);
    const SlotPrize prize = PrizeFor(symbol[1], symbol[2], symbol[3]);
    // Written after every spin, so a spin without a prize also replaces an earlier limit, with 3.
    program.game.ChoiceLimit = prize.choiceLimit;
    ShowPrize(program, prize);
    machine.Narration().SayChangedRows();
    machine.PlayTune(prize.tune);
    program.players.Score += prize.bonus;
    Delay(program, kResultSeconds);
}

} // namespace dxv
