/*
 * Turns a Unicode character into its JIS X 0213 plane, row and cell by encoding it as EUC-JISX0213
 * with iconv and reading the position off the bytes. The converter is opened at the first lookup
 * and kept for later ones, so each conversion begins by resetting its state.
 */
#include "jisx0213_code.h"

#include <iconv.h>

#include <stdexcept>

namespace dxv::jisx0213 {

namespace {

// One converter for the tool's run; EUC-JISX0213 puts plane 2 behind the byte 0x8F.
class Converter {
public:
    Converter() : cd_(iconv_open("EUC-JISX0213", "UTF-32LE")) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error("iconv cannot convert to EUC-JISX0213");
        }
    }
    ~Converter() { iconv_close(cd_); }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    Code Convert(char32_t ch) {
        char in[4] = {static_cast<char>(ch & 0xFF), static_cast<char>(ch >> 8 & 0xFF),
                      static_cast<char>(ch >> 16 & 0xFF), static_cast<char>(ch >> 24 & 0xFF)};
        unsigned char out[8] = {};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out);
        std::size_t inLeft = sizeof in;
        std::size_t outLeft = sizeof out;
        // Returns the descriptor to its initial state, so that the result depends on this
        // character alone.
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        const bool converted =
            iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
        // A kana that might take a combining mark is held back until the state is flushed.
        iconv(cd_, nullptr, nullptr, &outPtr, &outLeft);
        const std::size_t length = sizeof out - outLeft;
        if (!converted) {
            return {};
        }
        // Each byte is the row or cell plus 0xA0: U+3042 gives A4 A2, which is row 4, cell 2.
        // One-byte results and pairs led by 0x8E fall through to plane 0.
        if (length == 2 && out[0] >= 0xA1 && out[1] >= 0xA1) {
            return {1, out[0] - 0xA0, out[1] - 0xA0};
        }
        if (length == 3 && out[0] == 0x8F && out[1] >= 0xA1 && out[2] >= 0xA1) {
            return {2, out[1] - 0xA0, out[2] - 0xA0};
        }
        return {};
    }

private:
    iconv_t cd_;
};

} // namespace

Code ToJisx0213(char32_t ch) {
    static Converter converter;
    return converter.Convert(ch);
}

} // namespace dxv::jisx0213
