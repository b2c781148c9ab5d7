// The real dxv in a real terminal: run under tmux with DXV_FRONTEND=tty, typed at with
// send-keys and read back with capture-pane. The pane shows the same text rows as the
// headless dump of the same state, the program answers the same keys, and the terminal is
// given back whichever way the program ends.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../support/child_process.h"
#include "../support/temp_folder.h"

namespace dxv::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

constexpr int kPaneColumns = 100;
constexpr int kPaneRows = 30;
// Where the 80 x 25 screen sits in that pane.
constexpr int kLeft = (kPaneColumns - 80) / 2;
constexpr int kTop = (kPaneRows - 25) / 2;
// Generous: the title animates on the real clock, and test machines can be slow.
constexpr auto kPatience = 60s;

const std::string kPressAnyKey = "何かキーを押して下さい";

struct Output {
    int status = -1;
    std::string out;
};

// The environment of the runs: ours without DXV_ settings (the test gives its own), in a
// UTF-8 locale so tmux measures characters as a UTF-8 terminal does.
std::vector<std::string> CleanEnvironment(const std::vector<std::string>& settings) {
    std::vector<std::string> env;
    for (const std::string& entry : InheritedEnvironment("DXV_")) {
        if (!entry.starts_with("TMUX") && !entry.starts_with("LC_ALL=")) {
            env.push_back(entry);
        }
    }
    env.emplace_back("LC_ALL=C.UTF-8");
    env.insert(env.end(), settings.begin(), settings.end());
    return env;
}

