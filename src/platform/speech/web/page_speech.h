#pragma once

#include <memory>
#include <string>

#include "platform/speech/speech_sink.h"

namespace dxv {

// The page's ARIA live region: each utterance is added to it, and the browser's screen reader
// reads it once. Always there in a page.
std::unique_ptr<SpeechSink> MakeLiveRegion();

// The browser's own voice (Web Speech) in Japanese, with a Japanese voice when the browser
// lists one; nullptr with `error` set when the browser has no speech synthesis.
std::unique_ptr<SpeechSink> StartWebSpeech(std::string& error);

} // namespace dxv
