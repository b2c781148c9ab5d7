// How close dxv-makemag's pictures come to their source, and how long one takes to make.
//
// For each picture, each way of choosing its colours is timed and gives two counters: dE00,
// the mean CIEDE2000 colour difference of each dot from the source's, and dE00_seen, the same
// after both are softened by a small Gaussian (a dot's radius), as the eye sees a dithered
// picture from the screen's distance. The ways: "baseline", the converter's median cut before
// libimagequant (16 colours of the picture's own, no dithering); "own", --own-palette; and
// "screen", the default, in the screen's 16 colours. Every picture is first fitted into the
// picture area as --fit does.
//
// The pictures: three drawn here (two photograph-like scenes of soft gradients and fine
// texture, and a flat drawing with smooth edges) and any PNG files named in
// DXV_BENCH_PICTURES, separated by ":" (for instance the photographs of Debian's
// python3-skimage, skimage/data/astronaut.png, chelsea.png and coffee.png).
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "mag/mag_file.h"
#include "mag/picture_quantiser.h"
#include "mag/picture_scaler.h"
#include "median_cut_quantiser.h"
#include "platform/render/png.h"

namespace {

using dxv::Rgb;

constexpr int kAreaWidth = 216; // the picture area from the default position 424,24
constexpr int kAreaHeight = 227;

struct Picture {
    std::string name;
    std::vector<Rgb> pixels;
    int width = 0;
    int height = 0;
};

// Smooth value noise in 0-1 over a few octaves.
double Noise(double x, double y) {
    const auto hash = [](int i, int j) {
        std::uint32_t h =
            static_cast<std::uint32_t>(i) * 374761393U + static_cast<std::uint32_t>(j) * 668265263U;
        h = (h ^ (h >> 13)) * 1274126177U;
        return static_cast<double>((h ^ (h >> 16)) & 0xFFFF) / 65535.0;
    };
    double sum = 0;
    double weight = 0.5;
    for (int octave = 0; octave < 5; ++octave) {
        const int i = static_cast<int>(std::floor(x));
        const int j = static_cast<int>(std::floor(y));
        const double u = x - i;
        const double v = y - j;
        const double su = u * u * (3 - 2 * u);
        const double sv = v * v * (3 - 2 * v);
        const double top = hash(i, j) + (hash(i + 1, j) - hash(i, j)) * su;
        const double bottom = hash(i, j + 1) + (hash(i + 1, j + 1) - hash(i, j + 1)) * su;
        sum += weight * (top + (bottom - top) * sv);
        x *= 2.03;
        y *= 2.03;
        weight /= 2;
    }
    return sum / 0.97;
}

std::uint8_t Byte(double value) {
    return static_cast<std::uint8_t>(std::lround(std::clamp(value, 0.0, 255.0)));
}

Picture Drawn(const std::string& name, int width, int height,
              const std::function<Rgb(double, double)>& colourAt) {
    Picture picture{name, {}, width, height};
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.pixels.push_back(colourAt((x + 0.5) / width, (y + 0.5) / height));
        }
    }
    return picture;
}

// A sky over hills and a lake at evening, in soft gradients with foliage's fine texture.
Rgb Landscape(double x, double y) {
    const double hill = 0.45 + 0.08 * std::sin(x * 7) + 0.05 * Noise(x * 6, 1);
    if (y < hill) {
        const double glow = std::exp(-((x - 0.7) * (x - 0.7) + (y - 0.3) * (y - 0.3)) * 30);
        return Rgb{Byte(90 + 120 * y / hill + 150 * glow), Byte(130 + 80 * y / hill + 110 * glow),
                   Byte(210 - 60 * y / hill + 20 * glow)};
    }
    if (y < 0.8) {
        const double leaf = Noise(x * 40, y * 40);
        return Rgb{Byte(40 + 90 * leaf + 60 * (y - hill)), Byte(70 + 110 * leaf),
                   Byte(20 + 40 * leaf)};
    }
    const double ripple = Noise(x * 8, y * 60);
    return Rgb{Byte(60 + 80 * ripple), Byte(90 + 70 * ripple), Byte(140 + 60 * ripple)};
}

// A face-like lit sphere in skin tones before a dark red curtain.
Rgb Portrait(double x, double y) {
    const double dx = (x - 0.5) / 0.32;
    const double dy = (y - 0.48) / 0.4;
    const double r2 = dx * dx + dy * dy;
    if (r2 < 1) {
        const double z = std::sqrt(1 - r2);
        const double light = std::max(0.0, (-0.4 * dx - 0.5 * dy + 0.77 * z)) * 0.8 + 0.2;
        const double freckle = 0.06 * (Noise(x * 50, y * 50) - 0.5);
        return Rgb{Byte(255 * (0.93 * light + freckle)), Byte(255 * (0.72 * light + freckle)),
                   Byte(255 * (0.58 * light + freckle))};
    }
    const double fold = 0.5 + 0.5 * std::sin(x * 40 + 3 * Noise(x * 3, y * 3));
    return Rgb{Byte(70 + 90 * fold), Byte(10 + 20 * fold), Byte(20 + 25 * fold)};
}

