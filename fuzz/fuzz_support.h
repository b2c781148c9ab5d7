#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

// What the harnesses share.
namespace dxv::fuzz {

// The input as text.
inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The input cut at each `separator` into at most `count` parts; the last holds the rest.
std::vector<std::string_view> SplitInput(std::string_view input, std::string_view separator,
                                         std::size_t count);
inline std::vector<std::string_view> SplitInput(std::string_view input, char separator,
                                                std::size_t count) {
    return SplitInput(input, std::string_view(&separator, 1), count);
}

// A fresh folder in memory (/dev/shm when there is one), removed with all it holds; one per
// input, so nothing carries over from one input to the next.
class MemoryFolder {
public:
    MemoryFolder();
    ~MemoryFolder();
    MemoryFolder(const MemoryFolder&) = delete;
    MemoryFolder& operator=(const MemoryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string operator/(std::string_view name) const;
    void Write(std::string_view name, std::string_view bytes) const;
    std::string Read(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Stops the fuzzer with a report on a broken promise of the reader under test.
[[noreturn]] void Fail(std::string_view what);

} // namespace dxv::fuzz
