// The program finds its font ROM beside itself; a test program that draws screens in-process
// sits elsewhere in the build, so it is told where the build wrote the ROM (unless the
// environment already says).
#include <cstdlib>

namespace {
const bool kFontRomNamed = ::setenv("DXV_FONT_ROM", DXV_TEST_FONT_ROM, 0) == 0;
} // namespace
