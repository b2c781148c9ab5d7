#pragma once

namespace dxv::jisx0213 {

// Where a Unicode character sits in JIS X 0213: plane 1 or 2, row and cell (1-94 each).
struct Code {
    int plane = 0;
    int row = 0;
    int cell = 0;
};

// The JIS X 0213 code of `ch` through glibc's iconv; plane 0 when it has none there.
Code ToJisx0213(char32_t ch);

} // namespace dxv::jisx0213
