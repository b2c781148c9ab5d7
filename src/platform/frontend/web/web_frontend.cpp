#include "platform/frontend/web/web_frontend.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/frontend/frame_schedule.h"
#include "platform/frontend/idle_backoff.h"
#include "platform/frontend/input_text.h"
#include "platform/frontend/web/web_key_map.h"
#include "platform/frontend/web/web_page.h"
#include "platform/machine.h"
#include "platform/render/composite.h"
#include "platform/render/font_rom.h"
#include "platform/sound/mixer.h"
#include "platform/text/text_dump.h"

namespace dxv {

namespace {

constexpr const char* kCanvas = "#canvas";
constexpr int kCellWidth = 8;
constexpr int kCellHeight = 16;
// The page paints only while the program sleeps: a program busy for longer than a frame
// lets it run at least this often.
constexpr Micros kLongestBusy = 16'000;
// A touch held this long without moving away is a right click.
constexpr Micros kLongPress = 500'000;
constexpr double kTouchSlop = 12; // CSS pixels a long press may wander
// The key code a browser reports for a key the input method takes.
constexpr unsigned long kComposingKey = 229;
constexpr int kTextBuffer = 1024;
constexpr int kSampleRate = 48'000;
// How often an idle program looks for the end of the sound it plays.
constexpr Micros kSoundEndCheck = 250'000;

// The machine in a page: the composite picture on one canvas, keys and pointer through the
// browser's events, text and composition through a hidden text field. It sleeps until an
// event or the next deadline, so a still screen costs nothing.
class WebFrontend final : public Frontend {
public:
    static std::unique_ptr<Frontend> Start(Machine& machine, std::string& error);
    ~WebFrontend() override;
    WebFrontend(const WebFrontend&) = delete;
    WebFrontend& operator=(const WebFrontend&) = delete;

    void OnInputRead(Machine& machine, bool idle) override;
    void WaitUntil(Machine& machine, Micros deadline) override;
    void OnSound(Machine& machine) override;
    void Finish(Machine& machine, int status) override;

private:
    explicit WebFrontend(Machine& machine) : machine_(machine) {}
    void Listen();

    static EM_BOOL OnKey(int type, const EmscriptenKeyboardEvent* event, void* self);
    static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void* self);
    static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* event, void* self);
    void Input();
    // The dot under a point of the canvas given in CSS pixels.
    struct Dot {
        int x;
        int y;
    };
    // The dot under a point of the canvas in CSS pixels; none while the canvas has no size.
    std::optional<Dot> DotAt(double x, double y) const;
    // Moves the pointer there; true when that is another dot.
    bool MoveTo(double x, double y);
    void PressAt(double x, double y, MouseButton button);

    // Sleeps up to `timeout` unless input arrives first; true when it did.
    bool Sleep(Micros timeout);
    void TakeText();
    void ServiceTouch(Micros now);
    Micros TouchWait(Micros now) const;
    void SyncField();
    // The screen's text for the page, when it changed since it was last given.
    void SyncScreenText();
    // The speech switched as the page's switch asks; the page shown whether it is on.
    void TakeSpeechSwitch();
    void ShowSpeechSwitch();
    void PresentIfDue(bool force);
    // Hands the mixer what is to sound; the output runs only while something does.
    void UpdateSound();

    Machine& machine_;
    FontRom font_;
    FrameSchedule frames_;
    IdleBackoff idle_;
    std::vector<Rgb> pixels_ = std::vector<Rgb>(kScreenWidth * kScreenHeight);
    std::vector<unsigned char> rgba_ = std::vector<unsigned char>(kScreenWidth * kScreenHeight * 4);
    Composition composition_;
    Mixer mixer_{kSampleRate};
    bool soundRunning_ = false;
    bool inputSeen_ = false;
    Micros lastYield_ = 0;

    std::array<int, 5> field_{-1, -1, -1, -1, -1}; // where the text field is, and its mode
    std::uint64_t textRevision_ = ~std::uint64_t{0};
    std::string screenText_;
    int speechShown_ = -1; // the speech switch as the page shows it, -1 not yet

    bool touchDown_ = false;
    bool touchMoved_ = false;
    bool longPress_ = false;
    long touchId_ = 0;
    double touchStartX_ = 0;
    double touchStartY_ = 0;
    Micros touchStart_ = 0;
};

