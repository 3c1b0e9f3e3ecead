#include "runtime/load_buffer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kal {
namespace {

LoadedBuffer Failure(LoadError error, const std::string& path, const std::string& reason) {
    LoadedBuffer b;
    b.error = error;
    b.message = "cannot read " + path + ": " + reason;
    b.reason = reason;
    return b;
}

// Closes the descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

LoadedBuffer LoadBuffer(const std::string& path, size_t limit) {
    // Opening without waiting: a pipe would otherwise block until a writer
    // comes; it is refused below anyway.
    Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
    if (file.fd < 0) return Failure(LoadError::CannotOpen, path, std::strerror(errno));
    struct stat st;
    if (::fstat(file.fd, &st) != 0) return Failure(LoadError::ReadFailed, path, std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return Failure(LoadError::NotPlainFile, path, "not a plain file");
    const std::string tooLarge = "larger than " + std::to_string(limit) + " bytes";
    if (static_cast<uint64_t>(st.st_size) > limit) return Failure(LoadError::TooLarge, path, tooLarge);

    // The size is a hint only: files of /proc report 0, and a file may grow
    // while it is read.
    LoadedBuffer b;
    b.bytes.resize(static_cast<size_t>(st.st_size) + 1);
    size_t used = 0;
    for (;;) {
        if (used == b.bytes.size()) {
            if (used > limit) return Failure(LoadError::TooLarge, path, tooLarge);
            b.bytes.resize(used < limit / 2 ? used * 2 + 4096 : limit + 1);
        }
        ssize_t n = ::read(file.fd, b.bytes.data() + used, b.bytes.size() - used);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Failure(LoadError::ReadFailed, path, std::strerror(errno));
        if (n == 0) break;
        used += static_cast<size_t>(n);
    }
    if (used > limit) return Failure(LoadError::TooLarge, path, tooLarge);
    b.bytes.resize(used);
    return b;
}

}  // namespace kal
