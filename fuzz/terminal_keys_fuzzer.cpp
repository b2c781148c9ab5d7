// KeyDecoder on any bytes a terminal may send, cut into reads anywhere: the first byte of the
// input chooses the cuts, the rest is what the terminal sent. However the bytes are cut, the
// same keys come out as when they arrive in one read.
#include <vector>

#include "fuzz_support.h"
#include "platform/frontend/tty/key_decoder.h"

namespace {

using dxv::TerminalInput;

bool Same(const TerminalInput& a, const TerminalInput& b) {
    const dxv::TerminalMouse& m = a.mouse;
    const dxv::TerminalMouse& n = b.mouse;
    return a.kind == b.kind && a.key == b.key &&
           (a.kind != TerminalInput::Kind::Mouse ||
            (m.column == n.column && m.row == n.row && m.button == n.button && m.press == n.press &&
             m.release == n.release && m.motion == n.motion));
}

bool Same(const std::vector<TerminalInput>& a, const std::vector<TerminalInput>& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (!Same(a[i], b[i])) {
            return false;
        }
    }
    return true;
}

void Append(std::vector<TerminalInput>& to, std::vector<TerminalInput> more) {
    to.insert(to.end(), more.begin(), more.end());
}

// The bytes fed in reads of 1 to 8 bytes, their lengths drawn from `seed`, then flushed.
std::vector<TerminalInput> DecodeCut(std::string_view bytes, unsigned seed) {
    dxv::KeyDecoder decoder;
    std::vector<TerminalInput> keys;
    unsigned state = seed * 2654435761u + 1;
    while (!bytes.empty()) {
        state = state * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(bytes.size(), 1 + (state >> 16) % 8);
        Append(keys, decoder.Feed(bytes.substr(0, piece)));
        bytes.remove_prefix(piece);
    }
    Append(keys, decoder.Flush());
    if (decoder.Pending()) {
        dxv::fuzz::Fail("bytes still pending after a flush");
    }
    return keys;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const std::string_view bytes = dxv::fuzz::AsText(data + 1, size - 1);
    dxv::KeyDecoder whole;
    std::vector<TerminalInput> keys = whole.Feed(bytes);
    Append(keys, whole.Flush());
    if (!Same(keys, DecodeCut(bytes, data[0]))) {
        dxv::fuzz::Fail("the keys depend on where the input was cut");
    }
    return 0;
}
