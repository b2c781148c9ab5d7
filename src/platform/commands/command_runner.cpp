/*
 * Runs a command line for the program and carries the graphics screen to the command and back. Run
 * resolves the words to a built-in or a host executable, writes plane and palette to a temporary
 * file, waits for the command to end and takes the picture back if the file changed. The gvram
 * functions fix that file's layout. A music request comes back through a second file, which starts
 * empty. Resolve and Run both look up the built-in from the first word, so they agree on what the
 * first argument is.
 */
#include "platform/commands/command_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>

#include "platform/files/temporary_files.h"
#include "platform/graphics/graphics_plane.h"
#include "platform/sjis.h"
#include "platform/sound/music.h"

// POSIX leaves this declaration to the program. It stands outside the namespace so that it names
// the C library's variable.
extern char** environ;

namespace dxv {

namespace gvram {

namespace {

constexpr std::size_t kMagicSize = sizeof(kMagic) - 1;
// The layout is the magic, width and height as two-byte words, sixteen two-byte palette entries,
// then one byte for each dot, row by row.
constexpr std::size_t kDotsOffset = kMagicSize + 4 + 16 * 2;
constexpr std::size_t kFileSize =
    kDotsOffset + std::size_t{GraphicsPlane::kWidth} * GraphicsPlane::kHeight;

// Writes the low byte first whatever the host's byte order: 0x0FA5 goes out as A5 0F.
void PutWord(std::string& out, unsigned value) {
    out += static_cast<char>(value & 0xFF);
    out += static_cast<char>((value >> 8) & 0xFF);
}

unsigned WordAt(std::string_view bytes, std::size_t at) {
    // The casts keep bytes of 0x80 and above from counting as negative. The caller must make sure
    // that two bytes are there.
    return static_cast<unsigned char>(bytes[at]) + 256u * static_cast<unsigned char>(bytes[at + 1]);
}

} // namespace

std::string Encode(const GraphicsPlane& plane, const Palette& palette) {
    std::string out(kMagic, kMagicSize);
    out.reserve(kFileSize);
    PutWord(out, GraphicsPlane::kWidth);
    PutWord(out, GraphicsPlane::kHeight);
    for (int i = 0; i < 16; ++i) {
        PutWord(out, palette.Entry(i));
    }
    out.append(reinterpret_cast<const char*>(plane.Dots()), kFileSize - kDotsOffset);
    return out;
}

bool Decode(std::string_view bytes, GraphicsPlane& plane, Palette& palette) {
    // The size test comes first because WordAt does not check its bounds; a short file is refused
    // before any word is read.
    if (bytes.size() != kFileSize || bytes.substr(0, kMagicSize) != kMagic ||
        WordAt(bytes, kMagicSize) != GraphicsPlane::kWidth ||
        WordAt(bytes, kMagicSize + 2) != GraphicsPlane::kHeight) {
        return false;
    }
    // Palette entries and dots are all checked before anything is changed, so a refused file
    // leaves both plane and palette as they were.
    for (int i = 0; i < 16; ++i) {
        if (WordAt(bytes, kMagicSize + 4 + 2 * static_cast<std::size_t>(i)) > 0x0FFF) {
            return false;
        }
    }
    const std::string_view dots = bytes.substr(kDotsOffset);
    if (std::any_of(dots.begin(), dots.end(),
                    [](char dot) { return static_cast<unsigned char>(dot) > 15; })) {
        return false;
    }
    for (int i = 0; i < 16; ++i) {
        palette.Set(
            i, static_cast<int>(WordAt(bytes, kMagicSize + 4 + 2 * static_cast<std::size_t>(i))));
    }
    // The command drew on the whole plane, whatever window the program has set.
    const bool hadWindow = plane.HasWindow();
    // The edges are saved before the reset so that the program's own window can be put back once
    // the dots are written.
    const int left = plane.WindowLeft();
    const int top = plane.WindowTop();
    const int right = plane.WindowRight();
    const int bottom = plane.WindowBottom();
    plane.ResetWindow();
    for (int y = 0; y < GraphicsPlane::kHeight; ++y) {
        for (int x = 0; x < GraphicsPlane::kWidth; ++x) {
            const int colour = dots[static_cast<std::size_t>(y * GraphicsPlane::kWidth + x)];
            // Only dots that differ are set, so a command that drew little causes few writes to
            // the plane.
            if (plane.DotAt(x, y) != colour) {
                plane.SetDot(x, y, colour);
            }
        }
    }
    if (hadWindow) {
        plane.SetWindow(left, top, right, bottom);
    }
    return true;
}

} // namespace gvram

namespace {

bool IsRunnable(const std::string& path) {
    struct stat st {};
    // Folders usually carry the execute permission too, so the regular-file test is what keeps
    // them out. stat follows symbolic links, so a link to an executable counts.
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

std::string Absolute(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(path, error);
    return error ? path : absolute.string();
}

// The words of a command line, split at blanks. A double quote starts a stretch that runs to
// the next lone one, blanks included; inside it "" stands for one double quote; the quotes
// themselves are dropped. So any text, quoted by QuotedArgument, comes back as one word.
std::vector<std::string> SplitWords(std::string_view line) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < line.size()) {
        at = line.find_first_not_of(" \t", at);
        // Blanks at the end of the line lead here and add no empty word.
        if (at == std::string_view::npos) {
            break;
        }
        std::string word;
        bool quoted = false;
        // The text a "b ""c"" d" gives two words: a, and b "c" d. A quote that is never closed
        // runs to the end of the line, and "" standing alone gives an empty word.
        for (; at < line.size() && (quoted || (line[at] != ' ' && line[at] != '\t')); ++at) {
            if (line[at] != '"') {
                word += line[at];
            } else if (quoted && at + 1 < line.size() && line[at + 1] == '"') {
                word += '"';
                ++at;
            } else {
                quoted = !quoted;
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

// The name a command word gives without its drive, folders and extension (A:\BIN\VIEW.EXE
// gives VIEW). A 0x5C byte that ends a double-byte character separates nothing.
std::string_view CommandName(std::string_view word) {
    std::size_t start = 0;
    std::size_t dot = std::string_view::npos;
    for (std::size_t at = 0; at < word.size(); at += sjis::CharLength(word, at)) {
        if (word[at] == '\\' || word[at] == '/' || word[at] == ':') {
            start = at + 1;
            // Forgets a dot seen in a folder name, so A:\X.Y\VIEW.EXE still gives VIEW. Within the
            // last part the first dot counts: A.B.C gives A.
            dot = std::string_view::npos;
        } else if (word[at] == '.' && dot == std::string_view::npos) {
            dot = at;
        }
    }
    return word.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened reads as an empty string, which Decode refuses by its size.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// An exchange file a command sees while it runs (DXV_GVRAM, DXV_MUSIC); removed when the run
// is over.
class ExchangeFile {
public:
    ExchangeFile(const std::string& content, std::string_view namePrefix) {
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
        if (error) {
            return;
        }
        std::string pattern = (folder / (std::string(namePrefix) + "-XXXXXX")).string();
        // mkstemp creates the file and writes the chosen name over the X's, so the buffer must be
        // writable and afterwards holds the real path.
        const int fd = ::mkstemp(pattern.data());
        if (fd < 0) {
            return;
        }
        mark_ = TemporaryFileMark(pattern);
        const bool written =
            ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        ::close(fd);
        path_ = pattern;
        // After a short write the file is removed and the path left empty, so a command never sees
        // half a picture.
        if (!written) {
            ::unlink(path_.c_str());
            path_.clear();
            mark_.Clear();
        }
    }
    ~ExchangeFile() {
        if (!path_.empty()) {
            ::unlink(path_.c_str());
        }
    }
    // A copy would remove the same file a second time, and the first destructor would take it away
    // from the other owner.
    ExchangeFile(const ExchangeFile&) = delete;
    ExchangeFile& operator=(const ExchangeFile&) = delete;

    // "" when no file could be made (the command then runs without one).
    const std::string& Path() const { return path_; }

private:
    std::string path_;
    TemporaryFileMark mark_; // removed if a signal ends the program while the command runs
};

// The most of a command's music request that is read; a larger one is malformed anyway.
std::string ReadFileStart(const std::string& path, std::size_t limit) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(limit, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(limit));
    // Cuts the buffer to what was really read; a file that cannot be opened gives an empty string.
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
}

// The equals sign is part of the prefix, so a variable whose name merely begins the same way is
// not matched.
constexpr std::string_view kGvramName = "DXV_GVRAM=";
constexpr std::string_view kMusicName = "DXV_MUSIC=";

// Our environment with DXV_GVRAM and DXV_MUSIC naming the exchange files (left out when
// there is none).
std::vector<std::string> ChildEnvironment(const std::string& gvramPath,
                                          const std::string& musicPath) {
    std::vector<std::string> env;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string_view setting(*entry);
        // An inherited setting is dropped even when there is no new file to name, so the child is
        // never pointed at the exchange file of an outer run.
        if (!setting.starts_with(kGvramName) && !setting.starts_with(kMusicName)) {
            env.emplace_back(setting);
        }
    }
    if (!gvramPath.empty()) {
        env.push_back(std::string(kGvramName) + gvramPath);
    }
    if (!musicPath.empty()) {
        env.push_back(std::string(kMusicName) + musicPath);
    }
    return env;
}

// The pointers lead into the given strings, which must stay alive and unchanged until the spawn
// call returns. The closing null marks the end of the array for the system.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
    std::vector<char*> pointers;
    for (std::string& s : strings) {
        pointers.push_back(s.data());
    }
    pointers.push_back(nullptr);
    return pointers;
}

// Starts the program with no terminal: stdin, stdout and stderr on /dev/null, the signal
// dispositions and mask reset. Returns the child's id, or -1.
pid_t Spawn(std::vector<std::string>& argv, std::vector<std::string>& env, const std::string& cwd) {
    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attributes);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    // The child carries out these actions in the order they were added, so descriptor 1 must be
    // open before it is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    // Changes folder in the child only. A relative program path could then miss its file, which is
    // why Resolve makes it absolute.
    posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str());
    sigset_t all;
    sigset_t none;
    sigfillset(&all);
    sigemptyset(&none);
    // Ignored signals and the blocked mask would otherwise pass through to the new program. Both
    // settings take effect only because the flags below name them.
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setsigmask(&attributes, &none);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    std::vector<char*> args = Pointers(argv);
    std::vector<char*> envp = Pointers(env);
    pid_t pid = -1;
    // posix_spawn returns the error number itself and does not search PATH, so the first argument
    // must already be a usable path.
    const int failed =
        ::posix_spawn(&pid, args[0], &actions, &attributes, args.data(), envp.data());
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return failed != 0 ? -1 : pid;
}

int Wait(pid_t pid) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        // A signal handled in this process can interrupt the wait while the child still runs, so
        // only other errors end it.
        if (errno != EINTR) {
            return -1;
        }
    }
    if (WIFEXITED(status)) {
        return WEXITSTATUS(status);
    }
    // Follows the shell's convention for a child killed by a signal: signal 9 gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

} // namespace

