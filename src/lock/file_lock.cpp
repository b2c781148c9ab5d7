#include "lock/file_lock.h"

#include <filesystem>
#include <vector>

#include "platform/files/scoped_file.h"
#include "platform/files/text_reader.h"
#include "platform/sjis.h"
#include "platform/text/basic_format.h"
#include "program/program.h"
#include "program/program_end.h"

namespace dxv {

using namespace literals;

namespace {

// Counts every wrong password, the first included: misses 1 and 2 ask again, and miss 3 ends the
// program.
constexpr int kMaxMisses = 3;

void ThreeBeeps(Machine& machine) {
    for (int i = 0; i < 3; ++i) {
        machine.Beep();
    }
}

void PrintLines(TextPlane& text, std::initializer_list<std::string> lines) {
    for (const std::string& line : lines) {
        text.Print(line, true);
    }
}

// The banner both modes open with: a title, then the instructions in yellow after three beeps.
void ShowBanner(Machine& machine, const std::string& title, const std::string& passwordHint) {
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    text.SetColour(7);
    PrintLines(text, {title, ""});
    text.SetColour(6);
    ThreeBeeps(machine);
    PrintLines(text, {"ﾌｧｲﾙ名は拡張子まで入力して下さい"_sj, passwordHint, ""});
    text.SetColour(7);
}

void ShowWorking(Machine& machine, const std::string& what) {
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    text.Print(what, true);
    text.SetColour(23);
    text.Print("しばらくお待ち下さい"_sj, true);
}

// Unlock relies on this not returning: otherwise a matching password would run on into the code
// that counts a miss.
[[noreturn]] void Complete(Machine& machine) {
    TextPlane& text = machine.Text();
    machine.Clear(ClearMode::Plain);
    text.SetColour(6);
    ThreeBeeps(machine);
    text.Print("Completed !!!", true);
    text.SetColour(7);
    EndProgram();
}

// A name that names no file at all (an empty one) is left to the open that fails on it.
bool SameFile(const DosPaths& paths, std::string_view a, std::string_view b) {
    std::filesystem::path hostA;
    std::filesystem::path hostB;
    try {
        hostA = paths.ToHost(a);
        hostB = paths.ToHost(b);
    } catch (const BasicError&) {
        return false;
    }
    std::error_code error;
    // When both files exist, equivalent recognises one file behind two spellings or links. A
    // target that is still to be created cannot be compared that way, so the normalised paths
    // decide.
    if (std::filesystem::exists(hostA, error) && std::filesystem::exists(hostB, error)) {
        return std::filesystem::equivalent(hostA, hostB, error);
    }
    return hostA.lexically_normal() == hostB.lexically_normal();
}

std::vector<std::string> ReadItems(DosFiles& files, std::string_view name) {
    ScopedFile in(files, name, FileMode::Input);
    std::vector<std::string> items;
    while (!files.AtEnd(in.Number())) {
        items.push_back(files.ReadItem(in.Number()));
    }
    in.Close();
    return items;
}

// The items of an unscrambled text, read as from a file opened for input.
std::vector<std::string> ItemsOf(std::string text) {
    TextReader reader(std::move(text));
    std::vector<std::string> items;
    while (!reader.AtEnd()) {
        items.push_back(reader.ReadItem());
    }
    return items;
}

// Unlock reads the password back as the first item of the locked text, so a password that
// does not come back as one item unchanged could never open its own file.
bool ReadsBackAsOneItem(std::string_view password) {
    return password.find_first_of(",\"") == std::string_view::npos && !password.starts_with(' ') &&
           !password.ends_with(' ');
}

void WriteWhole(DosFiles& files, std::string_view name, std::string_view bytes) {
    ScopedFile out(files, name, FileMode::Output);
    files.Write(out.Number(), bytes);
    out.Close();
}

std::string ReadWhole(DosFiles& files, std::string_view name) {
    // Scrambled bytes can take values that mean something in a text file: "@" (0x40) XOR 0x5A is
    // 0x1A, the DOS end-of-file mark. The file is therefore read as raw bytes by its length, not
    // item by item.
    ScopedFile in(files, name, FileMode::Random);
    std::string bytes = files.ReadBytes(in.Number(), 1, files.Length(in.Number()));
    in.Close();
    return bytes;
}

void Lock(Program& program) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    DosFiles& files = machine.Files();
    ShowBanner(machine, "ﾊﾟｽﾜｰﾄﾞ付きでﾌｧｲﾙを変換します"_sj,
               "ﾊﾟｽﾜｰﾄﾞは半角ｱﾙﾌｧﾍﾞｯﾄ１５文字以内で入力して下さい"_sj);
    const std::string source = machine.LineInput("元ファイル名は ？  "_sj);
    std::string target = machine.LineInput("新ファイル名は ？  "_sj);
    // Writing the locked copy over its own source would destroy the only plain copy.
    while (SameFile(machine.Paths(), source, target)) {
        text.SetColour(6);
        text.Print("元ファイルと同じ名前は使えません"_sj, true);
        text.SetColour(7);
        target = machine.LineInput("新ファイル名は ？  "_sj);
    }
    std::string password = machine.LineInput("PassWord ？  "_sj, {.masked = true});
    while (!ReadsBackAsOneItem(password)) {
        text.SetColour(6);
        text.Print("ﾊﾟｽﾜｰﾄﾞに , と \" と前後の空白は使えません"_sj, true);
        text.SetColour(7);
        password = machine.LineInput("PassWord ？  "_sj, {.masked = true});
    }