// Runs a program in `folder` and collects its standard output and exit status.
Output Run(std::vector<std::string> argv, const std::vector<std::string>& settings = {},
           const std::string& folder = ".") {
    int out[2];
    if (::pipe2(out, O_CLOEXEC) != 0) {
        return {};
    }
    const pid_t pid = StartChild(std::move(argv), CleanEnvironment(settings),
                                 ChildOptions{.folder = folder, .outputFd = out[1]});
    const int rc = pid > 0 ? 0 : -1;
    ::close(out[1]);
    Output result;
    if (rc == 0) {
        // Read until the program has ended, not until the pipe closes: a tmux server the
        // command starts keeps the pipe open.
        ::fcntl(out[0], F_SETFL, O_NONBLOCK);
        char buffer[4096];
        for (bool ended = false;;) {
            pollfd readable{out[0], POLLIN, 0};
            ::poll(&readable, 1, ended ? 0 : 20);
            ssize_t n = 0;
            while ((n = ::read(out[0], buffer, sizeof(buffer))) > 0) {
                result.out.append(buffer, static_cast<std::size_t>(n));
            }
            if (ended || n == 0) {
                break;
            }
            int status = 0;
            if (::waitpid(pid, &status, WNOHANG) == pid) {
                result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
                ended = true;
            }
        }
        if (result.status < 0) {
            int status = 0;
            ::waitpid(pid, &status, 0);
            result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
    }
    ::close(out[0]);
    return result;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string ReadWhole(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Quoted for sh.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

// A tmux server of its own (its own socket, in a folder of its own so nothing is left behind;
// no configuration file), killed at the end.
class Tmux {
public:
    Tmux() : socket_(home_ / "socket") {}
    ~Tmux() { Command({"kill-server"}); }
    Tmux(const Tmux&) = delete;
    Tmux& operator=(const Tmux&) = delete;

    Output Command(const std::vector<std::string>& args) const {
        std::vector<std::string> argv{DXV_TMUX, "-S", socket_, "-f", "/dev/null"};
        argv.insert(argv.end(), args.begin(), args.end());
        return Run(argv);
    }

    // Starts a pane of `columns` x `rows` running `shellCommand` in `folder`;
    // `alternateScreen` off makes the pane ignore the program's alternate screen, so its last
    // screen stays to be read.
    void Start(const fs::path& folder, const std::string& shellCommand, bool alternateScreen,
               int columns = kPaneColumns, int rows = kPaneRows) {
        const Output started = Command({"start-server", ";", "set-option", "-g", "alternate-screen",
                                        alternateScreen ? "on" : "off", ";", "new-session", "-d",
                                        "-s", "dxv", "-x", std::to_string(columns), "-y",
                                        std::to_string(rows), "-c", folder.string(), shellCommand});
        ASSERT_EQ(started.status, 0) << started.out;
    }
    void Resize(int columns, int rows) const {
        Command({"resize-window", "-t", "dxv", "-x", std::to_string(columns), "-y",
                 std::to_string(rows)});
    }

    std::string Capture() const { return Command({"capture-pane", "-p", "-t", "dxv"}).out; }
    // With the colours and underlines as escape sequences.
    std::string CaptureStyled() const {
        return Command({"capture-pane", "-p", "-e", "-t", "dxv"}).out;
    }
    std::string Format(const std::string& format) const {
        std::string out = Command({"display-message", "-p", "-t", "dxv", format}).out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
    void SendKeys(const std::vector<std::string>& keys) const {
        std::vector<std::string> args{"send-keys", "-t", "dxv"};
        args.insert(args.end(), keys.begin(), keys.end());
        Command(args);
    }

    // Polls the pane until `done` holds for what it shows; false when patience ran out.
    bool WaitFor(const std::function<bool(const std::string&)>& done) const {
        for (auto start = std::chrono::steady_clock::now();
             std::chrono::steady_clock::now() - start < kPatience;
             std::this_thread::sleep_for(50ms)) {
            if (done(Capture())) {
                return true;
            }
        }
        return false;
    }
    bool WaitForText(const std::string& text) const {
        return WaitFor(
            [&](const std::string& pane) { return pane.find(text) != std::string::npos; });
    }

private:
    TempFolder home_;
    std::string socket_;
};

// The 80 x 25 screen out of a captured pane: its rows with the margin taken off and trailing
// blanks trimmed, as the headless text dump writes them.
std::vector<std::string> ScreenRows(const std::string& pane) {
    std::vector<std::string> lines = Lines(pane);
    lines.resize(kPaneRows);
    std::vector<std::string> rows;
    for (int i = kTop; i < kTop + 25; ++i) {
        std::string line = lines[static_cast<std::size_t>(i)];
        EXPECT_EQ(line.find_first_not_of(' '),
                  line.empty() ? std::string::npos : std::string::size_type{kLeft})
            << "row " << i - kTop + 1 << " is not centred: " << line;
        line.erase(0, std::min<std::size_t>(line.size(), kLeft));
        line.erase(line.find_last_not_of(' ') + 1);
        rows.push_back(line);
    }
    return rows;
}

// The pane's shell line: the terminal settings before and after dxv (or another program on
// the terminal frontend), then its exit status (written last, so once it is there everything
// is).
std::string Wrapper(const std::vector<std::string>& args,
                    const std::vector<std::string>& settings = {},
                    const std::string& program = DXV_TEST_BINARY) {
    std::string dxv = "env DXV_FRONTEND=tty DXV_FONT_ROM=" + Quoted(DXV_TEST_FONT_ROM);
    for (const std::string& setting : settings) {
        dxv += " " + Quoted(setting);
    }
    dxv += " " + Quoted(program);
    for (const std::string& arg : args) {
        dxv += " " + Quoted(arg);
    }
    return "ulimit -c 0; stty -g > stty-before; " + dxv +
           "; status=$?; stty -g > stty-after; echo $status > status; exec cat";
}

// Waits for the wrapper to write dxv's exit status.
int WaitForStatus(const fs::path& folder) {
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience; std::this_thread::sleep_for(50ms)) {
        const std::string status = ReadWhole(folder / "status");
        if (!status.empty() && status.back() == '\n') {
            return std::stoi(status);
        }
    }
    return -1;
}

// The pid of dxv, the pane shell's child.
pid_t DxvPid(const Tmux& tmux) {
    const std::string shell = tmux.Format("#{pane_pid}");
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) {
            continue;
        }
        std::istringstream stat(ReadWhole(entry.path() / "stat"));
        std::string pid;
        std::string command;
        std::string state;
        std::string parent;
        stat >> pid >> command >> state >> parent;
        if (parent == shell && command == "(dxv)") {
            return static_cast<pid_t>(std::stoi(pid));
        }
    }
    return -1;
}

// The headless text dump of the title screen, from the same binary with a mouse as the
// terminal has.
std::string HeadlessTitle() {
    TempFolder folder;
    folder.Write("input", "snap title.txt\nkey RETURN\n");
    const Output run =
        Run({DXV_TEST_BINARY},
            {"DXV_FRONTEND=headless", "DXV_FONT_ROM=" DXV_TEST_FONT_ROM, "DXV_MOUSE=1",
             "DXV_INPUT=" + folder / "input", "DXV_SCREEN=" + folder / "screen.txt"},
            folder.Path());
    EXPECT_EQ(run.status, 0);
    return folder.Read("title.txt");
}

// Without a score file the title is followed by the question whether to make one; "n" ends
// the run at once and makes nothing.
void DeclineScoreFile(Tmux& tmux) {
    ASSERT_TRUE(tmux.WaitForText("( Y/N )")) << tmux.Capture();
    tmux.SendKeys({"-l", "n"});
}

enum class Ending { Key, Click, CtrlC, Terminate, Crash };

struct EndingCase {
    const char* name;
    Ending ending;
    int status;
};

// Every test here needs tmux; without it they are skipped, not failed.
class TmuxTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!fs::exists(DXV_TMUX)) {
            GTEST_SKIP() << "tmux is not installed";
        }
    }
};

