/*
 * Exercises the speech voice against a real daemon, against a socket that stops answering and
 * against no daemon at all. StartSpeechDispatcher is steered through process-wide environment
 * variables, so they are set before the voice starts and removed afterwards. With the real daemon,
 * the proof of queueing is the daemon's own log, polled until the text turns up. With the silent
 * socket it is elapsed time and what the voice returns. Time limits are upper bounds, not expected
 * durations.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

#include "../support/child_process.h"
#include "../support/file_tree.h"
#include "../support/temp_folder.h"
#include "platform/sjis.h"
#include "platform/speech/dispatcher/speech_dispatcher.h"
#include "platform/speech/narrator.h"

namespace dxv::test {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Waits (in real time: the daemon is real) until `done` holds or `seconds` have passed.
template <typename Done> bool Within(double seconds, Done done) {
    const auto end = Clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        // The clock is read only after done() has failed, so the condition is tested at least
        // once, even for 0 seconds, and once more after the last sleep.
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string LogOf(const fs::path& folder) {
    const fs::path log = folder / "log" / "speech-dispatcher.log";
    // A log that is not there yet reads as empty, so polling can begin before the daemon has
    // written anything.
    return fs::exists(log) ? ReadFile(log) : std::string();
}

// A speech-dispatcher of the test's own: its configuration, socket, logs and home in a scratch
// folder, and the dummy module for a voice.
class PrivateSpeechDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        // CMake's find_program leaves a value ending in NOTFOUND when its search fails, so the
        // build succeeds without the daemon and the tests skip here.
        if (std::string(DXV_SPEECH_DISPATCHER).find("NOTFOUND") != std::string::npos) {
            GTEST_SKIP() << "speech-dispatcher is not installed";
        }
        const fs::path root = temp_.Path();
        socket_ = root / "speechd.sock";
        fs::create_directories(root / "conf");
        fs::create_directories(root / "log");
        // LogDir has to be the folder LogOf reads, and SocketPath the one SPEECHD_ADDRESS names
        // below; the test sees the daemon through these two alone.
        WriteFile(root / "conf" / "speechd.conf",
                  "SocketPath \"" + socket_.string() + "\"\nLogLevel 5\nLogDir \"" +
                      (root / "log").string() +
                      "\"\nDefaultModule dummy\nAddModule \"dummy\" \"sd_dummy\" \"dummy.conf\"\n"
                      "AudioOutputMethod \"libao\"\n");
        // Sound goes to the null drivers: libao's through the home's .libao, sox's (which the
        // dummy module may run) through AUDIODRIVER.
        WriteFile(root / ".libao", "default_driver=null\n");
        std::vector<std::string> env = InheritedEnvironment("SPEECHD_");
        for (const char* name : {"HOME", "XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            env.push_back(std::string(name) + "=" + root.string());
        }
        env.push_back("AUDIODRIVER=null");
        // With -s the daemon stays in the foreground as our direct child, so daemon_ is the pid to
        // signal and reap; -t 0 turns off its exit when no client is connected.
        daemon_ = StartChild({DXV_SPEECH_DISPATCHER, "-s", "-t", "0", "-C",
                              (root / "conf").string(), "-P", (root / "pid").string()},
                             env, ChildOptions{.folder = root.string(), .quietErrors = true});
        ASSERT_GT(daemon_, 0);
        // The socket file appearing is taken as the sign that the daemon is up; a client started
        // earlier would find nothing to connect to.
        ASSERT_TRUE(Within(10, [&] { return fs::exists(socket_); })) << "the daemon did not start";
        ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_.string()).c_str(), 1);
    }

    void TearDown() override {
        ::unsetenv("SPEECHD_ADDRESS");
        // TearDown also runs after a skipped or failed SetUp, when daemon_ can still be -1. The
        // test matters: kill(-1, SIGTERM) would signal every process this user may signal.
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            // Reaping here means the daemon has ended before temp_ is destroyed.
            WaitChild(daemon_);
        }
    }

    TempFolder temp_;
    fs::path socket_;
    pid_t daemon_ = -1;
};

// Covers two routes into the voice: text printed on the screen, picked up at OnInputWait, and text
// handed straight to Say. Both go in as Shift JIS and are looked for in the log as UTF-8.
TEST_F(PrivateSpeechDispatcher, TheVoiceQueuesWhatTheNarratorSaysAndReportsItsEnd) {
    TextPlane text;
    Keyboard keys;
    Narrator narrator(text, keys);
    narrator.SetVoiceStarter(StartSpeechDispatcher);
    narrator.SwitchVoice(true);
    ASSERT_TRUE(narrator.VoiceOn());

    text.Locate(4, 5);
    text.Print(sjis::FromUtf8("日本でいちばん長い川は？"));
    narrator.OnInputWait();
    narrator.Say(sjis::FromUtf8("正解"));
    EXPECT_TRUE(Within(20, [&] {
        const std::string log = LogOf(temp_.Path());
        // The bars enclose the whole message, so a text that was split or had anything added would
        // not match.
        return log.find("Queueing message |日本でいちばん長い川は？|") != std::string::npos &&
               log.find("Queueing message |正解|") != std::string::npos;
    })) << LogOf(temp_.Path());
    // The countdown waits for this: the last utterance has been spoken.
    EXPECT_TRUE(Within(30, [&] { return !narrator.Speaking(); }));
}

// A service on the socket that takes the connection and answers every command as done, or
// none, until the first message to speak; from then on it reads and never answers, as a
// speech-dispatcher whose sound output failed can do.
class SilentService {
public:
    SilentService(const fs::path& socket, bool answersTheOpening) : answers_(answersTheOpening) {
        // Binding and listening finish before the constructor returns, so a client can connect at
        // once; the kernel holds the connection until Serve accepts it.
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // Copying one byte less than the array holds into a zeroed struct keeps the path
        // terminated.
        std::strncpy(address.sun_path, socket.c_str(), sizeof(address.sun_path) - 1);
        EXPECT_EQ(::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
        EXPECT_EQ(::listen(listener_, 4), 0);
        thread_ = std::thread([this] { Serve(); });
    }
    ~SilentService() {
        // Serve wakes from poll at least every 50 ms and then sees done_, which bounds the join.
        // The listener is closed only after the join, because Serve may still be polling it.
        done_ = true;
        thread_.join();
        ::close(listener_);
    }
    SilentService(const SilentService&) = delete;
    SilentService& operator=(const SilentService&) = delete;

private:
    void Serve() {
        int client = -1;
        std::string line;
        while (!done_) {
            // The listener is polled only until a client is accepted, then the client alone, so
            // one connection is served in the object's life.
            pollfd waiting{client >= 0 ? client : listener_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) <= 0) {
                continue;
            }
            if (client < 0) {
                client = ::accept(listener_, nullptr, nullptr);
                continue;
            }
            char byte = 0;
            // A read of 0 is the client hanging up and -1 an error; both end the service.
            if (::read(client, &byte, 1) != 1) {
                break;
            }
            line += byte;
            if (byte == '\n') {
                // Decided once per complete line, and never switched back on: lines before the
                // first SPEAK are answered, that SPEAK is not, nor is any line after it.
                answers_ = answers_ && !line.starts_with("SPEAK");
                if (answers_) {
                    const std::string done = "200 OK\r\n";
                    EXPECT_EQ(::write(client, done.data(), done.size()),
                              static_cast<ssize_t>(done.size()));
                }
                line.clear();
            }
        }
        if (client >= 0) {
            ::close(client);
        }
    }

    int listener_ = -1;
    // Touched only by Serve once the thread runs, so it needs no atomic; done_ is written from the
    // destroying thread and does.
    bool answers_;
    std::atomic<bool> done_{false};
    std::thread thread_;
};

// However the service stops answering, the game goes on: it waits a few seconds for the
// connection at most, never for a message, and ends at once.
TEST(SpeechDispatcherSilent, NeverHoldsTheGame) {
    struct Case {
        const char* name;
        bool answersTheOpening;
    };
    const Case cases[] = {{"silent from the connection", false},
                          {"silent from the first message", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        const fs::path socket = fs::path(folder.Path()) / "speechd.sock";
        SilentService service(socket, c.answersTheOpening);
        ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket.string()).c_str(), 1);
        ::setenv("SPEECHD_CMD", (folder.Path() + "/no-such-daemon").c_str(), 1);
        // SPEECHD_CMD names a file that does not exist, so a client library that tries to spawn a
        // daemon gets none and the silent socket stays the only peer.
        const auto start = Clock::now();
        std::string error;
        std::unique_ptr<SpeechSink> voice = StartSpeechDispatcher(error);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
        if (!c.answersTheOpening) {
            EXPECT_EQ(voice, nullptr);
            EXPECT_EQ(error, "speech-dispatcher does not answer");
        } else {
            ASSERT_NE(voice, nullptr) << error;
            const auto saying = Clock::now();
            voice->Say("日本でいちばん長い川は？", false);
            voice->Say("正解", true);
            // No end of speech was ever reported, so the voice must still count as speaking.
            EXPECT_TRUE(voice->Speaking());
            // Destroyed inside the timed span, so a destructor that waited for the missing replies
            // would break the 3 second limit.
            voice.reset();
            EXPECT_LT(Clock::now() - saying, std::chrono::seconds(3));
        }
        ::unsetenv("SPEECHD_ADDRESS");
        ::unsetenv("SPEECHD_CMD");
    }
}

TEST(SpeechDispatcherAbsent, SaysWhyItCannotSpeak) {
    TempFolder folder;
    ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + folder.Path() + "/none.sock").c_str(), 1);
    ::setenv("SPEECHD_CMD", (folder.Path() + "/no-such-daemon").c_str(), 1);
    std::string error;
    // Neither a socket to connect to nor a daemon to spawn: the result is null and the reason is
    // left in `error`.
    EXPECT_EQ(StartSpeechDispatcher(error), nullptr);
    EXPECT_FALSE(error.empty());
    ::unsetenv("SPEECHD_ADDRESS");
    ::unsetenv("SPEECHD_CMD");
}

} // namespace
} // namespace dxv::test
