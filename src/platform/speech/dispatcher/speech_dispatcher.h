#pragma once

#include <memory>
#include <string>

#include "platform/speech/speech_sink.h"

namespace dxv {

// The desktop's speech service (speech-dispatcher), in Japanese with the voice and rate the
// player has set up; SPEECHD_ADDRESS points at another service. nullptr with `error` set when
// no service answers. One voice a run.
std::unique_ptr<SpeechSink> StartSpeechDispatcher(std::string& error);

} // namespace dxv