std::string QuotedArgument(std::string_view word) {
    // An empty word needs quotes as well, or SplitWords would find no word at all. The word a b"c
    // becomes "a b""c".
    if (!word.empty() && word.find_first_of(" \t\"") == std::string_view::npos) {
        return std::string(word);
    }
    std::string quoted = "\"";
    for (const char c : word) {
        quoted += c == '"' ? "\"\"" : std::string(1, c);
    }
    return quoted + "\"";
}

std::string RunningProgramFolder() {
    std::error_code error;
    // This link is Linux's name for the running executable, so the answer depends neither on the
    // current folder nor on how the program was called.
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : program.parent_path().string();
}

const BuiltInCommand* CommandRunner::BuiltInFor(std::string_view name) const {
    const std::string_view command = CommandName(name);
    const auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
    const auto sameLetters = [&](const BuiltInCommand& builtIn) {
        // Case is ignored for ASCII letters only. As CommandName has dropped drive, folders and
        // extension, a full path matches a built-in by its last part alone. The result points into
        // builtIns_.
        return std::equal(command.begin(), command.end(), builtIn.name.begin(), builtIn.name.end(),
                          [&](char a, char b) { return upper(a) == upper(b); });
    };
    const auto found = std::find_if(builtIns_.begin(), builtIns_.end(), sameLetters);
    return found == builtIns_.end() ? nullptr : &*found;
}

