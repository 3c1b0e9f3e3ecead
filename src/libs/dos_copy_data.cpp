/*
 * Copies one open descriptor to another, first with copy_file_range and, once the system refuses
 * that call, with a read and write loop for the rest of the run. Both ways add to one running
 * total, hand it to the callback after each block, and finish when a count of zero marks the end
 * of the input.
 */
#include "libs/dos_copy_data.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

namespace kal {
namespace {

// EBADF belongs here because copy_file_range also gives it for an output opened with O_APPEND,
// which plain write accepts.
bool RangeCopyUnsupported(int error) {
    return error == EXDEV || error == ENOSYS || error == EINVAL || error == EOPNOTSUPP || error == EBADF ||
           error == EPERM;
}

bool IsWriteError(int error) { return error == ENOSPC || error == EDQUOT || error == EFBIG; }

bool WriteAll(int out, const char* data, size_t n) {
    while (n > 0) {
        ssize_t put = ::write(out, data, n);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return false;
        data += put;
        n -= size_t(put);
    }
    return true;
}

}  // namespace

CopyStatus CopyFileData(int in, int out, size_t block, const std::function<bool(uint64_t)>& afterBlock) {
    bool inKernel = true;
    std::vector<char> buffer;
    uint64_t copied = 0;
    for (;;) {
        ssize_t n;
        if (inKernel) {
            // Null offsets make the kernel use and advance the descriptors' own offsets, so the
            // buffered loop can take over at the same place.
            n = ::copy_file_range(in, nullptr, out, nullptr, block, 0);
            if (n < 0) {
                if (errno == EINTR) continue;
                // Nothing has moved when the system refuses the call itself.
                if (RangeCopyUnsupported(errno)) {
                    inKernel = false;
                    continue;
                }
                return IsWriteError(errno) ? CopyStatus::WriteFailed : CopyStatus::ReadFailed;
            }
        } else {
            if (buffer.empty()) buffer.resize(block < (size_t(1) << 20) ? block : (size_t(1) << 20));
            n = ::read(in, buffer.data(), buffer.size());
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) return CopyStatus::ReadFailed;
            if (n > 0 && !WriteAll(out, buffer.data(), size_t(n))) return CopyStatus::WriteFailed;
        }
        if (n == 0) return CopyStatus::Done;
        copied += uint64_t(n);
        if (afterBlock && !afterBlock(copied)) return CopyStatus::Stopped;
    }
}

}  // namespace kal
