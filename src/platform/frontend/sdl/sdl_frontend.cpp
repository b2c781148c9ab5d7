#include "platform/frontend/sdl/sdl_frontend.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <vector>

#include "platform/error.h"
#include "platform/frontend/audio/sdl_audio.h"
#include "platform/frontend/frame_schedule.h"
#include "platform/frontend/idle_backoff.h"
#include "platform/frontend/input_text.h"
#include "platform/frontend/last_screen.h"
#include "platform/frontend/script/script_session.h"
#include "platform/frontend/sdl/desktop_input_method.h"
#include "platform/frontend/sdl/key_map.h"
#include "platform/frontend/sdl/window_layout.h"
#include "platform/frontend/sdl/window_picture.h"
#include "platform/frontend/sdl/window_settings.h"
#include "platform/machine.h"
#include "platform/render/composite.h"
#include "platform/render/font_rom.h"

namespace dxv {

namespace {

constexpr int kFallbackRefresh = 60;
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;

// DXV_SCALE=N: the window's scale for this start, whatever the settings say; 0 when unset.
int ScaleOverride() {
    const char* text = std::getenv("DXV_SCALE");
    if (text == nullptr) {
        return 0;
    }
    const std::string_view value(text);
    int scale = 0;
    const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), scale);
    const bool valid = ec == std::errc() && end == value.data() + value.size() && scale >= 1 &&
                       scale <= WindowSettings::kMaxScale;
    return valid ? scale : 0;
}

// The machine in a desktop window: the composite picture scaled, the PC keyboard and the
// input method, the mouse, and the beeper through the audio device.
class SdlFrontend final : public Frontend {
public:
    static std::unique_ptr<Frontend> Start(Machine& machine, std::string& error);
    ~SdlFrontend() override;
    SdlFrontend(const SdlFrontend&) = delete;
    SdlFrontend& operator=(const SdlFrontend&) = delete;

    void OnInputRead(Machine& machine, bool idle) override;
    void WaitUntil(Machine& machine, Micros deadline) override;
    void OnSound(Machine& machine) override;
    void Finish(Machine& machine, int status) override;

private:
    SdlFrontend() = default;
    bool OpenWindow(std::string& error);
    void UpdateLayout();

    // Handles the events there are, waiting up to `timeout` for the first one; true when one
    // of them was a key or a button for the program.
    bool Pump(Machine& machine, Micros timeout);
    bool Handle(Machine& machine, const SDL_Event& event);
    bool HandleKey(Machine& machine, const SDL_KeyboardEvent& key);
    void HandleButton(Machine& machine, const SDL_MouseButtonEvent& button);
    // The machine's pointer moves by the real pointer's motion in dots (the first motion of a
    // pointer coming into the window places it); where the program places the pointer, the
    // real one is brought to the same dot while it is over the window.
    void TrackPointer(Machine& machine, int x, int y);
    void FollowPlacement(Machine& machine);
    void ShowComposition(const char* utf8, int start, int length);
    [[noreturn]] void Close(Machine& machine);
    void ToggleFullScreen();
    // Keeps the size the player gave the window (and the picture's whole scale in it).
    void KeepWindowSize();
    void SyncInputMethod(Machine& machine);

    void PresentIfDue(Machine& machine);
    void Trace(const char* what, Micros now);

    std::unique_ptr<ScriptSession> session_;
    std::unique_ptr<SdlAudio> audio_;
    FontRom font_;
    // DXV_TRACE_FRAMES=<file>: a line "renderer <name>" at the start, then "input <micros>"
    // for each key or click taken and "frame <micros>" for each frame presented, on the
    // machine clock (for measuring).
    std::FILE* trace_ = nullptr;

    SDL_Window* window_ = nullptr;
    std::unique_ptr<WindowPicture> picture_;
    bool videoStarted_ = false;
    std::vector<Rgb> pixels_ = std::vector<Rgb>(kScreenWidth * kScreenHeight);
    PictureRect shownArea_;   // where the picture sits, in the renderer's pixels
    double windowToArea_ = 1; // renderer pixels per window coordinate

    std::filesystem::path settingsPath_;
    WindowSettings loaded_;
    WindowSettings settings_;

