/*
 * Steps FindFile through a wildcard search, with the caller holding the buffer and the state that
 * link one call to the next. State 0 starts a search, a match raises it, and the call that finds
 * nothing more resets it.
 */
#include "gen/find_file.h"

#include <gtest/gtest.h>

#include "../support/headless_program.h"
#include "../support/temp_folder.h"

namespace dxv {
namespace {

TEST(FindFileTest, WalksTheMatchesAndStartsAgainFromStateZero) {
    test::TempFolder folder;
    folder.Write("DATA/B.DAT", "");
    folder.Write("DATA/A.DAT", "");
    folder.Write("DATA/NOTE.TXT", "");
    folder.MakeFolder("DATA/SUB.DAT");
    test::HeadlessProgram run(folder.Path(), "");
    Program& program = run.GetProgram();

    FindBuffer buffer;
    int state = 0;
    int found = -1;
    // The second pass reuses the variables untouched, so it succeeds only if the exhausted search
    // really left state at 0. NOTE.TXT never appears, but the folder SUB.DAT does, as the third
    // match with state 3.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(FindFile(program, "DATA\\*.DAT", found, buffer, state), "A.DAT");
        EXPECT_EQ(found, attribute::kArchive);
        EXPECT_EQ(state, 1);
        EXPECT_EQ(FindFile(program, "DATA\\*.DAT", found, buffer, state), "B.DAT");
        EXPECT_EQ(FindFile(program, "DATA\\*.DAT", found, buffer, state), "SUB.DAT");
        EXPECT_EQ(found, attribute::kDirectory);
        EXPECT_EQ(state, 3);
        EXPECT_EQ(FindFile(program, "DATA\\*.DAT", found, buffer, state), "");
        EXPECT_EQ(state, 0);
        EXPECT_EQ(found, 0);
    }
    EXPECT_EQ(FindFile(program, "NOSUCH\\*.DAT", found, buffer, state), "");
}

} // namespace
} // namespace dxv
