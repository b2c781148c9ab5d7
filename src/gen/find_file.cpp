/*
 * Steps through a directory search one name per call: state 0 stores a fresh set of matches in the
 * caller's buffer, and later calls walk that stored set until it runs out.
 */
#include "gen/find_file.h"

#include "program/program.h"

namespace dxv {

std::string FindFile(Program& program, std::string_view pattern, int& foundAttribute,
                     FindBuffer& buffer, int& findState) {
    if (findState == 0) {
        buffer.matches = program.machine.Paths().Find(pattern);
        buffer.next = 0;
    }
    if (buffer.next >= buffer.matches.size()) {
        findState = 0;
        foundAttribute = 0;
        return {};
    }
    const FoundEntry& entry = buffer.matches[buffer.next++];
    buffer.attribute = entry.directory ? attribute::kDirectory : attribute::kArchive;
    buffer.name = entry.name;
    ++findState;
    foundAttribute = buffer.attribute;
    return buffer.name;
}

} // namespace dxv
