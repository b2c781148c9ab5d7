#include "ending/ending.h"

#include <array>
#include <cmath>
#include <string>

#include "platform/sjis.h"
#include "program/program.h"
#include "title/title_screen.h"
#include "ui/screen_text.h"
#include "ui/windows.h"

namespace dxv {

using namespace literals;

namespace {

constexpr double kPi = 3.14159;
constexpr int kCentreX = 320;
constexpr int kCentreY = 200;
constexpr double kRadius = 199;
constexpr int kGridColour = 7;
constexpr int kFills = 2000;
// The globe builds up over about three seconds of the machine's time: its grid a line at a
// time, then its cells and the stars a few at a time.
constexpr double kGridSeconds = 0.5;
constexpr int kGridLines = 19 + 17; // meridians and parallels
constexpr double kColourSeconds = 2.5;
constexpr int kFillsPerStep = 20;
static_assert(kFills % kFillsPerStep == 0);
constexpr double kPauseSeconds = 0.5;
constexpr double kFinalSeconds = 7;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

int Dot(double coordinate) {
    return static_cast<int>(std::lround(coordinate));
}

// The left half of the rim from the top (i = 0) to the bottom (i = 180): RimX is the offset
// from the centre, never positive.
struct Rim {
    std::array<double, 181> x{};
    std::array<double, 181> y{};
};

Rim MakeRim() {
    Rim rim;
    for (int i = 0; i <= 180; ++i) {
        const double a = Radians(270.0 - i);
        rim.x[static_cast<std::size_t>(i)] = kRadius * std::cos(a);
        rim.y[static_cast<std::size_t>(i)] = kRadius * std::sin(a) + kCentreY;
    }
    return rim;
}

void DrawGlobe(Program& program, const Rim& rim) {
    GraphicsPlane& graphics = program.machine.Graphics();
    const double linePause = kGridSeconds / kGridLines;
    for (int b = 180; b >= 0; b -= 10) {
        const double t = std::cos(Radians(b));
        int lastX = kCentreX;
        int lastY = Dot(rim.y[0]);
        graphics.SetDot(lastX, lastY, kGridColour);
        for (std::size_t i = 1; i <= 180; ++i) {
            const int x = Dot(kCentreX - rim.x[i] * t);
            const int y = Dot(rim.y[i]);
            graphics.Line(lastX, lastY, x, y, kGridColour);
            lastX = x;
            lastY = y;
        }
        Delay(program, linePause);
    }
    for (std::size_t i = 10; i <= 170; i += 10) {
        graphics.Line(Dot(kCentreX - rim.x[i]), Dot(rim.y[i]), Dot(kCentreX + rim.x[i]),
                      Dot(rim.y[i]), kGridColour);
        Delay(program, linePause);
    }
}

// Whether a dot lies inside the drawn rim: grid dots on both sides of it along its row.
bool InsideGlobe(const GraphicsPlane& graphics, int x, int y) {
    if (y < 0 || y >= GraphicsPlane::kHeight) {
        return false;
    }
    bool left = false;
    for (int px = x - 1; px >= 0 && !left; --px) {
        left = graphics.DotAt(px, y) == kGridColour;
    }
    bool right = false;
    for (int px = x + 1; px < GraphicsPlane::kWidth && !right; ++px) {
        right = graphics.DotAt(px, y) == kGridColour;
    }
    return left && right;
}

// A random point: inside the globe a fill colours the cell, outside a star. A fill started
// outside the rim, or one after a star had broken the rim, would flood the whole background,
// so a point on a grid line changes nothing.
void ColourCellOrStar(Machine& machine) {
    GraphicsPlane& graphics = machine.Graphics();
    const double r = 320.0 * machine.Random();
    const double a = 2.0 * kPi * machine.Random();
    const int colour = static_cast<int>(7.0 * machine.Random());
    const int x = Dot(kCentreX + r * std::cos(a));
    const int y = Dot(kCentreY + r * std::sin(a));
    if (graphics.DotAt(x, y) == kGridColour) {
        return;
    }
    if (r > kRadius || !InsideGlobe(graphics, x, y)) {
        graphics.SetDot(x, y, colour);
    } else {
        graphics.Paint(x, y, colour, kGridColour);
    }
}

void ColourCellsAndStars(Program& program) {
    constexpr int kSteps = kFills / kFillsPerStep;
    for (int step = 0; step < kSteps; ++step) {
        for (int n = 0; n < kFillsPerStep; ++n) {
            ColourCellOrStar(program.machine);
        }
        Delay(program, kColourSeconds / kSteps);
    }
}

void GrowPanel(Program& program) {
    GraphicsPlane& graphics = program.machine.Graphics();
    for (int k = 1; k <= 100; ++k) {
        graphics.BoxFill(300 - k, Dot(200 - k / 3.0), 340 + k, Dot(220 + k / 3.0), 1);
        Delay(program, 0.005);
    }
    for (int k = 1; k <= 10; ++k) {
        graphics.Box(200 - k, 170 - k, 430 + k, 245 + k, 10);
    }
}

void WriteCongratulations(TextPlane& text) {
    PrintAt(text, 12, 30, 6, "ＡＬＬ　ＣＬＥＡＲ！！！"_sj);
    PrintAt(text, 13, 31, 7, "おめでとうございます"_sj);
    const std::string& credit = TitleCreditLine();
    text.Locate(15, (TextPlane::kColumns - static_cast<int>(credit.size())) / 2 + 1);
    text.Print(credit);
}

} // namespace

void ShowEnding(Program& program) {
    Machine& machine = program.machine;
    machine.Clear(ClearMode::TextAndGraphics);
    DrawGlobe(program, MakeRim());
    ColourCellsAndStars(program);
    Delay(program, kPauseSeconds);
    GrowPanel(program);
    WriteCongratulations(machine.Text());
    machine.WaitForKey(kFinalSeconds);
}

} // namespace dxv
