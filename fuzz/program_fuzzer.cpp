// The whole program, headless in this process, on QUIZ.INI, QUIZ.SCR, a question file,
// SLOT.GRA and a picture cut from the input at each separator line, with a short key script that plays
// a game through the slot machine and quits from the menu. It ends with status 0.
#include <stdlib.h>

#include <string>
#include <vector>

#include "fuzz_support.h"
#include "headless_program.h"

namespace {

std::string Repeat(const std::string& line, int times) {
    std::string lines;
    for (int i = 0; i < times; ++i) {
        lines += line;
    }
    return lines;
}

// Select a player, play the first file of the first folder, answer, spin, quit the game and
// then the program.
const std::string kScript = "key RETURN\nkey DOWN\nkey RETURN\nkey RETURN\n"
                            "key RETURN\nkey RETURN\nkey RETURN\nkey SPACE\n" +
                            Repeat("text 1\n", 10) + "wait 4.5\n" + Repeat("text 2\n", 10) +
                            "wait 4.5\nkey SPACE\ntext 1\ntext 2\ntext 3\nwait 6\n"
                            "key ESC\ntext y\nkey ESC\n" +
                            Repeat("key DOWN\n", 7) + "key RETURN\n";

constexpr char kSeparator[] = "\n--DXV-FILE--\n";
const char* const kFiles[] = {"QUIZ.INI", "QUIZ.SCR", "DATA/Q.DAT", "SLOT.GRA", "DATA/P.MAG"};

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // A QUIZ.INI may name any program as the picture viewer: none is found.
    ::setenv("PATH", "/nonexistent", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const dxv::fuzz::MemoryFolder folder;
    const std::vector<std::string_view> parts =
        dxv::fuzz::SplitInput(dxv::fuzz::AsText(data, size), kSeparator, std::size(kFiles));
    for (std::size_t i = 0; i < std::size(kFiles); ++i) {
        folder.Write(std::string("run/") + kFiles[i], parts[i]);
    }
    dxv::test::HeadlessProgram program(folder / "run", kScript);
    if (program.Run() != 0) {
        dxv::fuzz::Fail("the program did not end with status 0");
    }
    return 0;
}
