/*
 * Turns changed screen rows, typed characters and direct messages into UTF-8 utterances for the
 * sinks and, while it is on, the voice. OnInputWait starts a reading when the text's revision has
 * moved. Everything said passes through Utter, which decides whether it cuts earlier speech.
 */
#include "platform/speech/narrator.h"

#include <cstdio>

#include "platform/sjis.h"

namespace dxv {

using namespace literals;

void Narrator::AddSink(std::unique_ptr<SpeechSink> sink) {
    // Rows are not followed while nobody listens, so the first listener starts afresh; a later
    // sink joins the reading under way.
    if (!Listening()) {
        reading_.Forget();
        revisionRead_ = ~std::uint64_t{0};
    }
    sinks_.push_back(std::move(sink));
}

void Narrator::SwitchVoice(bool on) {
    if (on == voiceOn_) {
        return;
    }
    if (!on) {
        voiceOn_ = false;
        return;
    }
    // The voice outlives switching off and is reused; after a failure each new attempt calls the
    // starter again, but the message is printed once.
    if (!voice_) {
        std::string error = "this build has no speech";
        if (startVoice_) {
            voice_ = startVoice_(error);
        }
        if (!voice_) {
            if (!voiceFailureTold_) {
                std::fprintf(stderr, "dxv: cannot speak: %s\n", error.c_str());
                voiceFailureTold_ = true;
            }
            return;
        }
    }
    voiceOn_ = true;
    reading_.Forget();
    revisionRead_ = ~std::uint64_t{0};
}

void Narrator::ToggleVoice() {
    if (voiceOn_) {
        // Said before switching off, since Utter skips the voice once voiceOn_ is false.
        Utter("音声オフ"_sj);
        SwitchVoice(false);
        return;
    }
    SwitchVoice(true);
    // A player who pressed the key hears, or reads in the transcript, whether it worked.
    Say(voiceOn_ ? "音声オン"_sj : "音声は使えません"_sj);
}

void Narrator::Utter(const std::string& text) {
    const std::string utf8 = sjis::ToUtf8(text);
    // Only the first utterance after a key press interrupts: if presses go from 4 to 5, the first
    // changed row cuts old speech and the second queues behind it.
    const bool interrupt = keys_.Presses() != pressesAtLastUtterance_;
    pressesAtLastUtterance_ = keys_.Presses();
    for (const auto& sink : sinks_) {
        sink->Say(utf8, interrupt);
    }
    if (voiceOn_) {
        voice_->Say(utf8, interrupt);
    }
}

void Narrator::Say(std::string_view text) {
    if (!Listening()) {
        return;
    }
    if (std::string tidy = TidyBlanks(text); !tidy.empty()) {
        Utter(tidy);
    }
}

void Narrator::SayChangedRows() {
    if (!Listening()) {
        return;
    }
    revisionRead_ = text_.Revision();
    // Typed has already spoken the character, so its row is marked heard before Changes looks; 0
    // means no such row.
    if (typedRow_ != 0) {
        reading_.Heard(text_, typedRow_, typedRow_);
        typedRow_ = 0;
    }
    for (const std::string& row : reading_.Changes(text_)) {
        Utter(row);
    }
}

void Narrator::SayCursorRow(int row) {
    if (!Listening()) {
        return;
    }
    SayChangedRows();
    Say(SpokenRow(text_, row));
}

void Narrator::Heard(int first, int last) {
    if (Listening()) {
        reading_.Heard(text_, first, last);
    }
}

void Narrator::Typed(int row, std::string_view character, bool rubbedOut) {
    // The row may be drawn again after this (a field editor redraws before it waits).
    typedRow_ = row;
    const bool blank = character == " " || character == "　"_sj;
    Say((rubbedOut ? "削除 "_sj : std::string()) + std::string(blank ? "空白"_sj : character));
}

bool Narrator::Speaking() {
    return voiceOn_ && voice_->Speaking();
}

void Narrator::OnInputWait() {
    if (Listening() && text_.Revision() != revisionRead_) {
        SayChangedRows();
    }
}

} // namespace dxv
