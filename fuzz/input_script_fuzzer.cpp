// The headless runner's input: an input script, then (after a NUL byte) the values of its
// settings one a line, in the order DXV_CLOCK, DXV_MOUSE, DXV_FM, DXV_INPUT, DXV_SCREEN,
// DXV_LOG. The script parser promises std::runtime_error for anything malformed; the settings
// reader reports a bad value in its result.
#include <stdlib.h>

#include <stdexcept>
#include <string>

#include "fuzz_support.h"
#include "platform/frontend/headless/headless_frontend.h"
#include "platform/frontend/script/input_script.h"

namespace {

constexpr const char* kSettings[] = {"DXV_CLOCK", "DXV_MOUSE",  "DXV_FM",
                                     "DXV_INPUT", "DXV_SCREEN", "DXV_LOG"};

void CheckScript(std::string_view script) {
    try {
        for (const dxv::ScriptLine& line : dxv::ParseInputScript(script)) {
            if (line.seconds < 0) {
                dxv::fuzz::Fail("a script line that waits a negative time");
            }
        }
    } catch (const std::runtime_error&) {
    }
}

void CheckSettings(std::string_view values) {
    const auto lines = dxv::fuzz::SplitInput(values, '\n', std::size(kSettings) + 1);
    for (std::size_t i = 0; i < std::size(kSettings); ++i) {
        const std::string value(lines[i]);
        ::setenv(kSettings[i], value.c_str(), 1);
    }
    dxv::HeadlessOptions options;
    std::string error;
    if (!dxv::HeadlessOptionsFromEnvironment(options, error) && error.empty()) {
        dxv::fuzz::Fail("a refused setting without a message");
    }
    for (const char* name : kSettings) {
        ::unsetenv(name);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto parts = dxv::fuzz::SplitInput(dxv::fuzz::AsText(data, size), '\0', 2);
    CheckScript(parts[0]);
    CheckSettings(parts[1]);
    return 0;
}