void PrintTo(const EndingCase& c, std::ostream* os) {
    *os << c.name;
}

class TerminalEnding : public TmuxTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(TerminalEnding, ShowsTheTitleAndGivesTheTerminalBack) {
    TempFolder folder;
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({}), true);
    ASSERT_TRUE(tmux.WaitForText(kPressAnyKey)) << tmux.Capture();
    // Taken over: the alternate screen, no cursor, no line wrap, every mouse motion reported
    // in SGR form.
    EXPECT_EQ(tmux.Format("#{alternate_on}#{cursor_flag}#{wrap_flag}#{mouse_any_flag}"
                          "#{mouse_sgr_flag}"),
              "10011");

    switch (GetParam().ending) {
    case Ending::Key:
        EXPECT_EQ(ScreenRows(tmux.Capture()), Lines(HeadlessTitle()));
        tmux.SendKeys({"Enter"});
        DeclineScoreFile(tmux);
        break;
    case Ending::Click:
        // A mouse move is not a key: the title stays. A left click, as xterm reports it, ends
        // the title.
        tmux.SendKeys({"-l", "\x1b[<35;51;15M"});
        std::this_thread::sleep_for(500ms);
        EXPECT_FALSE(folder.Has("status"));
        EXPECT_NE(tmux.Capture().find(kPressAnyKey), std::string::npos);
        tmux.SendKeys({"-l", "\x1b[<0;51;15M\x1b[<0;51;15m"});
        // A right click answers no to the score file's question.
        ASSERT_TRUE(tmux.WaitForText("( Y/N )")) << tmux.Capture();
        tmux.SendKeys({"-l", "\x1b[<2;51;15M\x1b[<2;51;15m"});
        break;
    case Ending::CtrlC:
        tmux.SendKeys({"C-c"});
        break;
    case Ending::Terminate:
        ASSERT_EQ(::kill(DxvPid(tmux), SIGTERM), 0);
        break;
    case Ending::Crash:
        ASSERT_EQ(::kill(DxvPid(tmux), SIGSEGV), 0);
        break;
    }
    EXPECT_EQ(WaitForStatus(folder.Path()), GetParam().status);
    ASSERT_TRUE(folder.Has("stty-after"));
    EXPECT_EQ(folder.Read("stty-after"), folder.Read("stty-before"));
    EXPECT_EQ(tmux.Format("#{alternate_on}#{cursor_flag}#{wrap_flag}#{mouse_any_flag}"
                          "#{mouse_button_flag}#{mouse_sgr_flag}#{mouse_standard_flag}"),
              "0110000");
    // The program's own end leaves its last screen's text on the shell's screen; broken off,
    // it leaves nothing of it (what the shell says about the signal aside).
    if (GetParam().status == 0) {
        EXPECT_NE(tmux.Capture().find_first_not_of(" \n"), std::string::npos);
    } else {
        EXPECT_EQ(tmux.Capture().find(kPressAnyKey), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Ways, TerminalEnding,
                         ::testing::Values(EndingCase{"Key", Ending::Key, 0},
                                           EndingCase{"Click", Ending::Click, 0},
                                           EndingCase{"CtrlC", Ending::CtrlC, 130},
                                           EndingCase{"Sigterm", Ending::Terminate, 128 + SIGTERM},
                                           EndingCase{"Crash", Ending::Crash, 128 + SIGSEGV}),
                         [](const ::testing::TestParamInfo<EndingCase>& testParam) {
                             return std::string(testParam.param.name);
                         });

// Types the lock utility's three answers, each once its prompt is up and the one before was
// echoed: the file to lock, the file to make and the password "pw".
void AnswerLockPrompts(const Tmux& tmux, const std::string& source, const std::string& target) {
    const std::vector<std::pair<std::string, std::string>> steps = {
        {"元ファイル名は", source}, {"新ファイル名は", target}, {"PassWord", "pw"}};
    for (const auto& [prompt, typed] : steps) {
        ASSERT_TRUE(tmux.WaitForText(prompt)) << tmux.Capture();
        tmux.SendKeys({"-l", typed});
        ASSERT_TRUE(tmux.WaitForText(typed == "pw" ? "**" : typed)) << tmux.Capture();
        tmux.SendKeys({"Enter"});
    }
}

// The lines of a pane that hold something.
std::vector<std::string> NonBlankLines(const std::string& pane) {
    std::vector<std::string> lines = Lines(pane);
    std::erase(lines, "");
    return lines;
}

// The lock utility typed at in the terminal ends as its headless scenario does.
TEST_F(TmuxTest, LockUtilityAnswersTheKeysAsTheHeadlessRun) {
    TempFolder folder;
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({"-L"}), false);
    AnswerLockPrompts(tmux, "NOSUCH.TXT", "OUT.DAT");
    EXPECT_EQ(WaitForStatus(folder.Path()), 1);
    const std::string expected = ReadWhole(fs::path(DXV_TEST_SOURCE_DIR) /
                                           "scenarios/lock-missing-source/expect/screen.txt");
    ASSERT_NE(expected.find("ﾌｧｲﾙがありません"), std::string::npos);
    EXPECT_EQ(ScreenRows(tmux.Capture()), Lines(expected));
}

