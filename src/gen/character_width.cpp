#include "gen/character_width.h"

#include <array>
#include <cstddef>
#include <utility>

#include "platform/sjis.h"

namespace dxv {

using namespace literals;

namespace {

// The pairs in character order, each side one string: the n-th character of one is the
// counterpart of the n-th of the other. 0x5C and 0x7E are the yen sign and the overline, as
// the machine's font shows them.
const std::string& HalfForms() {
    return " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`"
           "abcdefghijklmnopqrstuvwxyz{|}~"
           "｡｢｣､･ｦｧｨｩｪｫｬｭｮｯｰｱｲｳｴｵｶｷｸｹｺｻｼｽｾｿﾀﾁﾂﾃﾄﾅﾆﾇﾈﾉﾊﾋﾌﾍﾎﾏﾐﾑﾒﾓﾔﾕﾖﾗﾘﾙﾚﾛﾜﾝﾞﾟ"_sj;
}

const std::string& FullForms() {
    return "　！”＃＄％＆’（）＊＋，－．／０１２３４５６７８９：；＜＝＞？＠"
           "ＡＢＣＤＥＦＧＨＩＪＫＬＭＮＯＰＱＲＳＴＵＶＷＸＹＺ［￥］＾＿｀"
           "ａｂｃｄｅｆｇｈｉｊｋｌｍｎｏｐｑｒｓｔｕｖｗｘｙｚ｛｜｝￣"
           "。「」、・ヲァィゥェォャュョッーアイウエオカキクケコサシスセソタチツテト"
           "ナニヌネノハヒフヘホマミムメモヤユヨラリルレロワン゛゜"_sj;
}

// The full form of every single byte (empty where there is none).
const std::array<std::string, 256>& FullOfByte() {
    static const std::array<std::string, 256> table = [] {
        std::array<std::string, 256> full;
        const std::string& half = HalfForms();
        const std::string& wide = FullForms();
        for (std::size_t i = 0, j = 0; i < half.size() && j + 1 < wide.size(); ++i, j += 2) {
            full[static_cast<unsigned char>(half[i])] = wide.substr(j, 2);
        }
        return full;
    }();
    return table;
}

} // namespace

std::string ToFullWidth(std::string_view character) {
    if (character.size() == 1) {
        const std::string& full = FullOfByte()[static_cast<unsigned char>(character[0])];
        if (!full.empty()) {
            return full;
        }
    }
    return std::string(character);
}

std::string ToHalfWidth(std::string_view character) {
    if (character.size() == 2) {
        const std::array<std::string, 256>& full = FullOfByte();
        for (std::size_t b = 0; b < full.size(); ++b) {
            if (full[b] == character) {
                return std::string(1, static_cast<char>(b));
            }
        }
    }
    return std::string(character);
}

} // namespace dxv
