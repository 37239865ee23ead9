// Files on POSIX systems (and the web page's file system): a path is checked, opened without
// waiting and checked again, so nothing that appears under the name meanwhile can block us.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace files {

namespace {

constexpr const char* kNotRegular = "it is not a regular file (a pipe, a device or a folder)";

// A descriptor, blocking again once known to be a regular file; -1 and why otherwise.
int OpenRegular(const std::string& path, bool write, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = kNotRegular;
        return -1;
    }
    // Not blocking on the open: a FIFO with no writer would otherwise hang right here.
    const int fd =
        ::open(path.c_str(), (write ? O_WRONLY | O_CREAT : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        why = std::strerror(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        why = kNotRegular;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (write && ::ftruncate(fd, 0) != 0) {
        why = std::strerror(errno);
        ::close(fd);
        return -1;
    }
    return fd;
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenRegularFile(const std::string& path, bool write, std::string& why) {
    const int fd = OpenRegular(path, write, why);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, write ? "wb" : "rb");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    const int fd = OpenRegular(path, false, error);
    if (fd < 0) return false;
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (size_t(st.st_size) > maxBytes) {
        error = "the file is too large (" + std::to_string(st.st_size) + " bytes)";
    } else {
        out.resize(size_t(st.st_size));
        size_t got = 0;
        while (got < out.size()) {
            const ssize_t n = ::read(fd, out.data() + got, out.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            got += size_t(n);
        }
        out.resize(got);
        ok = true;
    }
    ::close(fd);
    return ok;
}

std::vector<std::string> CommandLineWords(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace files