// Flat colours with smooth (anti-aliased) edges: a sun, a house and a tree on grass.
Rgb FlatDrawing(double x, double y) {
    const auto edge = [](double distance) { return std::clamp(0.5 - distance * 200, 0.0, 1.0); };
    const auto mix = [](Rgb a, Rgb b, double t) {
        return Rgb{Byte(a.r + (b.r - a.r) * t), Byte(a.g + (b.g - a.g) * t),
                   Byte(a.b + (b.b - a.b) * t)};
    };
    Rgb c = mix(Rgb{120, 190, 255}, Rgb{90, 170, 60}, edge(0.65 - y));
    c = mix(c, Rgb{255, 210, 40}, edge(std::hypot(x - 0.8, y - 0.2) - 0.1));
    c = mix(c, Rgb{200, 60, 40},
            edge(std::max(std::abs(x - 0.35) - 0.15, std::abs(y - 0.6) - 0.12)));
    c = mix(c, Rgb{40, 120, 40}, edge(std::hypot(x - 0.75, y - 0.5) - 0.12));
    return c;
}

std::vector<Picture> Pictures() {
    std::vector<Picture> pictures = {Drawn("landscape", 432, 324, Landscape),
                                     Drawn("portrait", 324, 432, Portrait),
                                     Drawn("flat_drawing", 320, 240, FlatDrawing)};
    const char* extra = std::getenv("DXV_BENCH_PICTURES");
    std::string list = extra != nullptr ? extra : "";
    while (!list.empty()) {
        const std::size_t colon = std::min(list.find(':'), list.size());
        const std::string path = list.substr(0, colon);
        list.erase(0, colon + 1);
        std::ifstream in(path, std::ios::binary);
        const std::string png{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        Picture picture;
        picture.name = path;
        if (dxv::DecodePng(png, picture.pixels, picture.width, picture.height)) {
            pictures.push_back(std::move(picture));
        }
    }
    for (Picture& picture : pictures) {
        dxv::FitInto(picture.pixels, picture.width, picture.height, kAreaWidth, kAreaHeight);
    }
    return pictures;
}

// Colours as linear light, 0 to 1 a component.
struct Light {
    double r, g, b;
};

double Linear(std::uint8_t component) {
    const double c = component / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

struct Lab {
    double l, a, b;
};

// CIELAB under D65.
Lab ToLab(const Light& c) {
    const double x = (0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b) / 0.95047;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = (0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b) / 1.08883;
    const auto f = [](double t) {
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16) / 116;
    };
    return Lab{116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Degrees(double radians) {
    const double d = radians * 180 / std::numbers::pi;
    return d < 0 ? d + 360 : d;
}

double Radians(double degrees) {
    return degrees * std::numbers::pi / 180;
}

// The CIEDE2000 colour difference.
double Ciede2000(const Lab& p, const Lab& q) {
    const double pow25 = std::pow(25.0, 7);
    const double meanC = (std::hypot(p.a, p.b) + std::hypot(q.a, q.b)) / 2;
    const double g = 0.5 * (1 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + pow25)));
    const double a1 = (1 + g) * p.a;
    const double a2 = (1 + g) * q.a;
    const double c1 = std::hypot(a1, p.b);
    const double c2 = std::hypot(a2, q.b);
    const double h1 = c1 == 0 ? 0 : Degrees(std::atan2(p.b, a1));
    const double h2 = c2 == 0 ? 0 : Degrees(std::atan2(q.b, a2));
    double dh = 0;
    if (c1 * c2 != 0) {
        dh = h2 - h1;
        dh += dh > 180 ? -360 : dh < -180 ? 360 : 0;
    }
    const double dL = q.l - p.l;
    const double dC = c2 - c1;
    const double dH = 2 * std::sqrt(c1 * c2) * std::sin(Radians(dh / 2));
    const double meanL = (p.l + q.l) / 2;
    const double meanC2 = (c1 + c2) / 2;
    double meanH = h1 + h2;
    if (c1 * c2 != 0) {
        meanH = std::abs(h1 - h2) <= 180 ? (h1 + h2) / 2
                : h1 + h2 < 360          ? (h1 + h2 + 360) / 2
                                         : (h1 + h2 - 360) / 2;
    }
    const double t = 1 - 0.17 * std::cos(Radians(meanH - 30)) +
                     0.24 * std::cos(Radians(2 * meanH)) + 0.32 * std::cos(Radians(3 * meanH + 6)) -
                     0.20 * std::cos(Radians(4 * meanH - 63));
    const double dTheta = 30 * std::exp(-std::pow((meanH - 275) / 25, 2));
    const double rc = 2 * std::sqrt(std::pow(meanC2, 7) / (std::pow(meanC2, 7) + pow25));
    const double sl =
        1 + 0.015 * (meanL - 50) * (meanL - 50) / std::sqrt(20 + (meanL - 50) * (meanL - 50));
    const double sc = 1 + 0.045 * meanC2;
    const double sh = 1 + 0.015 * meanC2 * t;
    const double rt = -std::sin(Radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) +
                     rt * (dC / sc) * (dH / sh));
}