// The mouse reads as it is when the title looks at it: a click during the animation is gone
// by then, and the title waits on.
TEST_F(TmuxTest, ClickDuringTheTitleAnimationIsNotSeen) {
    TempFolder folder;
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({}), true);
    ASSERT_TRUE(tmux.WaitForText("/ DXV")) << tmux.Capture();
    tmux.SendKeys({"-l", "\x1b[<0;51;15M\x1b[<0;51;15m"});
    ASSERT_TRUE(tmux.WaitForText(kPressAnyKey)) << tmux.Capture();
    std::this_thread::sleep_for(700ms); // a click seen would have ended it after 1/3 s
    EXPECT_FALSE(folder.Has("status")) << "the click during the animation ended the title";
    EXPECT_NE(tmux.Capture().find(kPressAnyKey), std::string::npos)
        << "the click during the animation ended the title";
    tmux.SendKeys({"C-c"});
    EXPECT_EQ(WaitForStatus(folder.Path()), 130);
}

// The lock utility's last message stays on the shell's screen once the terminal is given back.
TEST_F(TmuxTest, LockLeavesItsLastMessageOnTheShellScreen) {
    TempFolder folder;
    folder.Write("SOURCE.TXT", "one,two\r\n");
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({"-L"}), true);
    AnswerLockPrompts(tmux, "SOURCE.TXT", "LOCKED.DAT");
    EXPECT_EQ(WaitForStatus(folder.Path()), 0);
    EXPECT_TRUE(folder.Has("LOCKED.DAT"));
    EXPECT_EQ(NonBlankLines(tmux.Capture()), std::vector<std::string>{"Completed !!!"})
        << tmux.Capture();
}