std::unique_ptr<Frontend> WebFrontend::Start(Machine& machine, std::string& error) {
    std::unique_ptr<WebFrontend> frontend(new WebFrontend(machine));
    if (!frontend->font_.Load(FindFontRom())) {
        error = "the font ROM is missing: " + FindFontRom();
        return nullptr;
    }
    if (dxv_web_open() == 0) {
        error = "the page has no canvas";
        return nullptr;
    }
    frontend->Listen();
    dxv_web_audio_open(
        kSampleRate,
        [](void* self, float* out, int count) {
            static_cast<WebFrontend*>(self)->mixer_.Fill(out, static_cast<std::size_t>(count));
        },
        frontend.get());
    machine.Mouse().SetInstalled(true);
    machine.SetFmPresent(!machine.Commands().Find("BGM").empty());
    machine.Files().SetChangeListener([] { dxv_web_files_changed(); });
    machine.AttachFrontend(frontend.get());
    return frontend;
}

WebFrontend::~WebFrontend() {
    emscripten_html5_remove_all_event_listeners();
    dxv_web_audio_run(0);
    machine_.Files().SetChangeListener({});
}

void WebFrontend::Listen() {
    emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnKey);
    emscripten_set_mousedown_callback(kCanvas, this, true, OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, true, OnMouse);
    emscripten_set_mousemove_callback(kCanvas, this, true, OnMouse);
    emscripten_set_touchstart_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchmove_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchend_callback(kCanvas, this, true, OnTouch);
    emscripten_set_touchcancel_callback(kCanvas, this, true, OnTouch);
}

EM_BOOL WebFrontend::OnKey(int /*type*/, const EmscriptenKeyboardEvent* event, void* self) {
    if (event->keyCode == kComposingKey) {
        return EM_FALSE; // the input method's own use of the key
    }
    auto& frontend = *static_cast<WebFrontend*>(self);
    const WebKey key = MapWebKey(event->key, event->shiftKey != 0);
    switch (key.kind) {
    case WebKey::Kind::None:
        return EM_FALSE; // a character: it arrives as text in the field
    case WebKey::Kind::Help:
        frontend.machine_.Keys().PressHelp();
        break;
    case WebKey::Kind::ToggleSpeech:
        if (event->repeat == 0) {
            frontend.machine_.Narration().ToggleVoice();
        }
        break;
    case WebKey::Kind::Key:
        frontend.machine_.Keys().Press(key.code);
        break;
    }
    frontend.Input();
    return EM_TRUE; // not the browser's: F5 does not reload, BS does not go back
}

EM_BOOL WebFrontend::OnMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& frontend = *static_cast<WebFrontend*>(self);
    MouseDevice& mouse = frontend.machine_.Mouse();
    if (event->button != 0 && event->button != 2 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) {
        return EM_FALSE;
    }
    const MouseButton button = event->button == 2 ? MouseButton::Right : MouseButton::Left;
    switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEMOVE:
        if (frontend.MoveTo(event->targetX, event->targetY)) {
            frontend.Input(); // the program may follow the pointer (a list's row)
        }
        return EM_FALSE;
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
        frontend.PressAt(event->targetX, event->targetY, button);
        frontend.Input();
        return EM_TRUE;
    default:
        mouse.Release(button);
        frontend.Input();
        return EM_FALSE;
    }
}

EM_BOOL WebFrontend::OnTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& frontend = *static_cast<WebFrontend*>(self);
    MouseDevice& mouse = frontend.machine_.Mouse();
    const Micros now = frontend.machine_.Time().Now();
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        if (touch.isChanged == 0) {
            continue;
        }
        const auto x = static_cast<double>(touch.targetX);
        const auto y = static_cast<double>(touch.targetY);
        if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
            if (frontend.touchDown_) {
                continue; // one finger is the pointer
            }
            frontend.touchDown_ = true;
            frontend.touchMoved_ = false;
            frontend.longPress_ = false;
            frontend.touchId_ = touch.identifier;
            frontend.touchStartX_ = x;
            frontend.touchStartY_ = y;
            frontend.touchStart_ = now;
            frontend.MoveTo(x, y);
            continue;
        }
        if (!frontend.touchDown_ || touch.identifier != frontend.touchId_) {
            continue;
        }
        frontend.MoveTo(x, y);
        if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
            frontend.touchMoved_ = frontend.touchMoved_ ||
                                   std::abs(x - frontend.touchStartX_) > kTouchSlop ||
                                   std::abs(y - frontend.touchStartY_) > kTouchSlop;
            continue;
        }
        frontend.touchDown_ = false;
        if (frontend.longPress_) {
            mouse.Release(MouseButton::Right);
        } else if (type == EMSCRIPTEN_EVENT_TOUCHEND) {
            // A tap: down and up again, which a read sees once, at the place tapped.
            frontend.PressAt(x, y, MouseButton::Left);
            mouse.Release(MouseButton::Left);
        }
    }
    frontend.Input();
    return EM_TRUE; // no mouse events made up from the touch, no scrolling
}

