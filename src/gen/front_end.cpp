/*
 * Upper-cases the ASCII letters of the word, then hands ON or OFF to the machine's keyboard as a
 * true or false switch.
 */
#include "gen/front_end.h"

#include <string>

#include "program/program.h"

namespace dxv {

void SetFep(Program& program, std::string_view onOrOff) {
    std::string word(onOrOff);
    for (char& c : word) {
        if (c >= 'a' && c <= 'z') {
            c = static_cast<char>(c - 'a' + 'A');
        }
    }
    if (word == "ON" || word == "OFF") {
        program.machine.Keys().SetFrontEnd(word == "ON");
    }
}

} // namespace dxv
