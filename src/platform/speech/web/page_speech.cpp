/*
 * Passes each utterance to the page's script as null-terminated UTF-8, through one sink for the
 * live region and one for the browser's voice, neither of which keeps any state here.
 */
#include "platform/speech/web/page_speech.h"

// The page's side, in page_speech.js.
extern "C" {
void dxv_web_announce(const char* utf8);
int dxv_web_speech_open();
void dxv_web_speak(const char* utf8, int interrupt);
int dxv_web_speaking();
}

namespace dxv {

namespace {

class LiveRegion final : public SpeechSink {
public:
    void Say(const std::string& utf8, bool /*interrupt*/) override {
        dxv_web_announce(utf8.c_str());
    }
};

class WebSpeech final : public SpeechSink {
public:
    void Say(const std::string& utf8, bool interrupt) override {
        dxv_web_speak(utf8.c_str(), interrupt ? 1 : 0);
    }
    bool Speaking() override { return dxv_web_speaking() != 0; }
};

} // namespace

std::unique_ptr<SpeechSink> MakeLiveRegion() {
    return std::make_unique<LiveRegion>();
}

std::unique_ptr<SpeechSink> StartWebSpeech(std::string& error) {
    // The page is asked before a sink exists, so an answer of 0 never yields one; on success
    // `error` is left untouched.
    if (dxv_web_speech_open() == 0) {
        error = "this browser has no speech synthesis";
        return nullptr;
    }
    return std::make_unique<WebSpeech>();
}

} // namespace dxv
