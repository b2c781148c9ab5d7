/*
 * Ends the run by throwing, so callers' destructors run before the catch.
 */
#include "program/program_end.h"

#include "platform/error.h"

namespace dxv {

void EndProgram(int status) {
    throw ProgramEnd{status};
}

} // namespace dxv
