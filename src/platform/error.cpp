/*
 * Builds the exception's message from its code: 53 gives "run-time error 53".
 */
#include "platform/error.h"

#include <string>

namespace dxv {

BasicError::BasicError(int code)
    : std::runtime_error("run-time error " + std::to_string(code)), code_(code) {}

} // namespace dxv
