#pragma once
// Reading a file of the page's data, which the page puts in the program's file system.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace web {

inline bool ReadPageFile(const std::string& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

}  // namespace web
