#include "platform/sjis.h"

#include <cerrno>
#include <iconv.h>
#include <stdexcept>

namespace dxv::sjis {

namespace {

// An iconv descriptor for one direction. Opening one loads its tables, which costs far more
// than converting a short text, so each thread keeps one per direction.
class Descriptor {
public:
    Descriptor(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1)) {
            throw std::runtime_error(std::string("iconv cannot convert ") + from + " to " + to);
        }
    }
    ~Descriptor() { iconv_close(cd_); }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    // The descriptor in its initial state.
    iconv_t Fresh() {
        iconv(cd_, nullptr, nullptr, nullptr, nullptr);
        return cd_;
    }

private:
    iconv_t cd_;
};

// One conversion through iconv. `strict`: fail on the first bad sequence, otherwise replace it.
std::string Convert(Descriptor& descriptor, const char* from, std::string_view in, bool strict,
                    std::string_view replacement) {
    iconv_t cd = descriptor.Fresh();
    std::string out;
    char buffer[256];
    char* inPtr = const_cast<char*>(in.data());
    std::size_t inLeft = in.size();
    while (inLeft > 0) {
        char* outPtr = buffer;
        std::size_t outLeft = sizeof(buffer);
        std::size_t rc = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<std::size_t>(outPtr - buffer));
        if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) {
            continue;
        }
        if (strict) {
            throw std::invalid_argument("text not representable: " + std::string(in));
        }
        // Skip one bad unit: a whole double-byte pair when it starts one, else one byte.
        std::size_t skip = 1;
        if (std::string_view(from) == "CP932" && inLeft >= 2 &&
            IsLeadByte(static_cast<unsigned char>(*inPtr))) {
            skip = 2;
        }
        inPtr += skip;
        inLeft -= skip;
        out.append(replacement);
    }
    return out;
}

} // namespace

std::size_t CharLength(std::string_view text, std::size_t pos) {
    if (pos + 1 < text.size() && IsLeadByte(static_cast<unsigned char>(text[pos]))) {
        return 2;
    }
    return 1;
}

std::size_t CharCount(std::string_view text) {
    std::size_t count = 0;
    for (std::size_t pos = 0; pos < text.size(); pos += CharLength(text, pos)) {
        ++count;
    }
    return count;
}

std::string_view CutBytes(std::string_view text, std::size_t maxBytes) {
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t len = CharLength(text, pos);
        if (pos + len > maxBytes) {
            break;
        }
        pos += len;
    }
    return text.substr(0, pos);
}

std::string FromUtf8(std::string_view utf8) {
    thread_local Descriptor descriptor("CP932", "UTF-8");
    return Convert(descriptor, "UTF-8", utf8, true, "");
}

std::string ToUtf8(std::string_view cp932) {
    thread_local Descriptor descriptor("UTF-8", "CP932");
    return Convert(descriptor, "CP932", cp932, false, "\xEF\xBF\xBD");
}

} // namespace dxv::sjis
