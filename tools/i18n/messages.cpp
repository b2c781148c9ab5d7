#include "i18n/messages.h"

#include <clocale>
#include <filesystem>
#include <libintl.h>
#include <system_error>
#include <vector>

namespace dxv::i18n {

namespace {

constexpr const char* kDomain = "dxv";

// Where the catalogues stand, seen from the running program: beside it in a build folder,
// share/locale above bin/ (the tools) or above lib/dxv/ (the programs dxv-play runs).
std::filesystem::path CatalogueFolder() {
    std::error_code error;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) {
        return {};
    }
    const std::filesystem::path here = program.parent_path();
    for (const std::filesystem::path& candidate :
         {here / "locale", here / "../share/locale", here / "../../share/locale"}) {
        if (std::filesystem::is_directory(candidate, error)) {
            return candidate.lexically_normal();
        }
    }
    return {};
}

} // namespace

void StartMessages() {
    // Only the messages follow the user's locale: numbers and character handling stay as the
    // tools have always read and written them.
    std::setlocale(LC_MESSAGES, "");
    const std::filesystem::path folder = CatalogueFolder();
    if (!folder.empty()) {
        bindtextdomain(kDomain, folder.c_str());
    }
    bind_textdomain_codeset(kDomain, "UTF-8");
    textdomain(kDomain);
}

const char* Tr(const char* english) {
    return dgettext(kDomain, english);
}

const char* TrCount(const char* one, const char* many, unsigned long count) {
    return dngettext(kDomain, one, many, count);
}

std::string TrJoined(std::span<const std::string_view> english) {
    std::string list;
    for (const std::string_view item : english) {
        // The separator is a message too: a Japanese list is parted with "、".
        list += list.empty() ? "" : Tr("; ");
        list += Tr(std::string(item).c_str());
    }
    return list;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> arguments) {
    const std::vector<std::string_view> values(arguments);
    std::string text;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            text += '%';
            ++i;
        } else if (pattern[i] == '%' && next >= '1' && next <= '9' &&
                   static_cast<std::size_t>(next - '1') < values.size()) {
            text += values[static_cast<std::size_t>(next - '1')];
            ++i;
        } else {
            text += pattern[i];
        }
    }
    return text;
}

} // namespace dxv::i18n
