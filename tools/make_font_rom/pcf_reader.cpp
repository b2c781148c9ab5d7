/*
 * Loads a PCF font into memory, unpacking it if gzipped, and turns its tables into properties,
 * glyphs and a map from code to glyph. The table of contents gives each table's offset, and a
 * cursor then reads that table in its own byte order. Metrics are read before bitmaps and
 * encodings, because they fix the glyph count and the size of each glyph's ink. Bitmaps are
 * brought to one bit order and stripped of row padding, which is the layout that a glyph's dot
 * lookup expects. Damaged or incomplete input ends in an exception that names the file.
 */
#include "pcf_reader.h"

#include <stdexcept>
#include <zlib.h>

namespace dxv::pcf {

namespace {

// Table types of the table of contents.
constexpr std::uint32_t kProperties = 1u << 0;
constexpr std::uint32_t kAccelerators = 1u << 1;
constexpr std::uint32_t kMetrics = 1u << 2;
constexpr std::uint32_t kBitmaps = 1u << 3;
constexpr std::uint32_t kEncodings = 1u << 5;
constexpr std::uint32_t kBdfAccelerators = 1u << 8;

// Format bits repeated at the start of every table.
constexpr std::uint32_t kGlyphPadMask = 3u << 0;
constexpr std::uint32_t kByteMsbFirst = 1u << 2;
constexpr std::uint32_t kBitMsbFirst = 1u << 3;
constexpr std::uint32_t kScanUnitMask = 3u << 4;
// Set in the metrics table's format word when the glyph count has 16 bits and each metric is one
// byte.
constexpr std::uint32_t kCompressedMetrics = 0x100;

// Stands in the encoding table for a code that has no glyph.
constexpr std::uint16_t kNoGlyph = 0xFFFF;

// gzread passes a file without a gzip header through unchanged, so plain and compressed fonts take
// the same path. The loop ends at 0 for end of file or below 0 for an error, and the error is
// thrown only after the handle is closed.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    gzFile file = gzopen(path.c_str(), "rb");
    if (file == nullptr) {
        throw std::runtime_error("cannot open " + path);
    }
    std::vector<std::uint8_t> data;
    std::uint8_t buffer[65536];
    int got = 0;
    while ((got = gzread(file, buffer, sizeof(buffer))) > 0) {
        data.insert(data.end(), buffer, buffer + got);
    }
    gzclose(file);
    if (got < 0) {
        throw std::runtime_error("cannot read " + path);
    }
    return data;
}

// A cursor over one table: the leading format word is always least significant byte first,
// the rest in the byte order that word names.
class Cursor {
public:
    // `offset` counts from the start of the file. The cursor keeps a reference to the data, so the
    // vector must outlive it.
    Cursor(const std::vector<std::uint8_t>& data, std::size_t offset) : data_(data), pos_(offset) {
        format_ = U32Lsb();
    }

    std::uint32_t Format() const { return format_; }
    bool Msb() const { return (format_ & kByteMsbFirst) != 0; }

    std::uint8_t U8() {
        Need(1);
        return data_[pos_++];
    }
    std::uint16_t U16() {
        Need(2);
        std::uint16_t a = data_[pos_];
        std::uint16_t b = data_[pos_ + 1];
        pos_ += 2;
        // The bytes 01 02 give 0x0102 when the most significant byte comes first, else 0x0201.
        return static_cast<std::uint16_t>(Msb() ? (a << 8) | b : (b << 8) | a);
    }
    std::int16_t I16() { return static_cast<std::int16_t>(U16()); }
    std::uint32_t U32() {
        Need(4);
        std::uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            std::uint32_t byte = data_[pos_ + static_cast<std::size_t>(i)];
            v |= Msb() ? byte << (24 - 8 * i) : byte << (8 * i);
        }
        pos_ += 4;
        return v;
    }
    std::int32_t I32() { return static_cast<std::int32_t>(U32()); }
    void Skip(std::size_t n) {
        Need(n);
        pos_ += n;
    }
    std::size_t Pos() const { return pos_; }
    // Readers call this before they touch the data, so a bad offset or count ends in an exception
    // instead of a read past the end of the file.
    void Need(std::size_t n) const {
        if (pos_ + n > data_.size()) {
            throw std::runtime_error("font file is truncated");
        }
    }

private:
    std::uint32_t U32Lsb() {
        Need(4);
        std::uint32_t v = static_cast<std::uint32_t>(data_[pos_]) |
                          static_cast<std::uint32_t>(data_[pos_ + 1]) << 8 |
                          static_cast<std::uint32_t>(data_[pos_ + 2]) << 16 |
                          static_cast<std::uint32_t>(data_[pos_ + 3]) << 24;
        pos_ += 4;
        return v;
    }

