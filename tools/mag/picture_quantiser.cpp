/*
 * Reduces an RGB picture to a 16-entry palette and one index per dot, with libimagequant choosing
 * and dithering the colours. Both public functions run Quantise, which starts from the default
 * palette and hands the library the kept entries as fixed colours. PlacePalette then fits the
 * library's palette, whose order is its own, back into ours. A refused picture size or a failed
 * quantisation leaves as an exception.
 */
#include "mag/picture_quantiser.h"

#include <libimagequant.h>

#include <memory>
#include <stdexcept>

#include "i18n/messages.h"
#include "platform/graphics/graphics_plane.h"

namespace dxv {

namespace {

// The slowest and most thorough of the library's speeds: pictures are at most 640 x 400.
constexpr int kSpeed = 1;
constexpr int kFourBits = 4;

// One deleter serves the library's handle types; the pointer's type picks the matching destroy
// call.
struct LiqDelete {
    void operator()(liq_attr* attr) const { liq_attr_destroy(attr); }
    void operator()(liq_image* image) const { liq_image_destroy(image); }
    void operator()(liq_result* result) const { liq_result_destroy(result); }
};
template <typename T> using LiqPointer = std::unique_ptr<T, LiqDelete>;

liq_color ToLiq(std::uint16_t entry) {
    const Rgb rgb = PaletteRgb(entry);
    return liq_color{rgb.r, rgb.g, rgb.b, 255};
}

// Rounds to the nearest of 16 levels: 8 gives 247 / 255 = 0, 9 gives 262 / 255 = 1.
int FourBits(unsigned char value) {
    return (value * 15 + 127) / 255;
}

std::uint16_t FromLiq(const liq_color& colour) {
    return static_cast<std::uint16_t>(FourBits(colour.r) * 256 + FourBits(colour.g) * 16 +
                                      FourBits(colour.b));
}

// Squared distance over the 4-bit components: 0xF00 and 0xE10 give 1 + 1 + 0 = 2.
int Distance(std::uint16_t a, std::uint16_t b) {
    int sum = 0;
    for (const int shift : {8, 4, 0}) {
        const int d = (a >> shift & 15) - (b >> shift & 15);
        sum += d * d;
    }
    return sum;
}

// Places the library's palette in ours: a colour of a kept entry goes to that entry, every
// other to the next free one; gives each library index its entry.
std::vector<std::uint8_t> PlacePalette(const liq_palette& chosen, const std::array<bool, 16>& kept,
                                       std::array<std::uint16_t, 16>& palette) {
    std::array<bool, 16> taken{};
    std::vector<std::uint8_t> entryOf(chosen.count, 0);
    std::size_t nextFree = 0;
    for (unsigned int j = 0; j < chosen.count; ++j) {
        const std::uint16_t colour = FromLiq(chosen.entries[j]);
        // palette.size() means no entry found yet.
        std::size_t entry = palette.size();
        for (std::size_t i = 0; i < palette.size() && entry == palette.size(); ++i) {
            // A kept entry is matched once: when two library colours round to the same kept
            // colour, the second goes on to a free entry.
            if (kept[i] && !taken[i] && palette[i] == colour) {
                entry = i;
            }
        }
        // nextFree only moves forward, passing over kept entries; when all are kept it runs to 16
        // and finds none.
        while (entry == palette.size() && nextFree < palette.size()) {
            if (!kept[nextFree] && !taken[nextFree]) {
                entry = nextFree;
            }
            ++nextFree;
        }
        if (entry == palette.size()) {
            // No entry left (the library changed a kept colour): the nearest one serves.
            entry = 0;
            // The palette itself stays unchanged here; on a tie the lower entry wins.
            for (std::size_t i = 1; i < palette.size(); ++i) {
                if (Distance(palette[i], colour) < Distance(palette[entry], colour)) {
                    entry = i;
                }
            }
        } else {
            taken[entry] = true;
            palette[entry] = colour;
        }
        entryOf[j] = static_cast<std::uint8_t>(entry);
    }
    return entryOf;
}

QuantisedPicture Quantise(const std::vector<Rgb>& pixels, int width, int height,
                          const std::array<bool, 16>& kept, bool ownColours) {
    // The library's image refers to this buffer without copying it, so it is declared before the
    // image in order to outlive it.
    std::vector<unsigned char> rgba;
    rgba.reserve(pixels.size() * 4);
    for (const Rgb& p : pixels) {
        rgba.insert(rgba.end(), {p.r, p.g, p.b, 255});
    }
    QuantisedPicture result;
    result.palette = Palette::Default();
    const LiqPointer<liq_attr> attr(liq_attr_create());
    liq_set_max_colors(attr.get(), 16);
    liq_set_speed(attr.get(), kSpeed);
    if (ownColours) {
        // The low four bits of each channel are ignored, since a palette entry has no room for
        // them.
        liq_set_min_posterization(attr.get(), kFourBits);
    }
    const LiqPointer<liq_image> image(
        liq_image_create_rgba(attr.get(), rgba.data(), width, height, 0));
    if (!image) {
        throw std::invalid_argument(i18n::Tr("the picture's size is not one the quantiser takes"));
    }
    // Must come before the quantising, which counts these fixed colours among its 16.
    for (std::size_t i = 0; i < result.palette.size(); ++i) {
        if (kept[i]) {
            liq_image_add_fixed_color(image.get(), ToLiq(result.palette[i]));
        }
    }
    liq_result* quantised = nullptr;
    if (liq_image_quantize(image.get(), attr.get(), &quantised) != LIQ_OK) {
        throw std::runtime_error(i18n::Tr("the quantiser failed"));
    }
    // Owns the result from here on, also when a later step throws; it is destroyed before the
    // image and the attributes.
    const LiqPointer<liq_result> owner(quantised);
    liq_set_dithering_level(quantised, 1.0F);
    std::vector<unsigned char> chosen(pixels.size());
    if (liq_write_remapped_image(quantised, image.get(), chosen.data(), chosen.size()) != LIQ_OK) {
        throw std::runtime_error(i18n::Tr("the quantiser failed"));
    }
    // Fetched after the remapping, which can still adjust the library's palette.
    const std::vector<std::uint8_t> entryOf =
        PlacePalette(*liq_get_palette(quantised), kept, result.palette);
    result.indexes.reserve(chosen.size());
    for (const unsigned char index : chosen) {
        result.indexes.push_back(entryOf[index]);
    }
    return result;
}

} // namespace

QuantisedPicture InScreenColours(const std::vector<Rgb>& pixels, int width, int height) {
    // With every entry kept, PlacePalette has none to recolour, so the default palette comes back
    // unchanged.
    std::array<bool, 16> all{};
    all.fill(true);
    return Quantise(pixels, width, height, all, false);
}

QuantisedPicture InOwnColours(const std::vector<Rgb>& pixels, int width, int height,
                              const std::array<bool, 16>& kept) {
    // Entries neither kept nor needed stay at their default colours: if the library returns 3
    // colours and nothing is kept, only entries 0 to 2 are replaced.
    return Quantise(pixels, width, height, kept, true);
}

} // namespace dxv