std::vector<Light> ToLight(const std::vector<Rgb>& pixels) {
    std::vector<Light> light;
    for (const Rgb& p : pixels) {
        light.push_back({Linear(p.r), Linear(p.g), Linear(p.b)});
    }
    return light;
}

// A Gaussian of one dot's deviation, in linear light, the edges repeated.
std::vector<Light> Softened(const std::vector<Light>& pixels, int width, int height) {
    constexpr std::array<double, 5> kWeights = {0.0545, 0.2442, 0.4026, 0.2442, 0.0545};
    const auto pass = [&](const std::vector<Light>& in, int stepX, int stepY) {
        std::vector<Light> out(in.size());
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                Light sum{0, 0, 0};
                for (int k = -2; k <= 2; ++k) {
                    const int sx = std::clamp(x + k * stepX, 0, width - 1);
                    const int sy = std::clamp(y + k * stepY, 0, height - 1);
                    const Light& c = in[static_cast<std::size_t>(sy * width + sx)];
                    const double w = kWeights[static_cast<std::size_t>(k + 2)];
                    sum = {sum.r + w * c.r, sum.g + w * c.g, sum.b + w * c.b};
                }
                out[static_cast<std::size_t>(y * width + x)] = sum;
            }
        }
        return out;
    };
    return pass(pass(pixels, 1, 0), 0, 1);
}

double MeanDifference(const std::vector<Light>& a, const std::vector<Light>& b) {
    double sum = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        sum += Ciede2000(ToLab(a[i]), ToLab(b[i]));
    }
    return sum / static_cast<double>(a.size());
}

enum class Way { Baseline, Own, Screen };

void BM_PictureQuality(benchmark::State& state, const Picture& picture, Way way) {
    dxv::QuantisedPicture result;
    for (auto _ : state) {
        switch (way) {
        case Way::Baseline:
            result = dxv::baseline::Quantise(picture.pixels, {});
            break;
        case Way::Own:
            result = dxv::InOwnColours(picture.pixels, picture.width, picture.height, {});
            break;
        case Way::Screen:
            result = dxv::InScreenColours(picture.pixels, picture.width, picture.height);
            break;
        }
        benchmark::DoNotOptimize(result.indexes.data());
    }
    std::vector<Rgb> shown;
    for (const std::uint8_t index : result.indexes) {
        shown.push_back(dxv::PaletteRgb(result.palette[index]));
    }
    const std::vector<Light> source = ToLight(picture.pixels);
    const std::vector<Light> made = ToLight(shown);
    state.counters["dE00"] = MeanDifference(source, made);
    state.counters["dE00_seen"] = MeanDifference(Softened(source, picture.width, picture.height),
                                                 Softened(made, picture.width, picture.height));
}

// The whole of dxv-makemag's work on a 1024 x 768 photograph with --fit, but reading and
// writing the files: scaling, the screen's colours, the MAG encoding.
void BM_MakePictureFromPhoto(benchmark::State& state) {
    const Picture photo = Drawn("photo", 1024, 768, Landscape);
    std::size_t bytes = 0;
    for (auto _ : state) {
        std::vector<Rgb> pixels = photo.pixels;
        int width = photo.width;
        int height = photo.height;
        dxv::FitInto(pixels, width, height, kAreaWidth, kAreaHeight);
        const dxv::QuantisedPicture quantised = dxv::InScreenColours(pixels, width, height);
        dxv::MagPicture mag;
        mag.left = 424;
        mag.top = 24;
        mag.width = width;
        mag.height = height;
        mag.palette = quantised.palette;
        mag.dots = quantised.indexes;
        bytes = dxv::EncodeMag(mag, "", "").size();
    }
    state.counters["file_bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_MakePictureFromPhoto)->Unit(benchmark::kMillisecond);

const bool kRegistered = [] {
    static const std::vector<Picture> pictures = Pictures();
    for (const Picture& picture : pictures) {
        for (const auto& [way, name] :
             {std::pair{Way::Baseline, "baseline"}, std::pair{Way::Own, "own"},
              std::pair{Way::Screen, "screen"}}) {
            benchmark::RegisterBenchmark(("BM_PictureQuality/" + picture.name + "/" + name).c_str(),
                                         BM_PictureQuality, picture, way)
                ->Unit(benchmark::kMillisecond);
        }
    }
    return true;
}();

} // namespace
