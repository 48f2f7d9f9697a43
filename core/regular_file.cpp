/*
 * Gives an open descriptor one owner that closes it, and passes a checked one on to a QFile.
 */
#include "core/regular_file.h"

#include "core/regular_file_system.h"

#include <QFile>

namespace tw {

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) native::closeDescriptor(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its stale number.
    if (this != &other) {
        if (fd_ >= 0) native::closeDescriptor(fd_);
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

std::optional<OpenFault> openRegularFile(const QString& path, FileDescriptor& out) {
    return native::openRegularDescriptor(path, out);
}

std::optional<OpenFault> openRegularFile(const QString& path, QFile& file) {
    FileDescriptor fd;
    if (auto fault = openRegularFile(path, fd)) return fault;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return OpenFault{OpenFault::Kind::CannotOpen, file.errorString()};
    }
    // Given up only once the file has taken it over; on the failure return above, fd's destructor
    // closes it.
    fd.release();
    return std::nullopt;
}

}  // namespace tw
