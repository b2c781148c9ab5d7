/*
 * Cuts a fuzzer's input into parts, keeps files for it in a throwaway folder that lasts as long as
 * its object, and aborts the process when a harness finds a broken rule.
 */
#include "fuzz_support.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <system_error>

namespace dxv::fuzz {

// The views point into the input, so its bytes must outlive them. With count 3, "a,b,c,d" cut at
// "," gives "a", "b" and "c,d"; "a" gives "a" and two empty parts.
std::vector<std::string_view> SplitInput(std::string_view input, std::string_view separator,
                                         std::size_t count) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < count) {
        const std::size_t at = input.find(separator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + separator.size());
    }
    parts.push_back(input);
    parts.resize(count);
    return parts;
}

MemoryFolder::MemoryFolder() {
    std::error_code error;
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", error)
                                           ? std::filesystem::path("/dev/shm")
                                           : std::filesystem::temp_directory_path();
    std::string pattern = (base / "dxv-fuzz-XXXXXX").string();
    // mkdtemp fills in the X's in place, so the string must be writable and afterwards holds the
    // real path.
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("cannot make a folder for the input");
    }
    path_ = pattern;
}

MemoryFolder::~MemoryFolder() {
    // Takes the error as a code, since an exception leaving the destructor would end the process.
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::string MemoryFolder::operator/(std::string_view name) const {
    return (path_ / name).string();
}

void MemoryFolder::Write(std::string_view name, std::string_view bytes) const {
    const std::filesystem::path file = path_ / name;
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string MemoryFolder::Read(std::string_view name) const {
    // A file that cannot be opened reads as an empty string.
    std::ifstream in(path_ / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Fail(std::string_view what) {
    std::fprintf(stderr, "broken promise: %.*s\n", static_cast<int>(what.size()), what.data());
    std::abort();
}

} // namespace dxv::fuzz
