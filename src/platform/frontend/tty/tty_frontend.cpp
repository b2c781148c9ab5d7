#include "platform/frontend/tty/tty_frontend.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "platform/error.h"
#include "platform/frontend/idle_backoff.h"
#include "platform/frontend/last_screen.h"
#include "platform/frontend/script/script_session.h"
#include "platform/frontend/tty/key_decoder.h"
#include "platform/frontend/tty/tty_frame.h"
#include "platform/frontend/tty/tty_terminal.h"
#include "platform/machine.h"
#if DXV_WITH_AUDIO
#include "platform/frontend/audio/sdl_audio.h"
#endif

namespace dxv {

namespace {

// An ESC with nothing after it for this long is the ESC key, not the start of a sequence.
constexpr Micros kEscapeTimeout = 50'000;
// While the program draws without pause the terminal is sent a frame at most this often.
constexpr Micros kFrameInterval = 16'000;
// The longest single wait: during a long one the audio is handed the notes this often.
constexpr Micros kWaitSlice = 100'000;
// In raw mode Ctrl-C reaches the program as a byte, not as SIGINT. It still breaks the program
// off: what the open files hold unwritten is dropped (the files on disk keep their old
// contents), the terminal is given back and the program ends with the status a shell gives an
// interrupted one. A terminal that went away ends it the same way, as SIGHUP would.
constexpr int kInterruptStatus = 130;
constexpr int kHangUpStatus = 129;

class TtyFrontend final : public Frontend {
public:
    TtyFrontend(std::unique_ptr<TtyTerminal> terminal, std::unique_ptr<ScriptSession> session)
        : terminal_(std::move(terminal)), session_(std::move(session)),
          colourMode_(ColourModeFromEnvironment()), underlineMode_(UnderlineModeFromEnvironment()) {
    }

#if DXV_WITH_AUDIO
    void SetAudio(std::unique_ptr<SdlAudio> audio) {
        audio_ = std::move(audio);
    }
#endif
    // Sends the machine's sound and command lines to the script's log, attaches the frontend
    // and lays the screen out.
    void Attach(Machine& machine) {
        session_->Attach(machine);
        machine.AttachFrontend(this);
        Relayout();
    }

    void OnInputRead(Machine& machine, bool idle) override;
    void WaitUntil(Machine& machine, Micros deadline) override;
    void OnSound(Machine& machine) override {
        UpdateAudio(machine);
    }
    void Finish(Machine& machine, int status) override;
    bool DrawsOnStandardOutput() const override {
        return true;
    }

private:
    // Takes the terminal's size: the screen centred, or the message that it is too small.
    void Relayout();
    // Shows the screen, waits up to `timeout` for input and delivers what came; true when
    // something was typed or the mouse reported.
    bool Pump(Machine& machine, Micros timeout);
    // Sends the frame when the screen changed: at once when `promptly`, otherwise once
    // kFrameInterval has passed since the previous one.
    void Show(Machine& machine, bool promptly);
    // While the terminal is too small the program is held: it would go on unseen.
    void WaitForRoom(Machine& machine);
    bool Deliver(Machine& machine, const std::vector<TerminalInput>& inputs);
    // The terminal cannot move its pointer where the program puts the machine's, so every
    // report, motion or button, puts the machine's pointer where the terminal's is; a press
    // there is seen after the pointer is.
    void DeliverMouse(Machine& machine, const TerminalMouse& report);
    [[noreturn]] void End(Machine& machine, int status);
    void UpdateAudio(Machine& machine);

