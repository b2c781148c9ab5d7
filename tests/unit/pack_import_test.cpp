#include <gtest/gtest.h>

#include <archive.h>
#include <archive_entry.h>
#include <locale.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/temp_folder.h"
#include "pack/pack_import.h"
#include "platform/sjis.h"

namespace dxv {
namespace {

namespace fs = std::filesystem;
using pack::ImportError;
using pack::ImportLimits;
using pack::ImportPack;
using pack::ImportResult;

const std::string kQuestion = "*Q\r\nA\r\nB\r\n*\r\n";
const std::string kPacks = DXV_TEST_SOURCE_DIR "/packs";

// One entry of a ZIP archive made for a test: a file, or with a `link`, a symbolic link.
struct ZipEntry {
    ZipEntry(std::string entryName, std::string entryBytes, std::string linkTarget = "")
        : name(std::move(entryName)), bytes(std::move(entryBytes)), link(std::move(linkTarget)) {}
    std::string name;
    std::string bytes;
    std::string link;
};

// Writes a ZIP archive. Names are UTF-8; with `shiftJis` they are stored in Shift-JIS without
// the archive's UTF-8 mark, as the old archivers did, else in UTF-8 with the mark.
void WriteZip(const std::string& path, const std::vector<ZipEntry>& entries, bool shiftJis) {
    locale_t utf8 = newlocale(LC_CTYPE_MASK, "C.UTF-8", nullptr);
    locale_t previous = uselocale(utf8);
    archive* zip = archive_write_new();
    archive_write_set_format_zip(zip);
    archive_write_set_format_option(zip, "zip", "hdrcharset", shiftJis ? "CP932" : "UTF-8");
    ASSERT_EQ(archive_write_open_filename(zip, path.c_str()), ARCHIVE_OK);
    for (const ZipEntry& e : entries) {
        archive_entry* header = archive_entry_new();
        archive_entry_set_pathname(header, e.name.c_str());
        archive_entry_set_perm(header, 0644);
        if (!e.link.empty()) {
            archive_entry_set_filetype(header, AE_IFLNK);
            archive_entry_set_symlink(header, e.link.c_str());
        } else {
            archive_entry_set_filetype(header, AE_IFREG);
            archive_entry_set_size(header, static_cast<la_int64_t>(e.bytes.size()));
        }
        archive_write_header(zip, header);
        if (e.link.empty()) {
            archive_write_data(zip, e.bytes.data(), e.bytes.size());
        }
        archive_entry_free(header);
    }
    archive_write_free(zip);
    uselocale(previous);
    freelocale(utf8);
}

// A game folder with the bundled kind of QUIZ.INI (one data directory), beside a pack.
class PackImportTest : public ::testing::Test {
protected:
    PackImportTest() {
        temp.Write("game/QUIZ.INI", QuizIni("A:\\DATA\\;", ""));
        temp.MakeFolder("game/DATA");
    }

