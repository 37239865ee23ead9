// Data files read without trusting what stands under their names.
#include "platform/sdl/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace sdl {

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    // Not blocking on the open: a FIFO with no writer would otherwise hang right here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = false;
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "not a regular file";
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

}  // namespace sdl