    std::unique_ptr<TtyTerminal> terminal_;
    std::unique_ptr<ScriptSession> session_;
    KeyDecoder decoder_;
    IdleBackoff idle_;
    TtyFrameBuilder builder_;
    ColourMode colourMode_;
    UnderlineMode underlineMode_;
    TtyLayout layout_;
    bool fits_ = true;
    bool brokenOff_ = false;        // Ctrl-C or the terminal gone ended the program
    std::optional<TtyFrame> shown_; // none: the terminal's content is not known
    std::uint64_t shownRevision_ = 0;
    Micros shownAt_ = 0;
    Micros pendingSince_ = 0;
#if DXV_WITH_AUDIO
    std::unique_ptr<SdlAudio> audio_;
#endif
};

void TtyFrontend::Relayout() {
    int columns = TextPlane::kColumns;
    int rows = TextPlane::kRows;
    terminal_->Size(columns, rows);
    fits_ = columns >= TextPlane::kColumns && rows >= TextPlane::kRows;
    layout_ = CentredLayout(columns, rows);
    shown_.reset();
    if (!fits_) {
        terminal_->Write("\x1b[0m\x1b[?25l\x1b[2J\x1b[H"
                         "DXV needs a terminal of at least 80 x 25;\r\nthis one is " +
                         std::to_string(columns) + " x " + std::to_string(rows));
    }
}

void TtyFrontend::Show(Machine& machine, bool promptly) {
    if (!fits_) {
        return;
    }
    const std::uint64_t revision = machine.DisplayRevision();
    if (shown_ && revision == shownRevision_) {
        return;
    }
    const Micros now = machine.Time().Now();
    if (shown_ && !promptly && now - shownAt_ < kFrameInterval) {
        return;
    }
    TtyFrame frame =
        builder_.Build(machine.Text(), machine.Graphics(), machine.Colours(), machine.Mouse());
    const std::string bytes =
        FrameDiff(shown_ ? &*shown_ : nullptr, frame, layout_, colourMode_, underlineMode_);
    if (!bytes.empty()) {
        terminal_->Write(bytes);
    }
    shown_ = std::move(frame);
    shownRevision_ = revision;
    shownAt_ = now;
}

void TtyFrontend::End(Machine& machine, int status) {
    brokenOff_ = true;
    // Nothing half-written is committed: the files on disk keep what they held.
    machine.Files().AbandonAll();
    throw ProgramEnd{status};
}

bool TtyFrontend::Deliver(Machine& machine, const std::vector<TerminalInput>& inputs) {
    for (const TerminalInput& input : inputs) {
        switch (input.kind) {
        case TerminalInput::Kind::Key:
            machine.Keys().Press(input.key);
            break;
        case TerminalInput::Kind::Help:
            machine.Keys().PressHelp();
            break;
        case TerminalInput::Kind::Interrupt:
            End(machine, kInterruptStatus);
        case TerminalInput::Kind::Mouse:
            DeliverMouse(machine, input.mouse);
            break;
        }
    }
    return !inputs.empty();
}

void TtyFrontend::DeliverMouse(Machine& machine, const TerminalMouse& report) {
    int x = 0;
    int y = 0;
    CellToDot(layout_, report.column, report.row, x, y);
    MouseDevice& mouse = machine.Mouse();
    const bool left = report.button == TerminalMouse::Button::Left;
    const bool right = report.button == TerminalMouse::Button::Right;
    if (report.press && (left || right)) {
        mouse.PressAt(x, y, left ? MouseButton::Left : MouseButton::Right, machine.Time().Now());
        return;
    }
    mouse.MoveTo(x, y);
    if (report.release) {
        // The older report form does not say which button went up: all of them did.
        const bool all = report.button == TerminalMouse::Button::None;
        if (left || all) {
            mouse.Release(MouseButton::Left);
        }
        if (right || all) {
            mouse.Release(MouseButton::Right);
        }
    }
}

void TtyFrontend::WaitForRoom(Machine& machine) {
    while (!fits_) {
        const TtyTerminal::Wake wake = terminal_->Wait(kMicrosPerSecond);
        if (wake.hangUp) {
            End(machine, kHangUpStatus);
        }
        for (const TerminalInput& input : decoder_.Feed(wake.bytes)) {
            if (input.kind == TerminalInput::Kind::Interrupt) {
                End(machine, kInterruptStatus);
            }
        }
        if (wake.resized) {
            Relayout();
        }
    }
}

bool TtyFrontend::Pump(Machine& machine, Micros timeout) {
    Show(machine, timeout >= kFrameInterval);
    if (!fits_) {
        WaitForRoom(machine);
        Show(machine, true);
    }
    if (decoder_.Pending()) {
        timeout =
            std::clamp(pendingSince_ + kEscapeTimeout - machine.Time().Now(), Micros{0}, timeout);
    }
    const TtyTerminal::Wake wake = terminal_->Wait(timeout);
    if (wake.hangUp) {
        End(machine, kHangUpStatus);
    }
    if (wake.resized) {
        Relayout();
        Show(machine, true);
    }
    const Micros now = machine.Time().Now();
    std::vector<TerminalInput> inputs;
    if (!wake.bytes.empty()) {
        inputs = decoder_.Feed(wake.bytes);
        pendingSince_ = now;
    } else if (decoder_.Pending() && now >= pendingSince_ + kEscapeTimeout) {
        inputs = decoder_.Flush();
    }
    return Deliver(machine, inputs);
}

void TtyFrontend::OnInputRead(Machine& machine, bool idle) {
    const bool pending = machine.Keys().HasKey() || machine.Mouse().ClickPending();
    UpdateAudio(machine);
    if (Pump(machine, idle_.Next(idle && !pending))) {
        idle_.Reset();
    }
    session_->OnInputRead(machine);
}

void TtyFrontend::WaitUntil(Machine& machine, Micros deadline) {
    for (;;) {
        session_->TakeTimedLines(machine);
        const Micros now = machine.Time().Now();
        if (now >= deadline) {
            return;
        }
        const Micros until = session_->WakeBy(now, std::min(deadline, now + kWaitSlice));
        UpdateAudio(machine);
        if (Pump(machine, until - now)) {
            return;
        }
    }
}

void TtyFrontend::Finish(Machine& machine, int /*status*/) {
    session_->Finish(machine);
    // The last screen is sent too: a terminal without an alternate screen keeps it in view,
    // with the shell's next lines below it.
    Show(machine, true);
    if (fits_) {
        terminal_->Write("\x1b[" + std::to_string(layout_.top + TextPlane::kRows) + ";1H\r\n");
    }
    terminal_->Restore();
    // A program that ended by itself leaves its last words on the shell's screen; one broken
    // off (Ctrl-C, the terminal gone) leaves nothing.
    if (!brokenOff_) {
        PrintLastScreen(machine.Text());
    }
}

void TtyFrontend::UpdateAudio([[maybe_unused]] Machine& machine) {
#if DXV_WITH_AUDIO
    if (audio_) {
        audio_->Update(machine.Beeper(), machine.Time().Now());
    }
#endif
}

} // namespace

bool TtyAvailable() {
    const char* term = std::getenv("TERM");
    return ::isatty(STDIN_FILENO) && ::isatty(STDOUT_FILENO) && term != nullptr && *term != '\0' &&
           std::string_view(term) != "dumb";
}

std::unique_ptr<Frontend> StartTtyFrontend(Machine& machine, std::string& error) {
    std::unique_ptr<ScriptSession> session =
        ScriptSession::Open(ScriptOptionsFromEnvironment(), error);
    if (!session) {
        return nullptr;
    }
#if DXV_WITH_AUDIO
    // Opened before the terminal is taken, so whatever the audio system says on the way
    // reaches the shell's screen, not the game's.
    std::unique_ptr<SdlAudio> audio = SdlAudio::Open();
    const bool fm = audio != nullptr && !machine.Commands().Find("BGM").empty();
#endif
    std::unique_ptr<TtyTerminal> terminal = TtyTerminal::Open(error);
    if (!terminal) {
        return nullptr;
    }
    auto frontend = std::make_unique<TtyFrontend>(std::move(terminal), std::move(session));
#if DXV_WITH_AUDIO
    frontend->SetAudio(std::move(audio));
    machine.SetFmPresent(fm);
#endif
    machine.Mouse().SetInstalled(true);
    frontend->Attach(machine);
    return frontend;
}

} // namespace dxv