// Waits until the probe's report holds `line` at or after line `from` (0-based), and moves
// `from` past it: the probe writes each change of state, and the next may follow at once.
bool WaitForReport(const fs::path& report, const std::string& line, std::size_t& from) {
    for (auto start = std::chrono::steady_clock::now();
         std::chrono::steady_clock::now() - start < kPatience; std::this_thread::sleep_for(20ms)) {
        const std::vector<std::string> lines = Lines(ReadWhole(report));
        const auto found = std::find(
            lines.begin() + static_cast<long>(std::min(from, lines.size())), lines.end(), line);
        if (found != lines.end()) {
            from = static_cast<std::size_t>(found - lines.begin()) + 1;
            return true;
        }
    }
    return false;
}

// An xterm motion report (no button held) at a cell of the 80 x 25 screen.
std::string MotionAt(int column, int row) {
    return "\x1b[<35;" + std::to_string(column + kLeft) + ";" + std::to_string(row + kTop) + "M";
}

// An xterm click (press and release of the left button) at a cell of the 80 x 25 screen.
std::string ClickAt(int column, int row) {
    const std::string cell = std::to_string(column + kLeft) + ";" + std::to_string(row + kTop);
    return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}

// The terminal cannot warp its pointer, so the machine's pointer is where the terminal's is at
// every report, motion or button; a placement by the program holds until the next report, and
// a click between two reads is seen once.
TEST_F(TmuxTest, MouseReportsPutThePointerWhereTheTerminalsIs) {
    TempFolder folder;
    Tmux tmux;
    const std::string report = folder / "report";
    tmux.Start(folder.Path(), Wrapper({report}, {}, DXV_TEST_PROBE), true);
    ASSERT_TRUE(tmux.WaitForText("pointer probe")) << tmux.Capture();

    tmux.SendKeys({"-l", MotionAt(21, 6)}); // the middle of column 21, row 6
    std::size_t seen = 0;
    ASSERT_TRUE(WaitForReport(report, "164 88 0 0", seen)) << ReadWhole(report);
    tmux.SendKeys({"-l", MotionAt(24, 8)});
    ASSERT_TRUE(WaitForReport(report, "188 120 0 0", seen)) << ReadWhole(report);
    tmux.SendKeys({"p"}); // the program puts it at 200, 100
    ASSERT_TRUE(WaitForReport(report, "200 100 0 0", seen)) << ReadWhole(report);
    tmux.SendKeys(
        {"-l", MotionAt(25, 7)}); // where the terminal's mouse is, not moved from 200, 100
    ASSERT_TRUE(WaitForReport(report, "196 104 0 0", seen)) << ReadWhole(report);
    tmux.SendKeys({"p"});
    ASSERT_TRUE(WaitForReport(report, "200 100 0 0", seen)) << ReadWhole(report);
    tmux.SendKeys({"-l", ClickAt(25, 7)}); // a click without a move: at the terminal's mouse
    ASSERT_TRUE(WaitForReport(report, "196 104 -1 0", seen)) << ReadWhole(report);
    // The next read sees the button up again.
    ASSERT_TRUE(WaitForReport(report, "196 104 0 0", seen)) << ReadWhole(report);

    tmux.SendKeys({"Enter"});
    EXPECT_EQ(WaitForStatus(folder.Path()), 0);
    EXPECT_EQ(NonBlankLines(tmux.Capture()),
              (std::vector<std::string>{"pointer probe", "probe ends"}));
}

// The game of the click tables: the settings of the mouse scenario (no answer shown, no
// countdown, a file's own settings taken), its players (Taro in the first row), and a quiz of
// ten five-choice questions "Question k" in file order, each with its choices shuffled and
// its right one "Right<k>".
void WriteClickGame(const TempFolder& folder) {
    const fs::path fixture =
        fs::path(DXV_TEST_SOURCE_DIR) / "scenarios/game-answer-with-mouse/files";
    folder.Write("QUIZ.INI", ReadWhole(fixture / "QUIZ.INI"));
    folder.Write("QUIZ.SCR", ReadWhole(fixture / "QUIZ.SCR"));
    std::string quiz = "#R=0;S=1\r\n";
    for (int k = 1; k <= 10; ++k) {
        const std::string n = std::to_string(k);
        quiz += "*Question " + n + "\r\nRight" + n + "\r\n";
        for (const char* wrong : {"a", "b", "c", "d"}) {
            quiz += "Wrong" + n + wrong + "\r\n";
        }
    }
    folder.Write("DATA/GAME.DAT", quiz + "*\r\n");
}