    static std::string QuizIni(const std::string& line1, const std::string& line2) {
        using namespace literals;
        return "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = "_sj + sjis::FromUtf8(line1) + "\r\n" +
               "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#2       = "_sj + sjis::FromUtf8(line2) + "\r\n" +
               "MAG VIEWER            = MAGVIEW;\r\n1\r\n1\r\n1\r\n100\r\n1\r\n1\r\n1\r\n";
    }
    std::string Line(int number) const {
        const std::string text = sjis::ToUtf8(temp.Read("game/QUIZ.INI"));
        std::size_t start = 0;
        for (int i = 1; i < number; ++i) {
            start = text.find("\r\n", start) + 2;
        }
        return text.substr(start, text.find("\r\n", start) - start);
    }
    ImportResult Import(const std::string& pack, const ImportLimits& limits = {}) {
        return ImportPack(pack, temp / "game", limits);
    }
    // Everything under the test's folder, so a write outside the game's new folder shows.
    std::vector<std::string> Tree() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(temp.Path())) {
            names.push_back(fs::path(entry.path()).lexically_relative(temp.Path()).string());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    test::TempFolder temp;
};

// An LHA pack of the old machines: Shift-JIS names inside a folder of its own, stored and
// lh5-compressed members. The folder around it is dropped, the names become UTF-8 host names,
// the bytes stay, and QUIZ.INI names the new folder after the one it had.
TEST_F(PackImportTest, LhaPackBecomesADataFolder) {
    const ImportResult result = Import(kPacks + "/YAMA.LZH");
    EXPECT_EQ(result.folder, "YAMA");
    EXPECT_EQ(result.questionFiles, std::vector<std::string>{"山.DAT"});
    EXPECT_EQ(result.pictures, std::vector<std::string>{"FUJI.MAG"});
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_NE(result.skipped[0].find("説明.TXT"), std::string::npos);
    EXPECT_EQ(temp.Names("game/YAMA"), (std::vector<std::string>{"FUJI.MAG", "山.DAT"}));
    std::ifstream bundled(DXV_TEST_SOURCE_DIR "/../data/DATA/FUJI.MAG", std::ios::binary);
    EXPECT_EQ(temp.Read("game/YAMA/FUJI.MAG"),
              std::string(std::istreambuf_iterator<char>(bundled), {}));
    EXPECT_TRUE(temp.Read("game/YAMA/山.DAT").starts_with(sjis::FromUtf8("/この山")));
    EXPECT_EQ(Line(1), "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = A:\\DATA\\;A:\\YAMA\\;");
    EXPECT_EQ(Line(3), "MAG VIEWER            = MAGVIEW;");
}

// ZIP packs with either kind of name, and a folder, give the same files; a taken name gets
// a DOS-style tail, and the second import takes the next slot.
TEST_F(PackImportTest, ZipAndFolderPacksAndTakenNames) {
    const std::vector<ZipEntry> entries = {{"動物/どうぶつ.DAT", kQuestion},
                                           {"動物/PIC/犬.MAG", "MAKI02  dog"},
                                           {"動物/BGM.MML", "T120 CDE"}};
    WriteZip(temp / "動物クイズ集.zip", entries, true);
    WriteZip(temp / "utf8.zip", entries, false);
    temp.Write("folder/どうぶつ.DAT", kQuestion);
    temp.Write("folder/PIC/犬.MAG", "MAKI02  dog");

    const ImportResult first = Import(temp / "動物クイズ集.zip");
    EXPECT_EQ(first.folder, "動物クイ"); // eight bytes of Shift-JIS
    EXPECT_EQ(first.questionFiles, std::vector<std::string>{"どうぶつ.DAT"});
    EXPECT_EQ(first.pictures, std::vector<std::string>{"PIC/犬.MAG"});
    EXPECT_EQ(first.extras, std::vector<std::string>{"BGM.MML"});
    EXPECT_EQ(temp.Read("game/動物クイ/PIC/犬.MAG"), "MAKI02  dog");
    EXPECT_FALSE(temp.Has("game/MUSIC")); // the pack's piece is offered, never put in place

    EXPECT_EQ(Import(temp / "utf8.zip").folder, "UTF8");
    EXPECT_EQ(temp.Read("game/UTF8/どうぶつ.DAT"), kQuestion);
    temp.MakeFolder("game/folder");
    EXPECT_EQ(Import(temp / "folder").folder, "FOLDER~1");
    EXPECT_EQ(temp.Read("game/FOLDER~1/PIC/犬.MAG"), "MAKI02  dog");
    EXPECT_EQ(Line(1),
              "ﾃﾞｰﾀ･ﾃﾞｨﾚｸﾄﾘ#1       = A:\\DATA\\;A:\\動物クイ\\;A:\\UTF8\\;A:\\FOLDER~1\\;");
}

// Names that climb out, absolute names, drives and links write nothing outside the new folder:
// the climbing, the links and a second spelling of a name are skipped, the others kept inside;
// a file under a folder that was a link lands in a real folder of the import's own.
TEST_F(PackImportTest, HostileNamesStayInsideTheNewFolder) {
    WriteZip(temp / "evil.zip",
             {{"Q.DAT", kQuestion},
              {"../OUT.DAT", kQuestion},
              {"SUB/../../UP.DAT", kQuestion},
              {"/tmp/ABS.DAT", kQuestion},
              {"C:\\DOS\\DRIVE.DAT", kQuestion},
              {"LINK.DAT", "", "/etc/passwd"},
              {"PIC", "", "/tmp"},
              {"PIC/IN.MAG", "MAKI02"},
              {"q.dat", kQuestion}},
             false);
    const std::vector<std::string> before = Tree();
    const ImportResult result = Import(temp / "evil.zip");
    EXPECT_EQ(result.questionFiles,
              (std::vector<std::string>{"Q.DAT", "tmp/ABS.DAT", "DOS/DRIVE.DAT"}));
    EXPECT_EQ(result.pictures, std::vector<std::string>{"PIC/IN.MAG"});
    EXPECT_EQ(result.skipped.size(), 5u);
    std::vector<std::string> added;
    for (const std::string& name : Tree()) {
        if (std::find(before.begin(), before.end(), name) == before.end()) {
            added.push_back(name);
        }
    }
    EXPECT_EQ(added,
              (std::vector<std::string>{"game/EVIL", "game/EVIL/DOS", "game/EVIL/DOS/DRIVE.DAT",
                                        "game/EVIL/PIC", "game/EVIL/PIC/IN.MAG", "game/EVIL/Q.DAT",
                                        "game/EVIL/tmp", "game/EVIL/tmp/ABS.DAT"}));
}

// A pack that cannot come in leaves the game folder exactly as it was: past a bound (a bomb
// of zeros, too many files), without a question file, or with QUIZ.INI's slots all taken.
TEST_F(PackImportTest, RefusedPacksLeaveNothing) {
    const std::string zeros(3 << 20, '\0');
    WriteZip(temp / "bomb.zip", {{"A.DAT", kQuestion}, {"B.MAG", zeros}}, false);
    WriteZip(temp / "many.zip", {{"A.DAT", kQuestion}, {"B.DAT", kQuestion}, {"C.DAT", kQuestion}},
             false);
    WriteZip(temp / "nodat.zip", {{"A.MAG", "MAKI02"}, {"README.TXT", "hello"}}, false);
    temp.Write("notapack.lzh", "this is no archive");
    const std::string ini = temp.Read("game/QUIZ.INI");
    const std::vector<std::string> before = Tree();

    ImportLimits small;
    small.fileBytes = 1 << 20;
    EXPECT_THROW(Import(temp / "bomb.zip", small), ImportError);
    small = {};
    small.totalBytes = 1 << 20;
    EXPECT_THROW(Import(temp / "bomb.zip", small), ImportError);
    small = {};
    small.files = 2;
    EXPECT_THROW(Import(temp / "many.zip", small), ImportError);
    EXPECT_THROW(Import(temp / "nodat.zip"), ImportError);
    EXPECT_THROW(Import(temp / "notapack.lzh"), ImportError);
    EXPECT_THROW(Import(temp / "missing.zip"), ImportError);

    temp.Write("game/QUIZ.INI", QuizIni("A:\\1\\;A:\\2\\;A:\\3\\;A:\\4\\;A:\\5\\;",
                                        "A:\\6\\;A:\\7\\;A:\\8\\;A:\\9\\;A:\\10\\;"));
    const std::string full = temp.Read("game/QUIZ.INI");
    EXPECT_THROW(Import(temp / "many.zip"), ImportError);
    EXPECT_EQ(temp.Read("game/QUIZ.INI"), full);
    temp.Write("game/QUIZ.INI", ini);
    EXPECT_EQ(Tree(), before);
}

} // namespace
} // namespace dxv
