/*
 * Finds the extent of a decimal number by hand, then lets a stream convert exactly that stretch.
 * The scan settles where the number ends and whether it has a nonzero digit, so a zero from the
 * stream can be told apart from a value too small to hold. `value` is written only on success.
 */
#include "platform/text/decimal_number.h"

#include <cmath>
#include <limits>
#include <locale>
#include <sstream>
#include <string>

namespace dxv {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

const char* SkipDigits(const char* at, const char* last) {
    while (at != last && IsDigit(*at)) {
        ++at;
    }
    return at;
}

} // namespace

DecimalResult ReadDecimal(const char* first, const char* last, double& value) {
    const char* at = first;
    if (at != last && *at == '-') {
        ++at;
    }
    const char* const mantissa = at;
    at = SkipDigits(at, last);
    bool anyDigit = at != mantissa;
    if (at != last && *at == '.') {
        const char* const fraction = at + 1;
        const char* const fractionEnd = SkipDigits(fraction, last);
        // A point belongs to the number only with a digit on either side: "5." is taken whole, "."
        // alone is refused.
        if (anyDigit || fractionEnd != fraction) {
            anyDigit = true;
            at = fractionEnd;
        }
    }
    if (!anyDigit) {
        return {first, std::errc::invalid_argument};
    }
    bool nonZero = false;
    for (const char* c = mantissa; c != at; ++c) {
        nonZero = nonZero || (*c >= '1' && *c <= '9');
    }
    if (at != last && (*at == 'e' || *at == 'E')) {
        const char* exponent = at + 1;
        if (exponent != last && (*exponent == '+' || *exponent == '-')) {
            ++exponent;
        }
        const char* const exponentEnd = SkipDigits(exponent, last);
        // Without exponent digits `at` stays put, so "5e+" ends right after the 5.
        if (exponentEnd != exponent) {
            at = exponentEnd;
        }
    }
    // A true zero returns here whatever its exponent, keeping its sign; past this point a zero
    // result means underflow.
    if (!nonZero) {
        value = *first == '-' ? -0.0 : 0.0;
        return {at, std::errc()};
    }
    // The stream reads the well-formed text whole, in the classic locale's form.
    std::istringstream in(std::string(first, at));
    // A new stream takes the global locale, which might expect another decimal point.
    in.imbue(std::locale::classic());
    double read = 0;
    in >> read;
    // A value beyond the range reads as infinity or (flagged) as the largest double; one below
    // it as zero. Subnormal values are kept.
    const bool overflow = !std::isfinite(read) ||
                          (in.fail() && std::fabs(read) == std::numeric_limits<double>::max());
    if (overflow || read == 0) {
        return {at, std::errc::result_out_of_range};
    }
    value = read;
    return {at, std::errc()};
}

} // namespace dxv
