#include "platform/speech/dispatcher/speech_dispatcher.h"

#include <libspeechd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>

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

// The last message that ended or was cut, as the service's own thread reports it. The
// service's callbacks carry no context, and a run has one voice.
std::atomic<long long> lastFinished{-1};

void OnFinished(std::size_t messageId, std::size_t /*clientId*/, SPDNotificationType /*state*/) {
    lastFinished.store(static_cast<long long>(messageId));
}

class SpeechDispatcherSink final : public SpeechSink {
public:
    explicit SpeechDispatcherSink(SPDConnection* connection) : connection_(connection) {
        connection_->callback_end = OnFinished;
        connection_->callback_cancel = OnFinished;
        spd_set_notification_on(connection_, SPD_END);
        spd_set_notification_on(connection_, SPD_CANCEL);
        spd_set_language(connection_, "ja");
    }
    ~SpeechDispatcherSink() override {
        spd_cancel(connection_);
        spd_close(connection_);
    }
    SpeechDispatcherSink(const SpeechDispatcherSink&) = delete;
    SpeechDispatcherSink& operator=(const SpeechDispatcherSink&) = delete;

    void Say(const std::string& utf8, bool interrupt) override {
        if (interrupt) {
            spd_cancel(connection_);
        }
        // Messages of this priority queue behind each other; only a cancel cuts them.
        const int id = spd_say(connection_, SPD_MESSAGE, utf8.c_str());
        if (id >= 0) {
            lastSaid_ = id;
            saidAt_ = std::chrono::steady_clock::now();
        }
    }

    bool Speaking() override {
        // A service that never reports the end must not hold the game for ever.
        constexpr auto kLongest = std::chrono::seconds(60);
        return lastSaid_ >= 0 && lastFinished.load() < lastSaid_ &&
               std::chrono::steady_clock::now() - saidAt_ < kLongest;
    }

private:
    SPDConnection* connection_;
    long long lastSaid_ = -1;
    std::chrono::steady_clock::time_point saidAt_{};
};

} // namespace

std::unique_ptr<SpeechSink> StartSpeechDispatcher(std::string& error) {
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
    if (connection == nullptr) {
        error = why != nullptr ? why : "speech-dispatcher does not answer";
        std::free(why);
        error.erase(error.find_last_not_of(" \n") + 1);
        return nullptr;
    }
    return std::make_unique<SpeechDispatcherSink>(connection);
}

} // namespace dxv