// The pane's line that shows row `row` (1-based) of the 80 x 25 screen.
std::string PaneLineOfRow(const std::string& pane, int row) {
    std::vector<std::string> lines = Lines(pane);
    lines.resize(kPaneRows);
    return lines[static_cast<std::size_t>(kTop + row - 1)];
}

// Row `row` (1-based) of the 80 x 25 screen in a captured pane.
std::string ScreenRow(const std::string& pane, int row) {
    const std::string line = PaneLineOfRow(pane, row);
    return line.size() > kLeft ? line.substr(kLeft) : std::string();
}

// The screen row showing `text`, 0 when none does.
int RowShowing(const std::string& pane, const std::string& text) {
    for (int row = 1; row <= 25; ++row) {
        if (ScreenRow(pane, row).find(text) != std::string::npos) {
            return row;
        }
    }
    return 0;
}

// The stage's count of right answers in the title bar.
int RightAnswers(const std::string& pane) {
    const std::string title = ScreenRow(pane, 1);
    const std::size_t label = title.find("正解数");
    return label == std::string::npos ? -1 : std::atoi(title.c_str() + label + strlen("正解数"));
}

// The column the click tables point at: inside the choices and the menu entries alike.
constexpr int kPointColumn = 40;

// Each question is answered by a click on the row that shows its right answer, after the
// previous question's click on another row (or none: the first report of the run) and the
// moves given; every one counts. The answer box places the pointer on its first choice, which
// holds only until the terminal's next report.
TEST_F(TmuxTest, AClickChoosesTheAnswerOnTheRowClickedWhereverTheLastClickWas) {
    struct Case {
        const char* name;
        int lastClick;          // the choice the previous question was clicked on, 0 for none
        std::vector<int> moves; // screen rows the mouse passes on its way to the answer
    };
    const Case cases[] = {
        {"the first report of the run", 0, {}},
        {"last click on choice 3, straight to the answer", 3, {}},
        {"last click on choice 1, down into the status panel and back", 1, {22}},
        {"last click on choice 5, up into the question and back", 5, {4}},
        {"last click on choice 4, straight to the answer", 4, {}},
    };
    TempFolder folder;
    WriteClickGame(folder);
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({}), true);
    ASSERT_TRUE(tmux.WaitForText(kPressAnyKey)) << tmux.Capture();
    // The title, the player Taro, then the data folder and the quiz, each key once its screen
    // is up.
    const std::vector<std::pair<std::string, std::vector<std::string>>> steps = {
        {kPressAnyKey, {"Enter"}},
        {"初期メニュー", {"Down", "Enter"}},
        {"ﾌﾟﾚｲﾔｰを選択して下さい", {"Enter"}},
        {"初期メニュー", {"Enter"}},
        {"DATA", {"Enter"}},
        {"GAME.DAT", {"Enter"}}};
    for (const auto& [screen, keys] : steps) {
        ASSERT_TRUE(tmux.WaitForText(screen)) << tmux.Capture();
        std::this_thread::sleep_for(200ms);
        for (const std::string& key : keys) {
            tmux.SendKeys({key});
        }
    }
    int question = 1;
    const auto waitForQuestion = [&] {
        const std::string text = "Question " + std::to_string(question);
        EXPECT_TRUE(tmux.WaitForText(text)) << tmux.Capture();
        std::this_thread::sleep_for(200ms); // the question's pointer is placed
    };
    const auto clickAt = [&](int row) {
        tmux.SendKeys({"-l", ClickAt(kPointColumn, row)});
        ++question;
        waitForQuestion();
    };
    waitForQuestion();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.lastClick != 0) {
            clickAt(11 + c.lastClick); // the previous question, right or wrong
        }
        const std::string pane = tmux.Capture();
        const int right = RowShowing(pane, "Right" + std::to_string(question));
        ASSERT_GE(right, 12) << pane;
        const int before = RightAnswers(pane);
        std::string moves;
        for (const int row : c.moves) {
            moves += MotionAt(kPointColumn, row);
        }
        tmux.SendKeys({"-l", moves + MotionAt(kPointColumn, right)});
        std::this_thread::sleep_for(200ms);
        clickAt(right);
        EXPECT_EQ(RightAnswers(tmux.Capture()), before + 1)
            << "the click on choice " << right - 11 << " chose another";
    }
    tmux.SendKeys({"C-c"});
    EXPECT_EQ(WaitForStatus(folder.Path()), 130);
}

