// Files on Windows: a UTF-8 path (as SDL's are) is opened by its wide name, so a folder with
// any name works; a path that is not UTF-8 (from an older caller) by its narrow one.
// A device (NUL, COM1, CON), a pipe or a folder under a file's name is refused. The command
// line is read wide, so its paths come whole in any script.
#include "platform/files/files.h"

#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

namespace files {

namespace {

constexpr const char* kNotRegular = "it is not a regular file (a pipe, a device or a folder)";

std::wstring Wide(const std::string& utf8) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

std::string LastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return "No such file or directory";
    if (code == ERROR_ACCESS_DENIED) return "Permission denied";
    return "Windows error " + std::to_string(code);
}

DWORD Attributes(const std::string& path, const std::wstring& wide) {
    return wide.empty() ? GetFileAttributesA(path.c_str()) : GetFileAttributesW(wide.c_str());
}

// A handle on a regular file, emptied when writing; INVALID_HANDLE_VALUE and why otherwise.
HANDLE OpenRegular(const std::string& path, bool write, std::string& why) {
    if (path.empty()) {
        why = "No such file or directory";
        return INVALID_HANDLE_VALUE;
    }
    const std::wstring wide = Wide(path);
    const DWORD attributes = Attributes(path, wide);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        why = kNotRegular;
        return INVALID_HANDLE_VALUE;
    }
    const DWORD access = write ? GENERIC_WRITE : GENERIC_READ;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE;
    const DWORD how = write ? OPEN_ALWAYS : OPEN_EXISTING;
    HANDLE file = wide.empty() ? CreateFileA(path.c_str(), access, share, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr)
                               : CreateFileW(wide.c_str(), access, share, nullptr, how, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = LastError();
        return file;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        why = kNotRegular;
        return INVALID_HANDLE_VALUE;
    }
    if (write && !SetEndOfFile(file)) {
        why = LastError();
        CloseHandle(file);
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    const DWORD attributes = Attributes(path, Wide(path));
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& why) {
    HANDLE handle = OpenRegular(path, write, why);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), (write ? _O_WRONLY : _O_RDONLY) | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        why = "cannot open it";
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, write ? "wb" : "rb");
    if (!file) {
        _close(fd);
        why = "cannot open it";
    }
    return file;
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    HANDLE file = OpenRegular(path, false, error);
    if (file == INVALID_HANDLE_VALUE) return false;
    bool ok = false;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file, &size)) {
        error = LastError();
    } else if (uint64_t(size.QuadPart) > maxBytes) {
        error = "the file is too large (" + std::to_string(size.QuadPart) + " bytes)";
    } else {
        out.resize(size_t(size.QuadPart));
        size_t got = 0;
        while (got < out.size()) {
            DWORD n = 0;
            if (!ReadFile(file, out.data() + got, DWORD(out.size() - got), &n, nullptr) || n == 0) break;
            got += n;
        }
        out.resize(got);
        ok = true;
    }
    CloseHandle(file);
    return ok;
}

std::vector<std::string> CommandLineWords(int argc, char** argv) {
    int n = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &n);
    if (!wide) return {argv, argv + argc};
    std::vector<std::string> words;
    for (int i = 0; i < n; ++i) words.push_back(Utf8(wide[i]));
    LocalFree(wide);
    return words;
}

}  // namespace files
