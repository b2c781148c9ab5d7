// ParseTune on any text. The input is two tunes on two lines: the first sets the player's
// state as an earlier tune would, the second is checked. A refused tune raises error 5 and
// leaves the state as it was; a played one gives notes that sound no longer than they last.
#include "fuzz_support.h"
#include "platform/error.h"
#include "platform/sound/sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace dxv;
    const auto tunes = fuzz::SplitInput(fuzz::AsText(data, size), '\n', 2);
    TuneState state;
    try {
        ParseTune(tunes[0], state);
    } catch (const BasicError&) {
    }
    const TuneState before = state;
    try {
        for (const NoteEvent& note : ParseTune(tunes[1], state)) {
            if (note.length < 0 || note.sounding < 0 || note.sounding > note.length ||
                note.frequency < 0) {
                fuzz::Fail("a note with a negative or overlong duration");
            }
        }
    } catch (const BasicError& error) {
        if (error.code() != err::kIllegalFunctionCall) {
            fuzz::Fail("a tune refused with an error other than 5");
        }
        if (!(state == before)) {
            fuzz::Fail("a refused tune changed the player's state");
        }
    }
    return 0;
}
