/*
 * Copies a whole bitmap font out of FreeType, so that glyphs can be looked up by code later.
 * Font::Read opens the face, selects its size and encoding, takes the baseline, then walks the
 * character map and stores a copy of each glyph. The finished Font holds no FreeType object: face
 * and library are released when Read returns or throws.
 */
#include "bitmap_font.h"

#include <memory>
#include <stdexcept>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BDF_H

namespace dxv::fonts {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

void Check(FT_Error error, const std::string& what) {
    if (error != 0) {
        throw std::runtime_error(what + " (FreeType error " + std::to_string(error) + ")");
    }
}

// An integer BDF property of the face, or `fallback` when the font lacks it.
int IntegerProperty(FT_Face face, const char* name, int fallback) {
    BDF_PropertyRec property;
    if (FT_Get_BDF_Property(face, name, &property) != 0) {
        return fallback;
    }
    // The type tells which member of the union is valid; a text property yields the fallback.
    switch (property.type) {
    case BDF_PROPERTY_TYPE_INTEGER:
        return property.u.integer;
    case BDF_PROPERTY_TYPE_CARDINAL:
        return static_cast<int>(property.u.cardinal);
    default:
        return fallback;
    }
}

// The glyph FreeType loaded into the face's slot, as rows of whole bytes without padding.
Glyph TakeGlyph(FT_GlyphSlot slot) {
    const FT_Bitmap& bitmap = slot->bitmap;
    // A glyph without ink, such as a space, has width 0 and passes whatever its pixel mode.
    if (bitmap.pixel_mode != FT_PIXEL_MODE_MONO && bitmap.width > 0) {
        throw std::runtime_error("a glyph is not a one-bit bitmap");
    }
    Glyph glyph;
    glyph.leftBearing = slot->bitmap_left;
    glyph.rightBearing = slot->bitmap_left + static_cast<int>(bitmap.width);
    // FreeType gives the advance in 64ths of a dot: 1024 >> 6 = 16 dots.
    glyph.advance = static_cast<int>(slot->advance.x >> 6);
    glyph.ascent = slot->bitmap_top;
    // With 16 rows and the top 14 above the baseline, 2 rows lie below it.
    glyph.descent = static_cast<int>(bitmap.rows) - slot->bitmap_top;
    // RowBytes() is computed from the bearings, so they must be set before this: 12 dots take 2
    // bytes.
    const auto rowBytes = static_cast<std::size_t>(glyph.RowBytes());
    for (unsigned y = 0; y < bitmap.rows; ++y) {
        // Rows lie `pitch` bytes apart, which can be more than the ink needs, so each row is
        // copied by itself.
        const unsigned char* row = bitmap.buffer + static_cast<std::ptrdiff_t>(y) * bitmap.pitch;
        glyph.bits.insert(glyph.bits.end(), row, row + rowBytes);
    }
    return glyph;
}

} // namespace

Font Font::Read(const std::string& path) {
    FT_Library rawLibrary = nullptr;
    Check(FT_Init_FreeType(&rawLibrary), "cannot start FreeType");
    // Declared before the face and therefore destroyed after it: FT_Done_FreeType also frees the
    // library's faces, so the face must go first.
    LibraryHandle library(rawLibrary);
    FT_Face rawFace = nullptr;
    Check(FT_New_Face(library.get(), path.c_str(), 0, &rawFace), "cannot read " + path);
    FaceHandle face(rawFace);
    // Checked first because the calls below use size 0 and charmaps[0].
    if (face->num_fixed_sizes == 0 || face->num_charmaps == 0) {
        throw std::runtime_error(path + " is not a bitmap font with an encoding");
    }
    // A bitmap font has one strike and one encoding; FreeType picks the encoding by itself only
    // when it is Unicode.
    Check(FT_Select_Size(face.get(), 0), path + ": cannot select its size");
    Check(FT_Set_Charmap(face.get(), face->charmaps[0]), path + ": cannot select its encoding");

    Font font;
    const char* encoding = nullptr;
    const char* registry = nullptr;
    if (FT_Get_BDF_Charset_ID(face.get(), &encoding, &registry) == 0) {
        font.charset_ = std::string(registry) + "-" + encoding;
    }
    font.ascent_ = IntegerProperty(face.get(), "FONT_ASCENT",
                                   static_cast<int>(face->size->metrics.ascender >> 6));
    // FreeType's descender is negative below the baseline, hence the sign change: -128 becomes 128
    // >> 6 = 2 rows.
    font.descent_ = IntegerProperty(face.get(), "FONT_DESCENT",
                                    static_cast<int>(-face->size->metrics.descender >> 6));

    FT_UInt index = 0;
    // Glyph index 0 marks the end of the character map.
    for (FT_ULong code = FT_Get_First_Char(face.get(), &index); index != 0;
         code = FT_Get_Next_Char(face.get(), code, &index)) {
        Check(FT_Load_Glyph(face.get(), index, FT_LOAD_DEFAULT),
              path + ": cannot load glyph " + std::to_string(code));
        // The slot is reused by the next FT_Load_Glyph, so the glyph is copied out at once.
        font.glyphs_.emplace(static_cast<unsigned>(code), TakeGlyph(face->glyph));
    }
    return font;
}

// The pointer refers into this font's map, so it must not outlive the Font.
const Glyph* Font::Find(unsigned code) const {
    auto it = glyphs_.find(code);
    return it == glyphs_.end() ? nullptr : &it->second;
}

} // namespace dxv::fonts