    FrameSchedule frames_;
    Composition composition_;
    bool frontEndOn_ = false;
    // How long after a full-screen switch window size changes leave the scale alone.
    static constexpr Uint64 kKeepScaleMillis = 1000;
    Uint64 keepScaleUntil_ = 0;
    // The window's size to come back to from full screen.
    int windowedWidth_ = kScreenWidth;
    int windowedHeight_ = kScreenHeight;
    SDL_Rect inputRect_{};
    IdleBackoff idle_;
    bool pointerKnown_ = false; // the dot under the real pointer at its previous motion
    int pointerDotX_ = 0;
    int pointerDotY_ = 0;
    std::uint64_t placementsFollowed_ = 0;
    bool closed_ = false; // the window was closed (or the process told to end)
};

std::unique_ptr<Frontend> SdlFrontend::Start(Machine& machine, std::string& error) {
    std::unique_ptr<SdlFrontend> frontend(new SdlFrontend());
    frontend->session_ = ScriptSession::Open(ScriptOptionsFromEnvironment(), error);
    if (!frontend->session_) {
        return nullptr;
    }
    if (!frontend->font_.Load(FindFontRom())) {
        error = "the font ROM is missing: " + FindFontRom();
        return nullptr;
    }
    if (const char* trace = std::getenv("DXV_TRACE_FRAMES"); trace != nullptr && *trace) {
        frontend->trace_ = std::fopen(trace, "w");
    }
    frontend->settingsPath_ = WindowSettingsPath();
    if (!frontend->settingsPath_.empty()) {
        frontend->loaded_ = LoadWindowSettings(frontend->settingsPath_);
    }
    frontend->settings_ = frontend->loaded_;
    if (!frontend->OpenWindow(error)) {
        return nullptr;
    }
    frontend->audio_ = SdlAudio::Open();
    machine.Mouse().SetInstalled(true);
    machine.SetFmPresent(frontend->audio_ != nullptr && !machine.Commands().Find("BGM").empty());
    frontend->session_->Attach(machine);
    machine.AttachFrontend(frontend.get());
    return frontend;
}

