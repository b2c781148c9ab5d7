#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace dxv::test {

std::string ReadFile(const std::filesystem::path& path);
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

// Reading and writing whole files in tests.

// Every regular file below `folder`, by path relative to it, with its bytes.
std::map<std::string, std::string> ReadTree(const std::filesystem::path& folder);

} // namespace dxv::test