    const std::vector<std::uint8_t>& data_;
    std::size_t pos_;
    std::uint32_t format_ = 0;
};

// Mirrors the byte: 0x06 becomes 0x60.
std::uint8_t ReverseBits(std::uint8_t b) {
    std::uint8_t r = 0;
    for (int i = 0; i < 8; ++i) {
        r = static_cast<std::uint8_t>((r << 1) | ((b >> i) & 1));
    }
    return r;
}

// Brings a bitmap block into byte order with the leftmost dot in each byte's top bit.
void NormaliseBits(std::vector<std::uint8_t>& bits, std::uint32_t format) {
    bool bitMsb = (format & kBitMsbFirst) != 0;
    bool byteMsb = (format & kByteMsbFirst) != 0;
    if (!bitMsb) {
        for (auto& b : bits) {
            b = ReverseBits(b);
        }
    }
    // The scan unit field holds a power of two: 0 to 3 mean 1, 2, 4 or 8 bytes. When bit and byte
    // order differ, the bytes of each unit are stored in reverse of their order on screen, so a
    // 4-byte unit 0 1 2 3 becomes 3 2 1 0.
    std::size_t unit = std::size_t{1} << ((format & kScanUnitMask) >> 4);
    if (bitMsb != byteMsb && unit > 1) {
        for (std::size_t i = 0; i + unit <= bits.size(); i += unit) {
            for (std::size_t j = 0; j < unit / 2; ++j) {
                std::swap(bits[i + j], bits[i + unit - 1 - j]);
            }
        }
    }
}

} // namespace