bool SdlFrontend::OpenWindow(std::string& error) {
    // Long compositions arrive whole rather than cut at 32 bytes.
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    // A game left waiting on its title screen lets the desktop's screen saver come on.
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    videoStarted_ = true;
    // The size the player last gave the window, else the picture at the scale kept; either
    // held inside the desktop.
    const int forced = ScaleOverride();
    int scale = forced != 0 ? forced : settings_.scale;
    const bool sized = forced == 0 && settings_.width != 0;
    int width = sized ? settings_.width : kScreenWidth * scale;
    int height = sized ? settings_.height : kScreenHeight * scale;
    if (SDL_Rect usable{}; SDL_GetDisplayUsableBounds(0, &usable) == 0) {
        const int fits = std::min(usable.w / kScreenWidth, usable.h / kScreenHeight);
        scale = std::clamp(scale, 1, std::max(fits, 1));
        width = sized ? std::clamp(width, kScreenWidth, std::max(usable.w, kScreenWidth))
                      : kScreenWidth * scale;
        height = sized ? std::clamp(height, kScreenHeight, std::max(usable.h, kScreenHeight))
                       : kScreenHeight * scale;
    }
    windowedWidth_ = width;
    windowedHeight_ = height;
    const Uint32 flags =
        SDL_WINDOW_RESIZABLE | (settings_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    window_ = SDL_CreateWindow("DXV", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags);
    if (window_ == nullptr) {
        error = std::string("no window: ") + SDL_GetError();
        return false;
    }
    picture_ = WindowPicture::Create(window_, error);
    if (!picture_) {
        return false;
    }
    if (trace_ != nullptr) {
        std::fprintf(trace_, "renderer %s\n", picture_->DrawingName().c_str());
    }
    SDL_SetWindowMinimumSize(window_, kScreenWidth, kScreenHeight);
    // The program draws its own pointer, as the old machine's mouse driver did.
    SDL_ShowCursor(SDL_DISABLE);
    SDL_StartTextInput();
    UpdateLayout();
    return true;
}

SdlFrontend::~SdlFrontend() {
    audio_.reset();
    picture_.reset();
    if (window_ != nullptr) {
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
    SDL_Quit();
    if (trace_ != nullptr) {
        std::fclose(trace_);
    }
}

void SdlFrontend::UpdateLayout() {
    int width = 0;
    int height = 0;
    picture_->OutputSize(width, height);
    shownArea_ = FitPicture(width, height);
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(window_, &windowWidth, &windowHeight);
    windowToArea_ = windowWidth > 0 ? static_cast<double>(width) / windowWidth : 1.0;
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int refresh =
        display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
            ? mode.refresh_rate
            : kFallbackRefresh;
    frames_.SetFrameInterval(kMicrosPerSecond / refresh);
    inputRect_ = SDL_Rect{};
    frames_.Invalidate();
    picture_->Invalidate();
    // The same place in the window is another dot now: the next motion finds the dot afresh
    // rather than count the change of layout as a motion of the mouse.
    pointerKnown_ = false;
}

void SdlFrontend::OnInputRead(Machine& machine, bool idle) {
    SyncInputMethod(machine);
    const bool pending = machine.Keys().HasKey() || machine.Mouse().ClickPending();
    const Micros now = machine.Time().Now();
    if (audio_) {
        audio_->Update(machine.Beeper(), now);
    }
    const Micros wait = std::min(idle_.Next(idle && !pending), frames_.Wait(machine, now));
    if (Pump(machine, session_->WakeBy(now, now + wait) - now)) {
        idle_.Reset();
    }
    PresentIfDue(machine);
    if (session_->HasScript()) {
        session_->OnInputRead(machine);
    }
}

void SdlFrontend::WaitUntil(Machine& machine, Micros deadline) {
    for (;;) {
        session_->TakeTimedLines(machine);
        SyncInputMethod(machine);
        PresentIfDue(machine);
        const Micros now = machine.Time().Now();
        if (audio_) {
            audio_->Update(machine.Beeper(), now);
        }
        if (now >= deadline) {
            return;
        }
        const Micros until = session_->WakeBy(now, deadline);
        if (Pump(machine, std::min(until - now, frames_.Wait(machine, now)))) {
            return;
        }
    }
}

void SdlFrontend::OnSound(Machine& machine) {
    if (audio_) {
        audio_->Update(machine.Beeper(), machine.Time().Now());
    }
}

void SdlFrontend::Finish(Machine& machine, int /*status*/) {
    session_->Finish(machine);
    // A program that ended by itself leaves its last words where it was started from, as the
    // old machine left them above the next prompt; a closed window leaves nothing.
    if (!closed_ && ::isatty(STDOUT_FILENO)) {
        PrintLastScreen(machine.Text());
    }
    if (!settingsPath_.empty() && settings_ != loaded_ &&
        !SaveWindowSettings(settingsPath_, settings_)) {
        std::fprintf(stderr, "dxv: cannot write %s\n", settingsPath_.c_str());
    }
}

bool SdlFrontend::Pump(Machine& machine, Micros timeout) {
    FollowPlacement(machine);
    SDL_Event event;
    const auto milliseconds = static_cast<int>(std::min<Micros>(timeout / 1000, 1'000'000));
    bool got = milliseconds > 0 ? SDL_WaitEventTimeout(&event, milliseconds) != 0
                                : SDL_PollEvent(&event) != 0;
    if (!got && milliseconds == 0 && timeout > 0) {
        // Under a millisecond left: sleep it off rather than poll.
        std::this_thread::sleep_for(std::chrono::microseconds(timeout));
    }
    bool input = false;
    while (got) {
        input = Handle(machine, event) || input;
        got = SDL_PollEvent(&event) != 0;
    }
    return input;
}

bool SdlFrontend::Handle(Machine& machine, const SDL_Event& event) {
    switch (event.type) {
    case SDL_QUIT:
        Close(machine);
    case SDL_WINDOWEVENT:
        switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            Close(machine);
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            UpdateLayout();
            // The size changes that follow a full-screen switch are the desktop's doing, not
            // the player's choice of size.
            if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) == 0 &&
                SDL_GetTicks64() >= keepScaleUntil_) {
                KeepWindowSize();
            }
            break;
        case SDL_WINDOWEVENT_LEAVE:
            pointerKnown_ = false;
            break;
        case SDL_WINDOWEVENT_EXPOSED:
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
            frames_.Invalidate();
            picture_->Invalidate();
            break;
        default:
            break;
        }
        return false;
    case SDL_KEYDOWN:
        return HandleKey(machine, event.key);
    case SDL_TEXTINPUT:
        for (const std::string& character : SjisCharacters(event.text.text)) {
            machine.Keys().Press(character);
        }
        Trace("input", machine.Time().Now());
        ShowComposition("", 0, 0);
        return true;
    case SDL_TEXTEDITING:
        ShowComposition(event.edit.text, event.edit.start, event.edit.length);
        return false;
    case SDL_TEXTEDITING_EXT:
        ShowComposition(event.editExt.text, event.editExt.start, event.editExt.length);
        SDL_free(event.editExt.text);
        return false;
    case SDL_MOUSEMOTION:
        TrackPointer(machine, event.motion.x, event.motion.y);
        return false;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        HandleButton(machine, event.button);
        return true;
    default:
        return false;
    }
}