void WebFrontend::Input() {
    inputSeen_ = true;
    dxv_web_wake();
}

std::optional<WebFrontend::Dot> WebFrontend::DotAt(double x, double y) const {
    double width = 0;
    double height = 0;
    if (emscripten_get_element_css_size(kCanvas, &width, &height) != EMSCRIPTEN_RESULT_SUCCESS ||
        width <= 0 || height <= 0) {
        return std::nullopt;
    }
    return Dot{std::clamp(static_cast<int>(x * kScreenWidth / width), 0, kScreenWidth - 1),
               std::clamp(static_cast<int>(y * kScreenHeight / height), 0, kScreenHeight - 1)};
}

bool WebFrontend::MoveTo(double x, double y) {
    const std::optional<Dot> dot = DotAt(x, y);
    if (!dot) {
        return false;
    }
    MouseDevice& mouse = machine_.Mouse();
    const int oldX = mouse.X();
    const int oldY = mouse.Y();
    mouse.MoveTo(dot->x, dot->y); // held inside the range
    return mouse.X() != oldX || mouse.Y() != oldY;
}

// A press where the player's pointer is: the program sees the pointer come there before the
// click counts, so a click chooses the row under it wherever the program had put its own.
void WebFrontend::PressAt(double x, double y, MouseButton button) {
    const Micros now = machine_.Time().Now();
    if (const std::optional<Dot> dot = DotAt(x, y)) {
        machine_.Mouse().PressAt(dot->x, dot->y, button, now);
    } else {
        machine_.Mouse().Press(button, now);
    }
}