// A menu entry is chosen by a click on its row after the previous click elsewhere and the
// moves given, wherever the underline is: the menu's list places the pointer on its first
// entry and the cursor keys move it with the underline, but the terminal's mouse stays where
// the player left it, and the click counts there.
TEST_F(TmuxTest, AClickChoosesTheMenuEntryOnTheRowClickedWhereverTheLastClickWas) {
    struct Case {
        const char* name;
        int lastClick;                  // the screen row of the previous click
        std::vector<int> moves;         // screen rows the mouse passes, ending at the entry
        std::vector<std::string> keys;  // cursor keys pressed before the click
        int underlined;                 // the entry underlined at the click
        int entry;                      // the entry clicked (menu rows 8 … 15)
        std::string shows;              // what it opens
        std::vector<std::string> leave; // the keys back to the menu
    };
    const Case cases[] = {
        {"last click on the title's row 20, up onto entry 3",
         20,
         {10},
         {},
         3,
         3,
         "ﾌﾟﾚｲﾔｰを選択して下さい",
         {"Escape"}},
        {"the mouse resting on entry 3 since the last click, the menu's pointer on entry 1",
         10,
         {},
         {},
         1,
         3,
         "ﾌﾟﾚｲﾔｰを選択して下さい",
         {"Escape"}},
        {"last click on entry 3, down onto entry 5", 10, {12}, {}, 5, 5, "今までの記録", {"Enter"}},
        {"the mouse resting on entry 5, the underline moved by the keys onto entry 3",
         12,
         {},
         {"Down", "Down"},
         3,
         5,
         "今までの記録",
         {"Enter"}},
        {"last click on entry 5, down past the list and back up onto entry 8",
         12,
         {20, 15},
         {},
         8,
         8,
         "また、遊んでネ",
         {}},
    };
    TempFolder folder;
    WriteClickGame(folder);
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({}), true);
    ASSERT_TRUE(tmux.WaitForText(kPressAnyKey)) << tmux.Capture();
    int lastClick = cases[0].lastClick;
    tmux.SendKeys({"-l", ClickAt(kPointColumn, lastClick)}); // ends the title
    const auto underlines = [&](int entry) {
        return tmux.WaitFor([&](const std::string&) {
            return PaneLineOfRow(tmux.CaptureStyled(), 7 + entry).find("\x1b[4m") !=
                   std::string::npos;
        });
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(c.lastClick, lastClick);
        ASSERT_TRUE(tmux.WaitForText("初期メニュー")) << tmux.Capture();
        ASSERT_TRUE(underlines(1)) << "the menu did not start on its first entry";
        std::this_thread::sleep_for(300ms); // the list's pointer is placed
        for (const int passed : c.moves) {
            tmux.SendKeys({"-l", MotionAt(kPointColumn, passed)});
            std::this_thread::sleep_for(200ms);
        }
        for (const std::string& key : c.keys) {
            tmux.SendKeys({key});
        }
        // The click once the cursor shows where the player sees it.
        ASSERT_TRUE(underlines(c.underlined))
            << "the cursor did not come to entry " << c.underlined;
        const int row = 7 + c.entry;
        tmux.SendKeys({"-l", ClickAt(kPointColumn, row)});
        lastClick = row;
        ASSERT_TRUE(tmux.WaitForText(c.shows)) << tmux.Capture();
        for (const std::string& key : c.leave) {
            tmux.SendKeys({key});
        }
    }
    EXPECT_EQ(WaitForStatus(folder.Path()), 0);
}

// A program that ends on a cleared screen leaves nothing on the shell's screen.
TEST_F(TmuxTest, ClearedLastScreenLeavesNothing) {
    TempFolder folder;
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({folder / "report"}, {}, DXV_TEST_PROBE), true);
    ASSERT_TRUE(tmux.WaitForText("pointer probe")) << tmux.Capture();
    tmux.SendKeys({"c"});
    EXPECT_EQ(WaitForStatus(folder.Path()), 0);
    EXPECT_EQ(NonBlankLines(tmux.Capture()), std::vector<std::string>()) << tmux.Capture();
}