bool SdlFrontend::HandleKey(Machine& machine, const SDL_KeyboardEvent& key) {
    const KeyAction action = MapKey(key.keysym.sym, key.keysym.mod);
    switch (action.kind) {
    case KeyAction::Kind::ToggleFullScreen:
        if (key.repeat == 0) {
            ToggleFullScreen();
        }
        return false;
    case KeyAction::Kind::ToggleSpeech:
        if (key.repeat == 0) {
            machine.Narration().ToggleVoice();
        }
        return true;
    case KeyAction::Kind::Help:
        machine.Keys().PressHelp();
        break;
    case KeyAction::Kind::Key:
        machine.Keys().Press(action.code);
        break;
    case KeyAction::Kind::None:
        return false;
    }
    Trace("input", machine.Time().Now());
    return true;
}

void SdlFrontend::HandleButton(Machine& machine, const SDL_MouseButtonEvent& button) {
    MouseButton which = MouseButton::Left;
    if (button.button == SDL_BUTTON_RIGHT) {
        which = MouseButton::Right;
    } else if (button.button != SDL_BUTTON_LEFT) {
        return;
    }
    if (button.type == SDL_MOUSEBUTTONUP) {
        machine.Mouse().Release(which);
        return;
    }
    // When it went down on the machine clock: the event may have waited in the queue.
    const Micros now = machine.Time().Now();
    const Micros queued = static_cast<Micros>(SDL_GetTicks() - button.timestamp) * 1000;
    machine.Mouse().Press(which, now - std::clamp<Micros>(queued, 0, now));
    Trace("input", now);
}

void SdlFrontend::TrackPointer(Machine& machine, int x, int y) {
    int dotX = 0;
    int dotY = 0;
    AreaToDot(shownArea_, static_cast<int>(x * windowToArea_), static_cast<int>(y * windowToArea_),
              dotX, dotY);
    if (pointerKnown_) {
        machine.Mouse().MoveBy(dotX - pointerDotX_, dotY - pointerDotY_);
    } else {
        machine.Mouse().MoveTo(dotX, dotY);
    }
    pointerKnown_ = true;
    pointerDotX_ = dotX;
    pointerDotY_ = dotY;
}

void SdlFrontend::FollowPlacement(Machine& machine) {
    const MouseDevice& mouse = machine.Mouse();
    if (mouse.Placements() == placementsFollowed_) {
        return;
    }
    placementsFollowed_ = mouse.Placements();
    if (SDL_GetMouseFocus() != window_) {
        return; // the real pointer is elsewhere on the desktop: it is not taken away
    }
    // Motion from before the placement would move the placed pointer off again.
    SDL_PumpEvents();
    SDL_FlushEvent(SDL_MOUSEMOTION);
    const PictureRect dot = DotsToArea(shownArea_, mouse.X(), mouse.Y(), 1, 1);
    SDL_WarpMouseInWindow(window_, static_cast<int>((dot.x + dot.width / 2) / windowToArea_),
                          static_cast<int>((dot.y + dot.height / 2) / windowToArea_));
    pointerKnown_ = true;
    pointerDotX_ = mouse.X();
    pointerDotY_ = mouse.Y();
}

void SdlFrontend::ShowComposition(const char* utf8, int start, int length) {
    Composition composition = MakeComposition(utf8 == nullptr ? "" : utf8, start, length);
    if (composition != composition_) {
        composition_ = std::move(composition);
        frames_.OverlayChanged();
    }
}

void SdlFrontend::Close(Machine& machine) {
    closed_ = true;
    // Files being written are dropped so every file on disk keeps whole contents.
    machine.Files().AbandonAll();
    throw ProgramEnd{0};
}