void WebFrontend::OnInputRead(Machine& machine, bool idle) {
    SyncField();
    SyncScreenText();
    UpdateSound();
    const bool pending = machine.Keys().HasKey() || machine.Mouse().ClickPending();
    const Micros now = machine.Time().Now();
    Micros wait = idle_.Next(idle && !pending);
    if (wait > 0) {
        // A loop of idle reads sees nothing new until input or the machine's next change:
        // it sleeps until then, and a still prompt wakes only for its blinking. While sound
        // plays it also looks now and then for its end, when the output stops.
        wait = std::max(wait, std::min(machine.NextChange() - now,
                                       soundRunning_ ? kSoundEndCheck : kMicrosPerSecond * 3'600));
    }
    wait = std::min({wait, frames_.Wait(machine, now), TouchWait(now)});
    if (Sleep(wait)) {
        idle_.Reset();
    }
    PresentIfDue(false);
}

void WebFrontend::WaitUntil(Machine& machine, Micros deadline) {
    for (;;) {
        SyncField();
        UpdateSound();
        PresentIfDue(false);
        const Micros now = machine.Time().Now();
        if (now >= deadline) {
            return;
        }
        if (Sleep(std::min({deadline - now, frames_.Wait(machine, now), TouchWait(now)}))) {
            return;
        }
    }
}

void WebFrontend::OnSound(Machine& /*machine*/) {
    UpdateSound();
}

void WebFrontend::Finish(Machine& /*machine*/, int status) {
    // The music ends with the program; sound still queued is not heard.
    mixer_.StopMusic();
    dxv_web_audio_run(0);
    PresentIfDue(true);
    dxv_web_program_ended(status);
}

bool WebFrontend::Sleep(Micros timeout) {
    inputSeen_ = false;
    const Micros before = machine_.Time().Now();
    if (timeout > 0 || before - lastYield_ >= kLongestBusy) {
        dxv_web_sleep(static_cast<int>((std::max<Micros>(timeout, 0) + 999) / 1000));
        lastYield_ = machine_.Time().Now();
    }
    TakeText();
    TakeSpeechSwitch();
    ShowSpeechSwitch();
    ServiceTouch(machine_.Time().Now());
    return inputSeen_;
}

void WebFrontend::TakeText() {
    char buffer[kTextBuffer];
    int start = 0;
    int length = 0;
    for (;;) {
        const int kind = dxv_web_take_text(buffer, sizeof buffer, &start, &length);
        if (kind == 0) {
            return;
        }
        Composition composition;
        if (kind == 1) {
            for (const std::string& character : SjisCharacters(buffer)) {
                machine_.Keys().Press(character);
            }
            inputSeen_ = true;
        } else {
            composition = MakeComposition(buffer, start, length);
        }
        if (composition != composition_) {
            composition_ = std::move(composition);
            frames_.OverlayChanged();
        }
    }
}

void WebFrontend::ServiceTouch(Micros now) {
    if (touchDown_ && !touchMoved_ && !longPress_ && now - touchStart_ >= kLongPress) {
        longPress_ = true;
        machine_.Mouse().Press(MouseButton::Right, now);
        inputSeen_ = true;
    }
}

Micros WebFrontend::TouchWait(Micros now) const {
    if (touchDown_ && !touchMoved_ && !longPress_) {
        return std::max<Micros>(0, touchStart_ + kLongPress - now);
    }
    return kMicrosPerSecond * 3'600;
}

void WebFrontend::SyncField() {
    const TextPlane& text = machine_.Text();
    const std::array<int, 5> field{(text.Column() - 1) * kCellWidth, (text.Row() - 1) * kCellHeight,
                                   kCellWidth, kCellHeight, machine_.Keys().FrontEnd() ? 1 : 0};
    if (field == field_) {
        return;
    }
    if (field[4] != field_[4] && !composition_.characters.empty()) {
        // Switching the input method on or off drops what it was composing.
        composition_ = {};
        frames_.OverlayChanged();
    }
    field_ = field;
    dxv_web_place_field(field[0], field[1], field[2], field[3], field[4]);
}

void WebFrontend::SyncScreenText() {
    const TextPlane& text = machine_.Text();
    if (text.Revision() == textRevision_) {
        return;
    }
    textRevision_ = text.Revision();
    if (std::string dump = DumpText(text); dump != screenText_) {
        screenText_ = std::move(dump);
        dxv_web_screen_text(screenText_.c_str());
    }
}

void WebFrontend::TakeSpeechSwitch() {
    const int wanted = dxv_web_take_speech_switch();
    if (wanted < 0) {
        return;
    }
    Narrator& narrator = machine_.Narration();
    if ((wanted == 1) != narrator.VoiceOn()) {
        narrator.ToggleVoice();
    }
    // The page hears the outcome even when the voice could not start.
    speechShown_ = -1;
    inputSeen_ = true;
}

void WebFrontend::ShowSpeechSwitch() {
    const int on = machine_.Narration().VoiceOn() ? 1 : 0;
    if (on != speechShown_) {
        speechShown_ = on;
        dxv_web_speech_switched(on);
    }
}

void WebFrontend::UpdateSound() {
    mixer_.Update(machine_.Beeper(), machine_.Time().Now());
    const bool running = !mixer_.Silent();
    if (running != soundRunning_) {
        soundRunning_ = running;
        dxv_web_audio_run(running ? 1 : 0);
    }
}

void WebFrontend::PresentIfDue(bool force) {
    const Micros now = machine_.Time().Now();
    if (!frames_.Due(machine_, now) && !force) {
        return;
    }
    const CompositeOptions options = FrameSchedule::PhasesAt(now);
    const TextPlane& text = machine_.Text();
    Composite(text, machine_.Graphics(), machine_.Colours(), machine_.Mouse(), font_, options,
              pixels_.data());
    if (!composition_.characters.empty()) {
        DrawComposition(composition_, font_, text.Row(), text.Column(), pixels_.data());
    }
    // Only the rows that changed go to the canvas.
    int first = kScreenHeight;
    int last = -1;
    for (int y = 0; y < kScreenHeight; ++y) {
        unsigned char* row = &rgba_[static_cast<std::size_t>(y) * kScreenWidth * 4];
        bool changed = false;
        for (int x = 0; x < kScreenWidth; ++x) {
            const Rgb& dot = pixels_[static_cast<std::size_t>(y) * kScreenWidth + x];
            unsigned char* out = row + x * 4;
            changed =
                changed || out[0] != dot.r || out[1] != dot.g || out[2] != dot.b || out[3] != 255;
            out[0] = dot.r;
            out[1] = dot.g;
            out[2] = dot.b;
            out[3] = 255;
        }
        if (changed) {
            first = std::min(first, y);
            last = y;
        }
    }
    if (last >= first) {
        dxv_web_present(rgba_.data(), first, last - first + 1);
    }
    frames_.Shown(machine_, now, options);
}

} // namespace

bool WebPageAvailable() {
    return true; // the browser's program runs nowhere else; the start says if the page lacks it
}

std::unique_ptr<Frontend> StartWebFrontend(Machine& machine, std::string& error) {
    return WebFrontend::Start(machine, error);
}

} // namespace dxv
