/*
 * Loads and saves whole files as raw bytes, reporting failure through the return value, and pairs
 * a path with its folder; an empty file reads as a present, empty string, distinct from failure.
 */
#include "quiz/quiz_io.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace dxv::quiz {

Location LocationOf(const std::string& path) {
    const std::filesystem::path parent = std::filesystem::path(path).parent_path();
    // A bare file name has no parent, so "quiz.dat" gives the folder ".".
    return {parent.empty() ? std::string(".") : parent.string(), path};
}

std::optional<std::string> ReadBytes(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

bool WriteBytes(const std::string& path, const std::string& bytes) {
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // Closing flushes the buffered bytes, so a full disk shows up in the test below, before
        // the rename.
        out.close();
        if (!out) {
            std::remove(temporary.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::remove(temporary.c_str());
        return false;
    }
    return true;
}

} // namespace dxv::quiz