std::string CommandRunner::Find(std::string_view name) const {
    // The file search below takes patterns, so a name with a wildcard could run whatever happened
    // to match. The length 3 is given because the literal would otherwise end at its NUL.
    if (name.empty() || name.find_first_of(std::string_view("*?\0", 3)) != std::string_view::npos) {
        return {};
    }
    // Built-ins come before any file, so a file of the same name is not reached.
    if (const BuiltInCommand* builtIn = BuiltInFor(name)) {
        return builtIn->name;
    }
    // A name with a folder is looked for there only; a bare name in the current folder first,
    // then along PATH, then beside the running program, so the shipped commands are found
    // from whatever folder the game starts in.
    std::vector<std::string> folders = {""};
    if (!LooksLikeDosPath(name) && name.find('/') == std::string_view::npos) {
        const char* path = std::getenv("PATH");
        std::string_view rest = path != nullptr ? path : "";
        while (!rest.empty()) {
            // The last PATH entry has no colon after it; taking the smaller value keeps both cuts
            // inside the text. Empty entries, which shells read as the current folder, are
            // skipped, as that folder already heads the list.
            const std::size_t colon = std::min(rest.find(':'), rest.size());
            if (colon > 0) {
                folders.push_back(std::string(rest.substr(0, colon)) + "/");
            }
            rest.remove_prefix(std::min(colon + 1, rest.size()));
        }
        if (!programFolder_.empty()) {
            folders.push_back(programFolder_ + "/");
        }
    }
    // Without an extension the name also finds a script of that name.
    const std::size_t lastPart = name.find_last_of("\\/:");
    // Only a dot after the last separator counts, so TOOLS.OLD\RUN has no extension and is also
    // tried as RUN.sh and RUN.bat.
    const bool hasExtension =
        name.find('.', lastPart == std::string_view::npos ? 0 : lastPart + 1) !=
        std::string_view::npos;
    std::vector<std::string> suffixes = {""};
    if (!hasExtension) {
        suffixes.insert(suffixes.end(), {".sh", ".bat"});
    }
    // Suffixes are tried within each folder before moving on, so RUN.bat in the current folder
    // wins over a plain RUN on PATH.
    for (const std::string& folder : folders) {
        for (const std::string& suffix : suffixes) {
            for (const FoundEntry& entry : paths_.Find(folder + std::string(name) + suffix)) {
                if (IsRunnable(entry.path)) {
                    return entry.path;
                }
            }
        }
    }
    return {};
}

