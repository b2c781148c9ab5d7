#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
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
        if (Clock::now() > end) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

std::string LogOf(const fs::path& folder) {
    const fs::path log = folder / "log" / "speech-dispatcher.log";
    return fs::exists(log) ? ReadFile(log) : std::string();
}

// A speech-dispatcher of the test's own: its configuration, socket, logs and home in a scratch
// folder, and the dummy module for a voice.
class PrivateSpeechDispatcher : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::string(DXV_SPEECH_DISPATCHER).find("NOTFOUND") != std::string::npos) {
            GTEST_SKIP() << "speech-dispatcher is not installed";
        }
        const fs::path root = temp_.Path();
        socket_ = root / "speechd.sock";
        fs::create_directories(root / "conf");
        fs::create_directories(root / "log");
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
        daemon_ = StartChild({DXV_SPEECH_DISPATCHER, "-s", "-t", "0", "-C",
                              (root / "conf").string(), "-P", (root / "pid").string()},
                             env, ChildOptions{.folder = root.string(), .quietErrors = true});
        ASSERT_GT(daemon_, 0);
        ASSERT_TRUE(Within(10, [&] { return fs::exists(socket_); })) << "the daemon did not start";
        ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + socket_.string()).c_str(), 1);
    }

    void TearDown() override {
        ::unsetenv("SPEECHD_ADDRESS");
        if (daemon_ > 0) {
            ::kill(daemon_, SIGTERM);
            WaitChild(daemon_);
        }
    }

    TempFolder temp_;
    fs::path socket_;
    pid_t daemon_ = -1;
};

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
        return log.find("Queueing message |日本でいちばん長い川は？|") != std::string::npos &&
               log.find("Queueing message |正解|") != std::string::npos;
    })) << LogOf(temp_.Path());
    // The countdown waits for this: the last utterance has been spoken.
    EXPECT_TRUE(Within(30, [&] { return !narrator.Speaking(); }));
}

TEST(SpeechDispatcherAbsent, SaysWhyItCannotSpeak) {
    TempFolder folder;
    ::setenv("SPEECHD_ADDRESS", ("unix_socket:" + folder.Path() + "/none.sock").c_str(), 1);
    ::setenv("SPEECHD_CMD", (folder.Path() + "/no-such-daemon").c_str(), 1);
    std::string error;
    EXPECT_EQ(StartSpeechDispatcher(error), nullptr);
    EXPECT_FALSE(error.empty());
    ::unsetenv("SPEECHD_ADDRESS");
    ::unsetenv("SPEECHD_CMD");
}

} // namespace
} // namespace dxv::test