Font Font::Read(const std::string& path) {
    std::vector<std::uint8_t> data = ReadWholeFile(path);
    if (data.size() < 8 || data[0] != 1 || data[1] != 'f' || data[2] != 'c' || data[3] != 'p') {
        throw std::runtime_error(path + " is not a PCF font");
    }
    struct TocEntry {
        std::uint32_t type, format, size, offset;
    };
    // Reads a word of the header or the table of contents, which are least significant byte first
    // whatever order the tables use.
    auto lsb32 = [&](std::size_t at) {
        if (at + 4 > data.size()) {
            throw std::runtime_error(path + ": table of contents is truncated");
        }
        return static_cast<std::uint32_t>(data[at]) |
               static_cast<std::uint32_t>(data[at + 1]) << 8 |
               static_cast<std::uint32_t>(data[at + 2]) << 16 |
               static_cast<std::uint32_t>(data[at + 3]) << 24;
    };
    std::map<std::uint32_t, TocEntry> toc;
    std::uint32_t count = lsb32(4);
    for (std::uint32_t i = 0; i < count; ++i) {
        // Entries of 16 bytes follow the 8-byte header, so entry 1 starts at 24. A count too large
        // for the file runs into the check in lsb32.
        std::size_t at = 8 + std::size_t{i} * 16;
        TocEntry e{lsb32(at), lsb32(at + 4), lsb32(at + 8), lsb32(at + 12)};
        toc[e.type] = e;
    }
    // The accelerator tables are not required here, since they are consulted only when the
    // properties give no ascent and descent. Once this passes, the toc[...] lookups below cannot
    // insert an empty entry.
    for (std::uint32_t needed : {kProperties, kMetrics, kBitmaps, kEncodings}) {
        if (!toc.contains(needed)) {
            throw std::runtime_error(path + " lacks a required table");
        }
    }

    Font font;
    try {
        Cursor props(data, toc[kProperties].offset);
        std::uint32_t nprops = props.U32();
        struct RawProp {
            std::uint32_t name;
            bool isString;
            std::int32_t value;
        };
        // Names and string values are offsets into a pool that comes after all the records, so the
        // records are kept until the pool's position is known.
        std::vector<RawProp> raw;
        for (std::uint32_t i = 0; i < nprops; ++i) {
            RawProp p{};
            p.name = props.U32();
            p.isString = props.U8() != 0;
            p.value = props.I32();
            raw.push_back(p);
        }
        // Records take 9 bytes each, so the bytes past a multiple of 4 equal nprops mod 4. Five
        // properties take 45 bytes and need 3 of padding to reach 48.
        props.Skip((nprops & 3) == 0 ? 0 : 4 - (nprops & 3));
        std::uint32_t stringSize = props.U32();
        props.Need(stringSize);
        std::size_t strings = props.Pos();
        // Stops at the terminating zero or the end of the pool; an offset beyond the pool gives an
        // empty string.
        auto stringAt = [&](std::uint32_t offset) {
            std::string s;
            for (std::size_t at = strings + offset; at < strings + stringSize && data[at] != 0;
                 ++at) {
                s.push_back(static_cast<char>(data[at]));
            }
            return s;
        };
        for (const RawProp& p : raw) {
            // Numbers are stored as decimal text, so both kinds share one map; the ascent and
            // descent are parsed back from it below.
            font.properties_[stringAt(p.name)] = p.isString
                                                     ? stringAt(static_cast<std::uint32_t>(p.value))
                                                     : std::to_string(p.value);
        }

        Cursor metrics(data, toc[kMetrics].offset);
        bool compressed = (metrics.Format() & kCompressedMetrics) != 0;
        std::size_t glyphCount = compressed ? metrics.U16() : metrics.U32();
        font.glyphs_.resize(glyphCount);
        for (Glyph& g : font.glyphs_) {
            if (compressed) {
                // Compressed metrics are biased by 0x80 to allow negative values: 0x88 means 8 and
                // 0x7E means -2.
                g.leftBearing = metrics.U8() - 0x80;
                g.rightBearing = metrics.U8() - 0x80;
                g.advance = metrics.U8() - 0x80;
                g.ascent = metrics.U8() - 0x80;
                g.descent = metrics.U8() - 0x80;
            } else {
                g.leftBearing = metrics.I16();
                g.rightBearing = metrics.I16();
                g.advance = metrics.I16();
                g.ascent = metrics.I16();
                g.descent = metrics.I16();
                metrics.U16(); // attributes
            }
        }

        Cursor bitmaps(data, toc[kBitmaps].offset);
        // Offset i belongs to metric i, so the two tables must agree on the count.
        if (bitmaps.U32() != glyphCount) {
            throw std::runtime_error("bitmap and metric counts differ");
        }
        std::vector<std::uint32_t> offsets(glyphCount);
        for (auto& o : offsets) {
            o = bitmaps.U32();
        }
        // The table lists the block's size under each of the four row paddings; the low two bits
        // of the format pick the one in use, and also give the padding of 1, 2, 4 or 8 bytes.
        std::uint32_t sizes[4];
        for (auto& s : sizes) {
            s = bitmaps.U32();
        }
        std::uint32_t format = bitmaps.Format();
        std::size_t pad = std::size_t{1} << (format & kGlyphPadMask);
        bitmaps.Need(sizes[format & kGlyphPadMask]);
        std::vector<std::uint8_t> block(
            data.begin() + static_cast<std::ptrdiff_t>(bitmaps.Pos()),
            data.begin() + static_cast<std::ptrdiff_t>(bitmaps.Pos() + sizes[format & 3]));
        // Must run before the rows are cut out, because a scan unit can include padding bytes, and
        // the swap may bring ink out of them.
        NormaliseBits(block, format);
        for (std::size_t i = 0; i < glyphCount; ++i) {
            Glyph& g = font.glyphs_[i];
            // Checked before the sizes are cast to unsigned, where a negative one would turn into
            // a huge count.
            if (g.Width() < 0 || g.Height() < 0) {
                throw std::runtime_error("glyph with negative size");
            }
            // Rows are padded in the file but not in Glyph::bits. With a width of 9 dots and a
            // padding of 4, a row has 2 bytes of ink and a stride of 4, and only the first 2 are
            // copied.
            std::size_t stride = (static_cast<std::size_t>(g.RowBytes()) + pad - 1) / pad * pad;
            std::size_t rowBytes = static_cast<std::size_t>(g.RowBytes());
            if (offsets[i] + stride * static_cast<std::size_t>(g.Height()) > block.size()) {
                throw std::runtime_error("glyph bitmap out of range");
            }
            for (int y = 0; y < g.Height(); ++y) {
                auto row = block.begin() + static_cast<std::ptrdiff_t>(
                                               offsets[i] + stride * static_cast<std::size_t>(y));
                g.bits.insert(g.bits.end(), row, row + static_cast<std::ptrdiff_t>(rowBytes));
            }
        }

        Cursor enc(data, toc[kEncodings].offset);
        unsigned minByte2 = enc.U16();
        unsigned maxByte2 = enc.U16();
        unsigned minByte1 = enc.U16();
        unsigned maxByte1 = enc.U16();
        enc.U16(); // default character
        // The table holds one index for each pair in the two ranges, with byte 2 running fastest,
        // so an index must be read even when the code has no glyph. Bytes 0x30 and 0x21 make the
        // key 0x3021; with byte 1 at 0, the key is just byte 2. Indexes outside the glyph list are
        // dropped, which lets Find use the stored ones unchecked.
        for (unsigned b1 = minByte1; b1 <= maxByte1; ++b1) {
            for (unsigned b2 = minByte2; b2 <= maxByte2; ++b2) {
                std::uint16_t index = enc.U16();
                if (index != kNoGlyph && index < glyphCount) {
                    font.encoding_[b1 << 8 | b2] = index;
                }
            }
        }

        // The properties are used only when both are present; otherwise both values come from an
        // accelerator table, the BDF one first.
        std::string ascent = font.Property("FONT_ASCENT");
        std::string descent = font.Property("FONT_DESCENT");
        if (!ascent.empty() && !descent.empty()) {
            font.ascent_ = std::stoi(ascent);
            font.descent_ = std::stoi(descent);
        } else {
            auto accel = toc.find(kBdfAccelerators);
            if (accel == toc.end()) {
                accel = toc.find(kAccelerators);
            }
            if (accel == toc.end()) {
                throw std::runtime_error("no font ascent given");
            }
            Cursor acc(data, accel->second.offset);
            acc.Skip(8); // the eight flag bytes
            font.ascent_ = acc.I32();
            font.descent_ = acc.I32();
        }
    } catch (const std::exception& e) {
        // Puts the path before errors from the cursor, the checks above and std::stoi, none of
        // which know the file.
        throw std::runtime_error(path + ": " + e.what());
    }
    return font;
}

std::string Font::Property(const std::string& name) const {
    auto it = properties_.find(name);
    return it == properties_.end() ? std::string() : it->second;
}

// A missing property counts as empty, so a font with neither gives "-".
std::string Font::Charset() const {
    return Property("CHARSET_REGISTRY") + "-" + Property("CHARSET_ENCODING");
}

// The pointer refers into this font's own glyph list, so it must not be used after the font is
// gone.
const Glyph* Font::Find(unsigned code) const {
    auto it = encoding_.find(code);
    return it == encoding_.end() ? nullptr : &glyphs_[it->second];
}

} // namespace dxv::pcf
