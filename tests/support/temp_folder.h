/*
 * Gives a test a private directory that lives as long as its object, with helpers to fill and
 * inspect it. The helpers turn names into paths through operator/, so callers pass names relative
 * to the folder.
 */
#pragma once

#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace dxv::test {

// A fresh folder under the system's temporary folder, removed with all it holds.
class TempFolder {
public:
    TempFolder() {
        // mkdtemp replaces the six X characters in place, so it needs a writable buffer, and path_
        // is taken only afterwards.
        std::string pattern = (std::filesystem::temp_directory_path() / "dxv-test-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) {
            throw std::runtime_error("cannot make a temporary folder");
        }
        path_ = pattern;
    }
    ~TempFolder() {
        // The overload with an error code reports a failed removal there instead of throwing,
        // which in a destructor would end the test program.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would remove the same folder a second time, perhaps while the other object still uses
    // it.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& Path() const { return path_; }
    std::string operator/(std::string_view name) const { return path_ + "/" + std::string(name); }

    // Writes a file (making its folders), `mode` its permission bits.
    void Write(std::string_view name, std::string_view bytes, mode_t mode = 0644) const {
        const std::filesystem::path file = *this / name;
        std::filesystem::create_directories(file.parent_path());
        // The temporary stream closes at the end of this statement, so the bytes are written out
        // before the mode is changed.
        std::ofstream(file, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        ::chmod(file.c_str(), mode);
    }
    void MakeFolder(std::string_view name) const {
        std::filesystem::create_directories(*this / name);
    }
    std::string Read(std::string_view name) const {
        std::ifstream in(*this / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    bool Has(std::string_view name) const { return std::filesystem::exists(*this / name); }
    // The names in a folder (hidden ones too), sorted.
    std::vector<std::string> Names(std::string_view folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(*this / folder)) {
            names.push_back(entry.path().filename().string());
        }
        // Directory iteration has no defined order; sorting lets tests compare against a fixed
        // list.
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::string path_;
};

} // namespace dxv::test
