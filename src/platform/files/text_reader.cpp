#include "platform/files/text_reader.h"

#include <algorithm>

#include "platform/error.h"

namespace dxv {

namespace {

constexpr char kEndOfText = '\x1A';

bool IsLineEnd(char c) {
    return c == '\r' || c == '\n';
}

} // namespace

TextReader::TextReader(std::string content)
    : content_(std::move(content)), textEnd_(std::min(content_.find(kEndOfText), content_.size())) {
}

// Past the line end at `at` (CR LF, LF or a lone CR), or `at` itself at the end of the text.
std::size_t TextReader::SkipLineEnd(std::size_t at) const {
    if (at >= textEnd_) {
        return at;
    }
    if (content_[at] == '\r' && at + 1 < textEnd_ && content_[at + 1] == '\n') {
        return at + 2;
    }
    return at + 1;
}

std::string TextReader::ReadLine() {
    if (AtEnd()) {
        throw BasicError(err::kInputPastEnd);
    }
    std::size_t end = pos_;
    while (end < textEnd_ && !IsLineEnd(content_[end])) {
        ++end;
    }
    std::string line = content_.substr(pos_, end - pos_);
    pos_ = SkipLineEnd(end);
    return line;
}

std::string TextReader::ReadItem() {
    if (AtEnd()) {
        throw BasicError(err::kInputPastEnd);
    }
    const std::string& text = content_;
    std::size_t at = pos_;
    while (at < textEnd_ && text[at] == ' ') {
        ++at;
    }
    auto endsItem = [&](std::size_t i) { return text[i] == ',' || IsLineEnd(text[i]); };
    std::string item;
    if (at < textEnd_ && text[at] == '"') {
        // A quoted item may hold commas; what follows its closing quote up to the comma or
        // the line end is dropped.
        const std::size_t open = ++at;
        while (at < textEnd_ && text[at] != '"' && !IsLineEnd(text[at])) {
            ++at;
        }
        item = text.substr(open, at - open);
        while (at < textEnd_ && !endsItem(at)) {
            ++at;
        }
    } else {
        const std::size_t start = at;
        while (at < textEnd_ && !endsItem(at)) {
            ++at;
        }
        item = text.substr(start, at - start);
    }
    pos_ = at < textEnd_ && text[at] == ',' ? at + 1 : SkipLineEnd(at);
    return item;
}

} // namespace dxv
