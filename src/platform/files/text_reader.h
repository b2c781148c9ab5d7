#pragma once

#include <string>
#include <string_view>

namespace dxv {

// Reads a text held whole in memory the way the old runtime read a file opened for input:
// lines end at CR LF, LF or a lone CR, and a 0x1A byte ends the text.
class TextReader {
public:
    TextReader() = default;
    explicit TextReader(std::string content);

    // The line up to its end; 62 past the end of the text.
    std::string ReadLine();
    // One comma-separated item: leading blanks dropped, it ends at a comma or the line end;
    // an item that starts with a double quote runs to the closing quote. 62 past the end.
    std::string ReadItem();
    bool AtEnd() const { return pos_ >= textEnd_; }
    // Every byte, the end-of-text byte and what follows it included.
    const std::string& Content() const { return content_; }

private:
    std::size_t SkipLineEnd(std::size_t at) const;

    std::string content_;
    std::size_t textEnd_ = 0;
    std::size_t pos_ = 0;
};

} // namespace dxv
