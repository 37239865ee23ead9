// Files on Windows: a UTF-8 path (as SDL's are) is opened by its wide name, so a folder with
// any name works; a path that is not UTF-8 (from an older caller) is read in the code page.
// A device (NUL, COM1, CON), a pipe or a folder under a file's name is refused. The command
// line is read wide, so its paths come whole in any script.
#include "platform/files/files.h"

#include <windows.h>

#include <shellapi.h>

#include <fcntl.h>
#include <io.h>

#include <algorithm>

#include "platform/files/replacing_file.h"

namespace files {

namespace {

constexpr const char* kNotRegular = "it is not a regular file (a pipe, a device or a folder)";
constexpr const char* kNotFound = "No such file or directory";

std::wstring Wide(const std::string& text, UINT codePage, DWORD flags) {
    const int n = MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(codePage, flags, text.data(), int(text.size()), wide.data(), n);
    return wide;
}

std::wstring WideName(const std::string& path) {
    const std::wstring wide = Wide(path, CP_UTF8, MB_ERR_INVALID_CHARS);
    return wide.empty() ? Wide(path, CP_ACP, 0) : wide;
}

std::string Utf8(const wchar_t* wide) {
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 1) return {};
    std::string utf8(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide, -1, utf8.data(), n, nullptr, nullptr);
    utf8.pop_back();  // the terminating NUL
    return utf8;
}

// The system's reason, in the player's language; the commonest in the words the other systems use.
std::string LastError() {
    const DWORD code = GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return kNotFound;
    if (code == ERROR_ACCESS_DENIED) return "Permission denied";
    wchar_t* text = nullptr;
    const DWORD n =
        FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string reason = n > 0 && text ? Utf8(text) : std::string();
    if (text) LocalFree(text);
    while (!reason.empty() &&
           (reason.back() == '\n' || reason.back() == '\r' || reason.back() == ' ' || reason.back() == '.'))
        reason.pop_back();
    return reason.empty() ? "Windows error " + std::to_string(code) : reason;
}

bool IsNameChar(wchar_t c) { return c != L'\\' && c != L'/'; }

// Windows takes these names for its devices in any folder, in any case, with any extension
// and with blanks after them: "NUL", "nul.zxr", "C:\games\COM1.txt", "con .x". The device
// namespace (\\.\) holds nothing else.
bool IsDeviceName(const std::wstring& path) {
    if (path.size() >= 4 && !IsNameChar(path[0]) && !IsNameChar(path[1]) && path[2] == L'.' && !IsNameChar(path[3]))
        return true;
    size_t start = path.size();
    while (start > 0 && IsNameChar(path[start - 1])) --start;
    if (start == 0 && path.size() >= 2 && path[1] == L':') start = 2;  // "C:NUL"
    std::wstring name = path.substr(start, path.find_first_of(L".:", start) - start);
    while (!name.empty() && name.back() == L' ') name.pop_back();
    for (wchar_t& c : name) c = c >= L'a' && c <= L'z' ? wchar_t(c - L'a' + L'A') : c;
    if (name == L"CON" || name == L"PRN" || name == L"AUX" || name == L"NUL" || name == L"CONIN$" || name == L"CONOUT$")
        return true;
    const bool port = name.size() == 4 && (name.rfind(L"COM", 0) == 0 || name.rfind(L"LPT", 0) == 0);
    const wchar_t n = port ? name[3] : L'\0';
    return port && ((n >= L'0' && n <= L'9') || n == L'\u00B9' || n == L'\u00B2' || n == L'\u00B3');
}

// A regular file's attributes, or why it is not one (or cannot be looked at).
bool RegularOrMissing(const std::wstring& wide, DWORD& attributes, std::string& why) {
    attributes = INVALID_FILE_ATTRIBUTES;
    if (wide.empty()) {
        why = kNotFound;
        return false;
    }
    if (IsDeviceName(wide)) {
        why = kNotRegular;
        return false;
    }
    attributes = GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        why = kNotRegular;
        return false;
    }
    return true;
}

// A handle on an existing regular file; INVALID_HANDLE_VALUE and why otherwise.
HANDLE OpenRegular(const std::wstring& wide, DWORD access, std::string& why) {
    DWORD attributes = 0;
    if (!RegularOrMissing(wide, attributes, why)) return INVALID_HANDLE_VALUE;
    const DWORD share = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    HANDLE file = CreateFileW(wide.c_str(), access, share, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        why = LastError();
        return file;
    }
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        why = kNotRegular;
        return INVALID_HANDLE_VALUE;
    }
    return file;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    DWORD attributes = 0;
    std::string why;
    return RegularOrMissing(WideName(path), attributes, why) && attributes != INVALID_FILE_ATTRIBUTES;
}

std::FILE* OpenRegularFile(const std::string& path, std::string& why) {
    HANDLE handle = OpenRegular(WideName(path), GENERIC_READ, why);
    if (handle == INVALID_HANDLE_VALUE) return nullptr;
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        why = "cannot open it";
        return nullptr;
    }
    std::FILE* file = _fdopen(fd, "rb");
    if (!file) {
        _close(fd);
        why = "cannot open it";
    }
    return file;
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    HANDLE file = OpenRegular(WideName(path), GENERIC_READ, error);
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

bool ReplacingFile::Open(const std::string& path, std::string& why) {
    Abandon();
    const std::wstring target = WideName(path);
    DWORD attributes = 0;
    if (!RegularOrMissing(target, attributes, why)) return false;
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        // A file we may not write is not replaced either; opening it changes nothing in it.
        HANDLE existing = OpenRegular(target, GENERIC_WRITE, why);
        if (existing == INVALID_HANDLE_VALUE) return false;
        CloseHandle(existing);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryName(path);
        const std::wstring wide = WideName(temporary);
        HANDLE file = CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_FILE_EXISTS) continue;
        if (file == INVALID_HANDLE_VALUE) {
            why = LastError();
            return false;
        }
        target_ = path;
        temporary_ = temporary;
        handle_ = reinterpret_cast<intptr_t>(file);
        AbandonAtExit(this);
        return true;
    }
    why = "Windows error " + std::to_string(ERROR_FILE_EXISTS);
    return false;
}

bool ReplacingFile::Commit(const std::string& bytes, std::string& why) {
    if (handle_ == -1) {
        why = "it is not open";
        return false;
    }
    HANDLE file = reinterpret_cast<HANDLE>(handle_);
    handle_ = -1;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        DWORD n = 0;
        const DWORD chunk = DWORD(std::min<size_t>(bytes.size() - done, 1u << 20));
        ok = WriteFile(file, bytes.data() + done, chunk, &n, nullptr) && n > 0;
        done += n;
    }
    // On the disk before the name moves: a crash then leaves the old file or the new one, whole.
    ok = ok && FlushFileBuffers(file);
    if (!ok) why = LastError();
    CloseHandle(file);
    if (ok && !MoveFileExW(WideName(temporary_).c_str(), WideName(target_).c_str(),
                           MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        why = LastError();
        ok = false;
    }
    if (!ok) {
        Abandon();
        return false;
    }
    temporary_.clear();
    ForgetAtExit(this);
    return true;
}

void ReplacingFile::Abandon() {
    if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
    handle_ = -1;
    if (!temporary_.empty()) DeleteFileW(WideName(temporary_).c_str());
    temporary_.clear();
    ForgetAtExit(this);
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
