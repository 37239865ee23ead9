// Data files on Windows: paths are UTF-8 (as SDL's are) and opened by their wide names, so
// a folder with any name works; a device or a pipe under a file's name is refused.
#include "platform/sdl/data_file.h"

#include <windows.h>

namespace sdl {

namespace {

// Measures the wide length first, then converts. Invalid UTF-8 and an empty path both come back
// empty, which callers take as failure.
std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

// The commonest codes get short wording; any other is reported by its number.
std::string LastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "No such file or directory";
    if (code == ERROR_ACCESS_DENIED) return "Permission denied";
    return "Windows error " + std::to_string(code);
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) return false;
    // Attributes cannot tell a pipe from a file, so ReadDataFile checks the handle's type again
    // after opening.
    const DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    const std::wstring wide = Wide(path);
    if (wide.empty()) {
        error = "the path is not UTF-8";
        return false;
    }
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = LastError();
        return false;
    }
    bool ok = false;
    LARGE_INTEGER size{};
    // Only a disk file passes; a pipe or a character device, which could block the read, is
    // refused before anything is read.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        error = "not a regular file";
    } else if (!GetFileSizeEx(file, &size)) {
        error = LastError();
    } else if (uint64_t(size.QuadPart) > maxBytes) {
        error = "the file is too large (" + std::to_string(size.QuadPart) + " bytes)";
    } else {
        out.resize(size_t(size.QuadPart));
        size_t got = 0;
        while (got < out.size()) {
            DWORD n = 0;
            // A zero-byte read means the file ended early, for example if it shrank since it was
            // measured.
            if (!ReadFile(file, out.data() + got, DWORD(out.size() - got), &n, nullptr) || n == 0) break;
            got += n;
        }
        // The data keeps only what was read, and the call still succeeds.
        out.resize(got);
        ok = true;
    }
    CloseHandle(file);
    return ok;
}

}  // namespace sdl
