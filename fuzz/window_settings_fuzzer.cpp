// ParseWindowSettings on any text: the settings are always in range, and what is written of
// them reads back the same.
#include "fuzz_support.h"
#include "platform/frontend/sdl/window_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dxv;
    const WindowSettings settings = ParseWindowSettings(fuzz::AsText(data, size));
    if (settings.scale < 1 || settings.scale > WindowSettings::kMaxScale) {
        fuzz::Fail("a scale out of range");
    }
    if (!(ParseWindowSettings(FormatWindowSettings(settings)) == settings)) {
        fuzz::Fail("the written settings read back differently");
    }
    return 0;
}