// A signal that ends an unlock waiting at its retry prompt leaves no unscrambled copy of the
// locked file anywhere in the folder, and the locked file as it was.
TEST_F(TmuxTest, SignalDuringUnlockLeavesNoClearCopy) {
    const fs::path fixture =
        fs::path(DXV_TEST_SOURCE_DIR) / "scenarios/unlock-restores-items/files/LOCKED.DAT";
    const std::string locked = ReadWhole(fixture);
    for (const int signal : {SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        TempFolder folder;
        folder.Write("LOCKED.DAT", locked);
        Tmux tmux;
        tmux.Start(folder.Path(), Wrapper({"-U"}), false);
        for (const std::string typed : {"LOCKED.DAT", "wrong"}) {
            ASSERT_TRUE(tmux.WaitForText(typed == "wrong" ? "PassWord" : "ファイル名は"))
                << tmux.Capture();
            tmux.SendKeys({"-l", typed});
            tmux.SendKeys({"Enter"});
        }
        ASSERT_TRUE(tmux.WaitForText("Missed!!!")) << tmux.Capture();
        ASSERT_TRUE(tmux.WaitForText("PassWord")) << tmux.Capture();
        ASSERT_EQ(::kill(DxvPid(tmux), signal), 0);
        EXPECT_EQ(WaitForStatus(folder.Path()), 128 + signal);
        for (const std::string& name : folder.Names()) {
            EXPECT_EQ(folder.Read(name).find("First line"), std::string::npos) << name;
        }
        EXPECT_EQ(folder.Read("LOCKED.DAT"), locked);
    }
}

// The input script drives the terminal too, on the real clock: the lock scenario's script
// leaves the screen its headless run expects.
TEST_F(TmuxTest, InputScriptReplaysTheLockScenario) {
    TempFolder folder;
    Tmux tmux;
    const fs::path scenario = fs::path(DXV_TEST_SOURCE_DIR) / "scenarios/lock-missing-source";
    tmux.Start(folder.Path(),
               Wrapper({"-L"}, {"DXV_INPUT=" + (scenario / "input").string(),
                                "DXV_SCREEN=" + folder / "screen.txt"}),
               true);
    EXPECT_EQ(WaitForStatus(folder.Path()), 1);
    EXPECT_EQ(folder.Read("screen.txt"), ReadWhole(scenario / "expect/screen.txt"));
}

// What goes to standard error while the game runs waits for the shell's screen: here the
// snap that cannot be written, which ends the run.
TEST_F(TmuxTest, StandardErrorIsShownAfterTheGameNotOnIt) {
    TempFolder folder;
    Tmux tmux;
    folder.Write("input", "snap " + folder / "missing/screen.txt" + "\n");
    tmux.Start(folder.Path(), Wrapper({}, {"DXV_INPUT=" + folder / "input"}), true);
    EXPECT_EQ(WaitForStatus(folder.Path()), 2);
    EXPECT_TRUE(tmux.WaitForText("dxv: cannot write " + folder / "missing/screen.txt"))
        << tmux.Capture();
}

// A terminal smaller than the screen gets a message, and the game waits until it fits.
TEST_F(TmuxTest, SmallTerminalWaitsWithAMessageUntilTheScreenFits) {
    TempFolder folder;
    Tmux tmux;
    tmux.Start(folder.Path(), Wrapper({}), true, 70, 20);
    ASSERT_TRUE(tmux.WaitForText("DXV needs a terminal of at least 80 x 25")) << tmux.Capture();
    EXPECT_NE(tmux.Capture().find("this one is 70 x 20"), std::string::npos);
    tmux.Resize(kPaneColumns, kPaneRows);
    ASSERT_TRUE(tmux.WaitForText(kPressAnyKey)) << tmux.Capture();
    EXPECT_EQ(ScreenRows(tmux.Capture()), Lines(HeadlessTitle()));
    tmux.SendKeys({"Enter"});
    DeclineScoreFile(tmux);
    EXPECT_EQ(WaitForStatus(folder.Path()), 0);
}

} // namespace
} // namespace dxv::test
