#pragma once

#include <system_error>

namespace dxv {

// What ReadDecimal read: where the number ends, and errc() or the reason it gave no value.
struct DecimalResult {
    const char* end;
    std::errc error;
};

// The decimal number at the start of [first, last) in the "C" locale's form, whatever the
// locale: an optional "-", digits with an optional point (one digit at least), and an optional
// exponent ("e" or "E", an optional sign, digits), read to the nearest double as
// std::from_chars reads it. No number there: errc::invalid_argument and `end` is `first`. A
// value too large for a double, or one too small that is not zero, gives
// errc::result_out_of_range and leaves `value` as it was.
DecimalResult ReadDecimal(const char* first, const char* last, double& value);

} // namespace dxv