    // The source is read to its end before the target is opened for output, so a source that fails
    // to read leaves the target untouched.
    const std::vector<std::string> items = ReadItems(files, source);
    // The password has to be the first line, because Unlock takes the first item as the password.
    // With password ABC, a source line "A,B" gives ABC, A and B on three lines. The closing CR LF
    // is also what DetectScrambleMask looks for.
    std::string plain = password + "\r\n";
    for (const std::string& item : items) {
        plain += item + "\r\n";
    }
    ShowWorking(machine, "ﾌｧｲﾙをﾛｯｸします"_sj);
    WriteWhole(files, target, Scramble(plain, kScrambleMask));
    Complete(machine);
}

void Unlock(Program& program) {
    Machine& machine = program.machine;
    TextPlane& text = machine.Text();
    DosFiles& files = machine.Files();
    ShowBanner(machine, "ﾛｯｸを解除します"_sj, "ﾊﾟｽﾜｰﾄﾞは慎重に入力して下さい"_sj);
    const std::string locked = machine.LineInput("ファイル名は"_sj, {.questionMark = true});
    std::string typed = machine.LineInput("PassWord ", {.questionMark = true, .masked = true});
    if (!files.Exists(locked)) {
        throw BasicError(err::kFileNotFound);
    }
    ShowWorking(machine, "ﾌｧｲﾙを復元します"_sj);
    // The unscrambled text holds the password: it stays in memory, never on disk.
    const std::string scrambled = ReadWhole(files, locked);
    const std::uint8_t mask = DetectScrambleMask(scrambled);
    // A text that ends in a plain CR LF was never scrambled: it is no locked file, and
    // "unlocking" it would rewrite it without its first line.
    if (mask == 0) {
        throw BasicError(err::kInputPastEnd);
    }
    const std::vector<std::string> items = ItemsOf(Scramble(scrambled, mask));
    if (items.empty()) {
        throw BasicError(err::kInputPastEnd);
    }
    const std::string stored = items.front();

    for (int misses = 0;;) {
        if (typed == stored) {
            std::string restored;
            for (std::size_t i = 1; i < items.size(); ++i) {
                restored += items[i] + "\r\n";
            }
            WriteWhole(files, locked, restored);
            Complete(machine);
        }
        machine.Clear(ClearMode::Plain);
        ++misses;
        text.SetColour(22);
        ThreeBeeps(machine);
        text.Print("Missed!!!   " + NumberText(misses) + " 回"_sj, true);
        text.SetColour(7);
        text.Print("", true);
        if (misses >= kMaxMisses) {
            break;
        }
        typed = machine.LineInput("PassWord ", {.questionMark = true, .masked = true});
    }
    machine.Clear(ClearMode::Plain);
    text.SetColour(22);
    PrintLines(text, {"でたらめはいけません!!!"_sj, ""});
    ThreeBeeps(machine);
    text.SetColour(7);
    EndProgram(kFailedRunStatus);
}

} // namespace

std::uint8_t DetectScrambleMask(std::string_view locked) {
    if (locked.size() >= 2) {
        // The last byte should be LF XOR mask, so XOR with LF gives the mask, and the byte before
        // it must then decode to CR. With mask 0x5A the file ends in 57 50: 50 XOR 0A is 5A, and
        // 57 XOR 5A is 0D.
        const auto mask = static_cast<std::uint8_t>(locked.back() ^ '\n');
        if (static_cast<std::uint8_t>(locked[locked.size() - 2] ^ mask) == '\r') {
            return mask;
        }
    }
    return kScrambleMask;
}

// XOR with the same mask undoes itself, so this one function both locks and unlocks: "A" (0x41)
// becomes 0x1B under 0x5A, and 0x1B becomes 0x41 again.
std::string Scramble(std::string_view bytes, std::uint8_t mask) {
    std::string out(bytes);
    for (char& c : out) {
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ mask);
    }
    return out;
}

void LockUtility(Program& program, LockMode mode) {
    if (mode == LockMode::Lock) {
        Lock(program);
    } else {
        Unlock(program);
    }
}

} // namespace dxv
