// Files on POSIX systems (and the web page's file system): a path is checked, opened without
// waiting and checked again, so nothing that appears under the name meanwhile can block us.
#include "platform/files/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/files/replacing_file.h"

namespace files {

namespace {

constexpr const char* kNotRegular = "it is not a regular file (a pipe, a device or a folder)";

// A descriptor for reading, blocking again once known to be a regular file; -1 and why otherwise.
int OpenRegular(const std::string& path, std::string& why) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        why = kNotRegular;
        return -1;
    }
    // Not blocking on the open: a FIFO with no writer would otherwise hang right here.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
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
    return fd;
}

// The system's reason for the last failure, taken before anything else can change it.
bool Failed(std::string& why) {
    why = std::strerror(errno);
    return false;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool IsRegularFile(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::FILE* OpenRegularFile(const std::string& path, std::string& why) {
    const int fd = OpenRegular(path, why);
    if (fd < 0) return nullptr;
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        why = std::strerror(errno);
        ::close(fd);
    }
    return file;
}

bool ReadDataFile(const std::string& path, size_t maxBytes, std::vector<uint8_t>& out, std::string& error) {
    const int fd = OpenRegular(path, error);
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

bool ReplacingFile::Open(const std::string& path, std::string& why) {
    Abandon();
    if (path.empty()) {
        why = std::strerror(ENOENT);
        return false;
    }
    std::string target = path;
    mode_t mode = 0;  // an earlier file's permissions, which the new one keeps
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            why = kNotRegular;
            return false;
        }
        // A link to a replay stays a link: the file it leads to is the one replaced.
        if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            if (char* real = ::realpath(path.c_str(), nullptr)) {
                target = real;
                std::free(real);
            }
        }
        // A file we may not write is not replaced either; opening it changes nothing in it.
        const int fd = ::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0 || ::fstat(fd, &st) != 0) {
            Failed(why);
            if (fd >= 0) ::close(fd);
            return false;
        }
        ::close(fd);
        if (!S_ISREG(st.st_mode)) {
            why = kNotRegular;
            return false;
        }
        mode = st.st_mode & 07777;
    } else if (errno != ENOENT) {
        return Failed(why);
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string temporary = TemporaryName(target);
        const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOCTTY | O_CLOEXEC, 0666);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return Failed(why);
        if (mode != 0) ::fchmod(fd, mode);
        target_ = target;
        temporary_ = temporary;
        handle_ = fd;
        AbandonAtExit(this);
        return true;
    }
    why = std::strerror(EEXIST);
    return false;
}

bool ReplacingFile::Commit(const std::string& bytes, std::string& why) {
    if (handle_ < 0) {
        why = std::strerror(EBADF);
        return false;
    }
    const int fd = int(handle_);
    handle_ = -1;
    bool ok = true;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n > 0) {
            done += size_t(n);
        } else if (n == 0 || errno != EINTR) {
            if (n == 0) errno = EIO;
            ok = false;
        }
    }
    // On the disk before the name moves: a crash then leaves the old file or the new one, whole.
    ok = ok && ::fsync(fd) == 0;
    if (!ok) Failed(why);
    if (::close(fd) != 0 && ok) ok = Failed(why);
    if (ok && ::rename(temporary_.c_str(), target_.c_str()) != 0) ok = Failed(why);
    if (!ok) {
        Abandon();
        return false;
    }
    // The rename itself on the disk; a folder that cannot be synced changes nothing we can mend.
    const int folder = ::open(FolderOf(target_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    temporary_.clear();
    ForgetAtExit(this);
    return true;
}

void ReplacingFile::Abandon() {
    if (handle_ >= 0) ::close(int(handle_));
    handle_ = -1;
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
    ForgetAtExit(this);
}

std::vector<std::string> CommandLineWords(int argc, char** argv) { return {argv, argv + argc}; }

}  // namespace files
