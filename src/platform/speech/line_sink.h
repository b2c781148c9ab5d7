#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "platform/speech/speech_sink.h"

namespace dxv {

// Utterances written as lines: the headless log's "say <text>", or a transcript for a
// braille display or a terminal's screen reader. Lines are never cut: each says it all.
class LineSink final : public SpeechSink {
public:
    explicit LineSink(std::function<void(const std::string&)> write) : write_(std::move(write)) {}
    void Say(const std::string& utf8, bool /*interrupt*/) override { write_(utf8); }

private:
    std::function<void(const std::string&)> write_;
};

// A transcript on `path`, or on `standardStream` for "-"; nullptr with `error` set when the
// file cannot be written. Each line reaches the file as it is said.
std::unique_ptr<SpeechSink> OpenTranscript(const std::string& path, std::FILE* standardStream,
                                           std::string& error);

} // namespace dxv
