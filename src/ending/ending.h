#pragma once

namespace dxv {

struct Program;

// The all-clear ending: a wire-frame globe whose cells fill with random colours among random
// stars, a blue panel growing in its middle with "ＡＬＬ　ＣＬＥＡＲ！！！", the
// congratulations and the credit line; returns after 7 seconds or a key (which stays).
void ShowEnding(Program& program);

} // namespace dxv
