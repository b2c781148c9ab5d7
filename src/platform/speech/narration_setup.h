#pragma once

#include "platform/speech/narrator.h"

namespace dxv {

class Frontend;
class Machine;

// Sets the machine's narrator up as the environment asks: DXV_TRANSCRIPT=FILE writes each
// utterance as a line ("-": standard output, or standard error where the frontend draws on
// standard output); DXV_SPEECH=1 switches the voice on where the frontend may speak.
// `startVoice` makes the voice (empty in a build without speech). What cannot be had is said
// once on standard error, and the game starts as before.
void SetUpNarration(Machine& machine, const Frontend& frontend, Narrator::VoiceStarter startVoice);

} // namespace dxv
