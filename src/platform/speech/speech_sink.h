#pragma once

#include <string>

namespace dxv {

// Where the narrator's utterances go: the desktop's speech service, a transcript, the headless
// log (and, in a page, a live region). Each takes UTF-8 text, one utterance a call.
class SpeechSink {
public:
    virtual ~SpeechSink() = default;

    // One utterance. `interrupt`: the player has moved on (pressed a key) since the previous
    // one, so what is still being spoken may be cut; otherwise it queues behind it.
    virtual void Say(const std::string& utf8, bool interrupt) = 0;

    // Whether an utterance is still being spoken (only a voice takes time).
    virtual bool Speaking() { return false; }
};

} // namespace dxv