std::vector<std::string> CommandRunner::Resolve(std::string_view commandLine) const {
    // Arguments are handed over as C strings, which would be cut short at a NUL.
    if (commandLine.find('\0') != std::string_view::npos) {
        return {};
    }
    const std::vector<std::string> words = SplitWords(commandLine);
    if (words.empty()) {
        return {};
    }
    const std::string program = Find(words[0]);
    if (program.empty()) {
        return {};
    }
    // Host paths are made absolute: the program runs in the current folder, which need not
    // be ours.
    std::vector<std::string> argv = {BuiltInFor(words[0]) ? program : Absolute(program)};
    for (std::size_t i = 1; i < words.size(); ++i) {
        const std::string& word = words[i];
        // Only words that look like DOS paths are translated to host paths; switches and plain
        // text go through as typed.
        argv.push_back(LooksLikeDosPath(word) ? Absolute(paths_.ToHost(word)) : std::string(word));
    }
    return argv;
}

int CommandRunner::Run(std::string_view commandLine, GraphicsPlane& plane, Palette& palette,
                       std::string* musicRequest) const {
    if (musicRequest != nullptr) {
        // Cleared before anything can return, so a run that fails early leaves no old request
        // behind.
        musicRequest->clear();
    }
    std::vector<std::string> argv = Resolve(commandLine);
    if (argv.empty()) {
        return -1;
    }
    const std::string sent = gvram::Encode(plane, palette);
    // The destructor removes the file on every way out, the failed spawn included, so its content
    // has to be read back before Run returns.
    const ExchangeFile exchange(sent, "dxv-gvram");
    // Built in place because an ExchangeFile can be neither copied nor moved.
    const std::optional<ExchangeFile> music =
        musicRequest != nullptr ? std::optional<ExchangeFile>(std::in_place, "", "dxv-music")
                                : std::nullopt;
    const std::string musicPath = music ? music->Path() : std::string();
    int status = -1;
    // Resolve returned something, so the line has at least one word and front() is valid here.
    if (const BuiltInCommand* builtIn = BuiltInFor(SplitWords(commandLine).front())) {
        // A built-in runs inside this process and receives its arguments without the command name,
        // unlike a spawned program.
        argv.erase(argv.begin());
        status = builtIn->run({argv, paths_.CurrentFolder(), exchange.Path(), musicPath});
    } else {
        std::vector<std::string> env = ChildEnvironment(exchange.Path(), musicPath);
        const pid_t pid = Spawn(argv, env, paths_.CurrentFolder());
        if (pid < 0) {
            return -1;
        }
        status = Wait(pid);
    }
    if (!exchange.Path().empty()) {
        const std::string received = ReadFile(exchange.Path());
        // An untouched file needs no decoding. A malformed one changes nothing on the plane, and
        // the command's status is returned either way.
        if (received != sent) {
            gvram::Decode(received, plane, palette);
        }
    }
    if (music && !music->Path().empty()) {
        // One byte past the limit tells a request that is too large from one that just fits.
        *musicRequest = ReadFileStart(music->Path(), music::kLargestRequest + 1);
    }
    return status;
}

} // namespace dxv
