/*
 * Reduces a picture to 16 palette entries through a histogram of 12-bit colours, so the costly
 * work runs over at most 4096 distinct colours instead of over the pixels. Quantise counts the
 * colours, then either gives each one an entry or has MedianCut propose starting means that Refine
 * improves. Only entries not marked as kept are ever rewritten. The palette must be final before
 * the closing step, which maps each colour present to its nearest entry and then looks every pixel
 * up in that table.
 */
#include "median_cut_quantiser.h"

#include <algorithm>
#include <numeric>

#include "platform/graphics/graphics_plane.h"

namespace dxv::baseline {

namespace {

constexpr int kColours = 4096;
constexpr int kRefineRounds = 10;

// A colour is packed as 0xRGB, four bits a component: for 0xA5C, channel 1 shifts by 4 and gives
// 5.
int Channel(int colour, int channel) {
    return (colour >> (8 - 4 * channel)) & 15; // channel 0 red, 1 green, 2 blue
}

// Rounds to the nearest of 0 to 15 instead of cutting off low bits, so 8 gives 0, 9 gives 1 and
// 255 gives 15.
int FourBits(std::uint8_t value) {
    return (value * 15 + 127) / 255;
}

int ToColour(const Rgb& p) {
    return FourBits(p.r) * 256 + FourBits(p.g) * 16 + FourBits(p.b);
}

// Squared distance, unweighted by channel; callers only compare results, so no root is taken.
int Distance(int a, int b) {
    int sum = 0;
    for (int channel = 0; channel < 3; ++channel) {
        const int d = Channel(a, channel) - Channel(b, channel);
        sum += d * d;
    }
    return sum;
}

struct Weighted {
    int colour;
    std::uint64_t count;
};

// The count-weighted mean of some colours, each component rounded.
int MeanColour(const std::vector<Weighted>& colours) {
    std::array<std::uint64_t, 3> sums{};
    std::uint64_t total = 0;
    for (const Weighted& w : colours) {
        for (int channel = 0; channel < 3; ++channel) {
            sums[static_cast<std::size_t>(channel)] += w.count * Channel(w.colour, channel);
        }
        total += w.count;
    }
    int colour = 0;
    for (int channel = 0; channel < 3; ++channel) {
        // Adding half the divisor rounds halves up in integers: values 3 and 4 used once each give
        // (14 + 2) / 4 = 4. The total must not be zero, so callers pass at least one colour with a
        // nonzero count.
        const auto mean = (2 * sums[static_cast<std::size_t>(channel)] + total) / (2 * total);
        colour = colour * 16 + static_cast<int>(mean);
    }
    return colour;
}

// The box must not be empty, since the extremes are dereferenced. On equal spreads the lower
// channel wins, red before green before blue.
int WidestChannel(const std::vector<Weighted>& box, int& range) {
    int widest = 0;
    range = -1;
    for (int channel = 0; channel < 3; ++channel) {
        const auto [low, high] = std::minmax_element(
            box.begin(), box.end(), [channel](const Weighted& a, const Weighted& b) {
                return Channel(a.colour, channel) < Channel(b.colour, channel);
            });
        const int spread = Channel(high->colour, channel) - Channel(low->colour, channel);
        if (spread > range) {
            range = spread;
            widest = channel;
        }
    }
    return widest;
}

// Splits the colours into `wanted` boxes, always cutting the box of the widest spread at its
// weighted median, and gives the mean colour of each.
std::vector<int> MedianCut(std::vector<Weighted> colours, std::size_t wanted) {
    std::vector<std::vector<Weighted>> boxes = {std::move(colours)};
    while (boxes.size() < wanted) {
        std::size_t best = boxes.size();
        int bestRange = 0;
        int bestChannel = 0;
        for (std::size_t i = 0; i < boxes.size(); ++i) {
            int range = 0;
            const int channel = WidestChannel(boxes[i], range);
            // A box of one colour cannot be cut. The strict comparison lets the earliest box win a
            // tie, which keeps the result repeatable.
            if (boxes[i].size() > 1 && range > bestRange) {
                best = i;
                bestRange = range;
                bestChannel = channel;
            }
        }
        if (best == boxes.size()) {
            break;
        }
        std::vector<Weighted>& box = boxes[best];
        std::sort(box.begin(), box.end(), [bestChannel](const Weighted& a, const Weighted& b) {
            const int ca = Channel(a.colour, bestChannel);
            const int cb = Channel(b.colour, bestChannel);
            // Breaking ties by the whole colour gives distinct colours one fixed order, so the cut
            // does not depend on how the sort treats equals.
            return ca != cb ? ca < cb : a.colour < b.colour;
        });
        const std::uint64_t total =
            std::accumulate(box.begin(), box.end(), std::uint64_t{0},
                            [](std::uint64_t sum, const Weighted& w) { return sum + w.count; });
        std::size_t cut = 1;
        // Takes colours into the lower part until it holds half the pixels, leaving at least one
        // colour on each side. Counts 1, 1, 5, 1 total 8: below grows 1, 2, 7 and the cut falls at
        // 3.
        for (std::uint64_t below = box[0].count; cut + 1 < box.size() && 2 * below < total; ++cut) {
            below += box[cut].count;
        }
        std::vector<Weighted> upper(box.begin() + static_cast<std::ptrdiff_t>(cut), box.end());
        box.resize(cut);
        // This may reallocate the vector and leave the reference `box` dangling, so the box is
        // shortened first.
        boxes.push_back(std::move(upper));
    }
    std::vector<int> means;
    for (const std::vector<Weighted>& box : boxes) {
        means.push_back(MeanColour(box));
    }
    return means;
}

std::size_t Nearest(const std::array<std::uint16_t, 16>& palette, int colour) {
    std::size_t best = 0;
    for (std::size_t i = 1; i < palette.size(); ++i) {
        // Of equally near entries the lowest index wins, so a duplicate later in the palette
        // attracts nothing.
        if (Distance(palette[i], colour) < Distance(palette[best], colour)) {
            best = i;
        }
    }
    return best;
}

// Moves each free entry to the mean of the colours nearest to it, a few rounds.
void Refine(std::array<std::uint16_t, 16>& palette, const std::vector<std::size_t>& freeEntries,
            const std::vector<Weighted>& colours) {
    for (int round = 0; round < kRefineRounds; ++round) {
        // Colours are grouped before any entry moves, so all the means of a round rest on the same
        // palette.
        std::array<std::vector<Weighted>, 16> members;
        for (const Weighted& w : colours) {
            members[Nearest(palette, w.colour)].push_back(w);
        }
        bool moved = false;
        for (const std::size_t entry : freeEntries) {
            // An entry that attracts no colour stays where it is; there is nothing to average.
            if (!members[entry].empty()) {
                const auto mean = static_cast<std::uint16_t>(MeanColour(members[entry]));
                moved = moved || mean != palette[entry];
                palette[entry] = mean;
            }
        }
        if (!moved) {
            break;
        }
    }
}

} // namespace

QuantisedPicture Quantise(const std::vector<Rgb>& pixels, const std::array<bool, 16>& kept) {
    std::vector<std::uint64_t> histogram(kColours, 0);
    for (const Rgb& p : pixels) {
        ++histogram[static_cast<std::size_t>(ToColour(p))];
    }
    QuantisedPicture result;
    result.palette = Palette::Default();
    std::vector<std::size_t> freeEntries;
    for (std::size_t i = 0; i < 16; ++i) {
        if (!kept[i]) {
            freeEntries.push_back(i);
        }
    }
    // Colours a kept entry already shows need no free entry, so they are left out of the count
    // that decides between exact placement and median cut.
    auto isKeptColour = [&](int colour) {
        for (std::size_t i = 0; i < 16; ++i) {
            if (kept[i] && result.palette[i] == colour) {
                return true;
            }
        }
        return false;
    };
    std::vector<Weighted> all;
    std::vector<Weighted> toPlace;
    for (int colour = 0; colour < kColours; ++colour) {
        if (const std::uint64_t count = histogram[static_cast<std::size_t>(colour)]; count > 0) {
            all.push_back({colour, count});
            if (!isKeptColour(colour)) {
                toPlace.push_back({colour, count});
            }
        }
    }
    if (toPlace.size() <= freeEntries.size()) {
        // Few enough colours: each gets an entry of its own, the most used first.
        std::stable_sort(toPlace.begin(), toPlace.end(),
                         [](const Weighted& a, const Weighted& b) { return a.count > b.count; });
        for (std::size_t i = 0; i < toPlace.size(); ++i) {
            result.palette[freeEntries[i]] = static_cast<std::uint16_t>(toPlace[i].colour);
        }
    } else if (!freeEntries.empty()) {
        const std::vector<int> means = MedianCut(toPlace, freeEntries.size());
        for (std::size_t i = 0; i < means.size(); ++i) {
            result.palette[freeEntries[i]] = static_cast<std::uint16_t>(means[i]);
        }
        // Refining uses all the colours, including those kept entries hold, because kept entries
        // compete for them and draw them away from the free ones.
        Refine(result.palette, freeEntries, all);
    }
    std::vector<std::uint8_t> entryOf(kColours, 0);
    for (const Weighted& w : all) {
        entryOf[static_cast<std::size_t>(w.colour)] =
            static_cast<std::uint8_t>(Nearest(result.palette, w.colour));
    }
    result.indexes.reserve(pixels.size());
    for (const Rgb& p : pixels) {
        result.indexes.push_back(entryOf[static_cast<std::size_t>(ToColour(p))]);
    }
    return result;
}

} // namespace dxv::baseline