void SdlFrontend::KeepWindowSize() {
    SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    if (windowedWidth_ < kScreenWidth || windowedHeight_ < kScreenHeight) {
        return; // not a size the window takes (it is held at the picture's at least)
    }
    settings_.width = std::min(windowedWidth_, WindowSettings::kMaxWidth);
    settings_.height = std::min(windowedHeight_, WindowSettings::kMaxHeight);
    if (WholeScale(shownArea_) >= 1) {
        settings_.scale = WholeScale(shownArea_);
    }
}

void SdlFrontend::ToggleFullScreen() {
    settings_.fullScreen = !settings_.fullScreen;
    if (settings_.fullScreen) {
        SDL_GetWindowSize(window_, &windowedWidth_, &windowedHeight_);
    }
    keepScaleUntil_ = SDL_GetTicks64() + kKeepScaleMillis;
    SDL_SetWindowFullscreen(window_, settings_.fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    if (!settings_.fullScreen) {
        SDL_SetWindowSize(window_, windowedWidth_, windowedHeight_);
    }
    UpdateLayout();
}

void SdlFrontend::SyncInputMethod(Machine& machine) {
    const TextPlane& text = machine.Text();
    const bool on = machine.Keys().FrontEnd();
    if (on != frontEndOn_) {
        // A fresh start of text input: the input method drops what it was composing, and
        // when switched on it starts at the text cursor.
        frontEndOn_ = on;
        SwitchDesktopInputMethod(on);
        SDL_StopTextInput();
        inputRect_ = SDL_Rect{};
        ShowComposition("", 0, 0);
    }
    const PictureRect cell = DotsToArea(shownArea_, (text.Column() - 1) * kCellWidth,
                                        (text.Row() - 1) * kCellHeight, kCellWidth, kCellHeight);
    const SDL_Rect rect{static_cast<int>(cell.x / windowToArea_),
                        static_cast<int>(cell.y / windowToArea_),
                        static_cast<int>(cell.width / windowToArea_),
                        static_cast<int>(cell.height / windowToArea_)};
    if (rect.x != inputRect_.x || rect.y != inputRect_.y || rect.w != inputRect_.w ||
        rect.h != inputRect_.h) {
        inputRect_ = rect;
        SDL_SetTextInputRect(&inputRect_);
    }
    if (SDL_IsTextInputActive() == SDL_FALSE) {
        SDL_StartTextInput();
    }
}

void SdlFrontend::PresentIfDue(Machine& machine) {
    const Micros now = machine.Time().Now();
    if (!frames_.Due(machine, now)) {
        return;
    }
    const CompositeOptions options = FrameSchedule::PhasesAt(now);
    const TextPlane& text = machine.Text();
    // A blink of the text cursor alone: its cell inverted again, and only its rows looked at
    // for changes (a composition drawn over the cursor takes the whole picture).
    int top = 0;
    int bottom = kScreenHeight - 1;
    if (composition_.characters.empty() && frames_.OnlyCursorBlinks(machine, options)) {
        InvertTextCursor(text, pixels_.data());
        top = (std::clamp(text.Row(), 1, TextPlane::kRows) - 1) * kCellHeight;
        bottom = top + kCellHeight - 1;
    } else {
        Composite(text, machine.Graphics(), machine.Colours(), machine.Mouse(), font_, options,
                  pixels_.data());
        if (!composition_.characters.empty()) {
            DrawComposition(composition_, font_, text.Row(), text.Column(), pixels_.data());
        }
    }
    picture_->Present(pixels_, shownArea_, top, bottom);
    frames_.Shown(machine, now, options);
    Trace("frame", machine.Time().Now());
}

void SdlFrontend::Trace(const char* what, Micros now) {
    if (trace_ != nullptr) {
        std::fprintf(trace_, "%s %lld\n", what, static_cast<long long>(now));
        std::fflush(trace_);
    }
}

} // namespace

bool SdlDisplayAvailable() {
    const auto set = [](const char* name) {
        const char* value = std::getenv(name);
        return value != nullptr && *value != '\0';
    };
    return set("DISPLAY") || set("WAYLAND_DISPLAY");
}

std::unique_ptr<Frontend> StartSdlFrontend(Machine& machine, std::string& error) {
    return SdlFrontend::Start(machine, error);
}

} // namespace dxv
