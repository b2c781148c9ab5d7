#pragma once

namespace dxv {

struct Program;

// One step of the question's countdown, polled by the answer's waiting loop: the first step
// sets 11 seconds, the next takes a sample of the clock's seconds, and later steps count the
// seconds that have passed since the sample (all of them, should the polls have missed one)
// and show what is left from 10 down to 0.
void TimerTick(Program& program);

} // namespace dxv
