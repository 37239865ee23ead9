// A Windows program with a window has no console of its own. Output to a file or a pipe
// goes there; started from a console (cmd, PowerShell), the answer goes to that console;
// started by a double-click (or a shortcut), it shows in a message box, laid out for the
// box's proportional font.
#include "app/command_reply.h"

#include <windows.h>

#include <string>

#include "app/command_line.h"

namespace {

std::wstring Wide(const std::string& utf8) {
    if (utf8.empty()) return {};
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(CP_UTF8, 0, utf8.data(), int(utf8.size()), wide.data(), n);
    return wide;
}

bool Usable(HANDLE h) { return h != nullptr && h != INVALID_HANDLE_VALUE && GetFileType(h) != FILE_TYPE_UNKNOWN; }

void Write(HANDLE h, const std::string& text) {
    DWORD written = 0;
    if (GetFileType(h) == FILE_TYPE_CHAR) {
        const std::wstring wide = Wide(text);
        if (WriteConsoleW(h, wide.data(), DWORD(wide.size()), &written, nullptr)) return;
    }
    WriteFile(h, text.data(), DWORD(text.size()), &written, nullptr);
}

}  // namespace

int ReplyToCommandLine(int status, const std::string& out, const std::string& err) {
    HANDLE hOut = GetStdHandle(STD_OUTPUT_HANDLE), hErr = GetStdHandle(STD_ERROR_HANDLE);
    if (!Usable(hOut) && !Usable(hErr) && AttachConsole(ATTACH_PARENT_PROCESS)) {
        hOut = CreateFileW(L"CONOUT$", GENERIC_WRITE, FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
        hErr = hOut;
    }
    if (Usable(hOut) || Usable(hErr)) {
        if (!out.empty() && Usable(hOut)) Write(hOut, out);
        if (!err.empty() && Usable(hErr)) Write(hErr, err);
        return status;
    }
    const std::wstring text = Wide(app::ForBox(out + err));
    MessageBoxW(nullptr, text.c_str(), L"ZANDORAX", status == 0 ? MB_ICONINFORMATION : MB_ICONWARNING);
    return status;
}
