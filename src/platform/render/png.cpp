#include "platform/render/png.h"

#include <cstdlib>
#include <zlib.h>

namespace dxv {

namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";
constexpr int kColourTypeRgb = 2;
// Larger pictures than any this program writes are refused rather than allocated.
constexpr std::uint64_t kMaxPixels = 4096 * 4096;

void PutU32(std::string& out, std::uint32_t v) {
    out.push_back(static_cast<char>(v >> 24));
    out.push_back(static_cast<char>(v >> 16 & 0xFF));
    out.push_back(static_cast<char>(v >> 8 & 0xFF));
    out.push_back(static_cast<char>(v & 0xFF));
}

std::uint32_t GetU32(std::string_view in, std::size_t at) {
    auto byte = [&](std::size_t i) {
        return static_cast<std::uint32_t>(static_cast<unsigned char>(in[at + i]));
    };
    return byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
}

std::uint32_t Crc(std::string_view typeAndData) {
    return static_cast<std::uint32_t>(crc32(crc32(0, nullptr, 0),
                                            reinterpret_cast<const Bytef*>(typeAndData.data()),
                                            static_cast<uInt>(typeAndData.size())));
}

void PutChunk(std::string& out, std::string_view type, std::string_view data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    std::string body(type);
    body.append(data);
    out.append(body);
    PutU32(out, Crc(body));
}

// The Paeth predictor of the PNG row filters.
int Paeth(int a, int b, int c) {
    int p = a + b - c;
    int pa = std::abs(p - a);
    int pb = std::abs(p - b);
    int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) {
        return a;
    }
    return pb <= pc ? b : c;
}

// Undoes the filter of one row in place; `prior` is the row above (zeros for the first).
bool Unfilter(int filter, unsigned char* row, const unsigned char* prior, std::size_t bytes) {
    constexpr std::size_t kBpp = 3;
    for (std::size_t i = 0; i < bytes; ++i) {
        int a = i >= kBpp ? row[i - kBpp] : 0;
        int b = prior[i];
        int c = i >= kBpp ? prior[i - kBpp] : 0;
        int add = 0;
        switch (filter) {
        case 0:
            break;
        case 1:
            add = a;
            break;
        case 2:
            add = b;
            break;
        case 3:
            add = (a + b) / 2;
            break;
        case 4:
            add = Paeth(a, b, c);
            break;
        default:
            return false;
        }
        row[i] = static_cast<unsigned char>(row[i] + add);
    }
    return true;
}

} // namespace

std::string EncodePng(const Rgb* pixels, int width, int height) {
    std::size_t rowBytes = static_cast<std::size_t>(width) * 3;
    std::string raw;
    raw.reserve((rowBytes + 1) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y) {
        raw.push_back('\0'); // filter: none
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                  static_cast<std::size_t>(x)];
            raw.push_back(static_cast<char>(p.r));
            raw.push_back(static_cast<char>(p.g));
            raw.push_back(static_cast<char>(p.b));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(packedSize, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
              reinterpret_cast<const Bytef*>(raw.data()), static_cast<uLong>(raw.size()),
              Z_DEFAULT_COMPRESSION);
    packed.resize(packedSize);

    std::string header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header += std::string{'\x08', static_cast<char>(kColourTypeRgb), '\0', '\0', '\0'};

    std::string out(kSignature);
    PutChunk(out, "IHDR", header);
    PutChunk(out, "IDAT", packed);
    PutChunk(out, "IEND", "");
    return out;
}

bool DecodePng(std::string_view png, std::vector<Rgb>& pixels, int& width, int& height) {
    if (!png.starts_with(kSignature)) {
        return false;
    }
    std::uint32_t w = 0;
    std::uint32_t h = 0;
    std::string packed;
    bool seenHeader = false;
    bool seenEnd = false;
    for (std::size_t at = kSignature.size(); !seenEnd;) {
        if (at + 12 > png.size()) {
            return false;
        }
        std::uint32_t length = GetU32(png, at);
        if (length > png.size() - at - 12) {
            return false;
        }
        std::string_view typeAndData = png.substr(at + 4, 4 + std::size_t{length});
        if (Crc(typeAndData) != GetU32(png, at + 8 + length)) {
            return false;
        }
        std::string_view type = typeAndData.substr(0, 4);
        std::string_view data = typeAndData.substr(4);
        if (type == "IHDR") {
            if (data.size() != 13 || data[8] != 8 || data[9] != kColourTypeRgb || data[10] != 0 ||
                data[11] != 0 || data[12] != 0) {
                return false;
            }
            w = GetU32(data, 0);
            h = GetU32(data, 4);
            seenHeader = true;
        } else if (type == "IDAT") {
            packed.append(data);
        } else if (type == "IEND") {
            seenEnd = true;
        }
        at += 12 + std::size_t{length};
    }
    if (!seenHeader || w == 0 || h == 0 || std::uint64_t{w} * h > kMaxPixels) {
        return false;
    }
    std::size_t rowBytes = std::size_t{w} * 3;
    std::size_t rawSize = (rowBytes + 1) * h;
    std::vector<unsigned char> raw(rawSize);
    uLongf got = static_cast<uLongf>(rawSize);
    if (uncompress(raw.data(), &got, reinterpret_cast<const Bytef*>(packed.data()),
                   static_cast<uLong>(packed.size())) != Z_OK ||
        got != rawSize) {
        return false;
    }
    std::vector<unsigned char> zeros(rowBytes, 0);
    const unsigned char* prior = zeros.data();
    for (std::size_t y = 0; y < h; ++y) {
        unsigned char* row = raw.data() + y * (rowBytes + 1);
        if (!Unfilter(row[0], row + 1, prior, rowBytes)) {
            return false;
        }
        prior = row + 1;
    }
    pixels.resize(std::size_t{w} * h);
    for (std::size_t y = 0; y < h; ++y) {
        const unsigned char* row = raw.data() + y * (rowBytes + 1) + 1;
        for (std::size_t x = 0; x < w; ++x) {
            pixels[y * w + x] = Rgb{row[3 * x], row[3 * x + 1], row[3 * x + 2]};
        }
    }
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

} // namespace dxv
