#include "platform/speech/dispatcher/speech_dispatcher.h"

#include <libspeechd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <thread>

#if defined(__SANITIZE_ADDRESS__)
#define DXV_LEAKS_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DXV_LEAKS_CHECKED 1
#endif
#endif
#ifdef DXV_LEAKS_CHECKED
#include <sanitizer/lsan_interface.h>
#endif

namespace dxv {

namespace {

using Clock = std::chrono::steady_clock;

// How long the service has to answer the connection, and to take the last words at the end.
constexpr auto kAnswerTime = std::chrono::seconds(3);
constexpr auto kFarewellTime = std::chrono::seconds(1);
// A service that never reports the end must not hold the game for ever.
constexpr auto kLongest = std::chrono::seconds(60);

// The last message that ended or was cut, as the service's own thread reports it. The
// service's callbacks carry no context, and a run has one voice.
std::atomic<long long> lastFinished{-1};

void OnFinished(std::size_t messageId, std::size_t /*clientId*/, SPDNotificationType /*state*/) {
    lastFinished.store(static_cast<long long>(messageId));
}

// What the game's thread and the voice's own thread share. Every call into the service runs
// on the voice's thread, so a service that stops answering (one whose sound output failed can
// hang on a message) leaves the game playing, silent; the game never waits on it for longer
// than kAnswerTime at the start and kFarewellTime at the end.
struct Voice {
    struct Utterance {
        std::string utf8;
        bool interrupt;
    };

    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Utterance> queue;
    bool sending = false; // an utterance taken from the queue that the service has not taken yet
    bool opened = false;
    bool failed = false;
    bool stopping = false;
    bool stopped = false;
    std::string why;
    long long lastSaid = -1;
    Clock::time_point saidAt{};
};

void RunVoice(const std::shared_ptr<Voice>& voice) {
    char* why = nullptr;
    SPDConnection* connection = nullptr;
    {
#ifdef DXV_LEAKS_CHECKED
        // The client library keeps a copy of its error text when it cannot start the service:
        // not the program's to free, so a sanitized build overlooks it.
        __lsan::ScopedDisabler overlook;
#endif
        connection = spd_open2("dxv", "game", nullptr, SPD_MODE_THREADED, nullptr, 1, &why);
    }
    std::unique_lock lock(voice->mutex);
    if (connection == nullptr) {
        voice->failed = true;
        voice->why = why != nullptr ? why : "speech-dispatcher does not answer";
        std::free(why);
        voice->why.erase(voice->why.find_last_not_of(" \n") + 1);
        voice->stopped = true;
        voice->changed.notify_all();
        return;
    }
    lock.unlock();
    connection->callback_end = OnFinished;
    connection->callback_cancel = OnFinished;
    spd_set_notification_on(connection, SPD_END);
    spd_set_notification_on(connection, SPD_CANCEL);
    spd_set_language(connection, "ja");
    lock.lock();
    voice->opened = true;
    voice->changed.notify_all();
    for (;;) {
        voice->changed.wait(lock, [&] { return voice->stopping || !voice->queue.empty(); });
        if (voice->stopping) {
            break;
        }
        const Voice::Utterance next = std::move(voice->queue.front());
        voice->queue.pop_front();
        voice->sending = true;
        lock.unlock();
        if (next.interrupt) {
            spd_cancel(connection);
        }
        // Messages of this priority queue behind each other; only a cancel cuts them.
        const int id = spd_say(connection, SPD_MESSAGE, next.utf8.c_str());
        lock.lock();
        voice->sending = false;
        if (id >= 0) {
            voice->lastSaid = id;
        }
    }
    lock.unlock();
    spd_cancel(connection);
    spd_close(connection);
    lock.lock();
    voice->stopped = true;
    voice->changed.notify_all();
}

class SpeechDispatcherSink final : public SpeechSink {
public:
    explicit SpeechDispatcherSink(std::shared_ptr<Voice> voice) : voice_(std::move(voice)) {}
    ~SpeechDispatcherSink() override {
        std::unique_lock lock(voice_->mutex);
        voice_->stopping = true;
        voice_->changed.notify_all();
        voice_->changed.wait_for(lock, kFarewellTime, [&] { return voice_->stopped; });
    }
    SpeechDispatcherSink(const SpeechDispatcherSink&) = delete;
    SpeechDispatcherSink& operator=(const SpeechDispatcherSink&) = delete;

    void Say(const std::string& utf8, bool interrupt) override {
        const std::lock_guard lock(voice_->mutex);
        if (interrupt) {
            voice_->queue.clear();
        }
        voice_->queue.push_back({utf8, interrupt});
        voice_->saidAt = Clock::now();
        voice_->changed.notify_all();
    }

    bool Speaking() override {
        const std::lock_guard lock(voice_->mutex);
        return (!voice_->queue.empty() || voice_->sending ||
                lastFinished.load() < voice_->lastSaid) &&
               Clock::now() - voice_->saidAt < kLongest;
    }

private:
    std::shared_ptr<Voice> voice_;
};

} // namespace

std::unique_ptr<SpeechSink> StartSpeechDispatcher(std::string& error) {
    auto voice = std::make_shared<Voice>();
    std::thread([voice] { RunVoice(voice); }).detach();
    std::unique_lock lock(voice->mutex);
    if (!voice->changed.wait_for(lock, kAnswerTime,
                                 [&] { return voice->opened || voice->failed; })) {
        // Left to itself: should the service ever answer, the thread closes and ends.
        voice->stopping = true;
        error = "speech-dispatcher does not answer";
        return nullptr;
    }
    if (voice->failed) {
        error = voice->why;
        return nullptr;
    }
    lock.unlock();
    return std::make_unique<SpeechDispatcherSink>(std::move(voice));
}

} // namespace dxv
