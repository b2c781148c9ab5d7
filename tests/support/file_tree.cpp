/*
 * Reads and writes whole files in binary mode, so bytes pass unchanged, and gathers a folder's
 * files into one map that can be compared as a value. ReadTree gets its contents through ReadFile,
 * so one unreadable file makes the whole call throw.
 */
#include "file_tree.h"

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace dxv::test {

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        throw std::runtime_error("cannot read " + path.string());
    }
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::map<std::string, std::string> ReadTree(const std::filesystem::path& folder) {
    std::map<std::string, std::string> tree;
    // A folder that does not exist gives the same empty map as one without files.
    if (!std::filesystem::exists(folder)) {
        return tree;
    }
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            // The generic form joins names with forward slashes, as in "sub/a.txt".
            tree[std::filesystem::relative(entry.path(), folder).generic_string()] =
                ReadFile(entry.path());
        }
    }
    return tree;
}

} // namespace dxv::test
