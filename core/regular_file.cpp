#include "core/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <cerrno>

namespace tw {
namespace {

OpenFault systemFault(int error) {
    return OpenFault{OpenFault::Kind::CannotOpen, qt_error_string(error)};
}

}  // namespace

FileDescriptor::~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
}

FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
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
    // O_NONBLOCK lets the open of a pipe without a writer return at once; O_NOCTTY keeps a
    // terminal from becoming the program's own.
    FileDescriptor fd(
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    // A socket cannot be opened at all; it is no more a file than a pipe is.
    if (!fd.isOpen()) {
        return errno == ENXIO ? OpenFault{OpenFault::Kind::NotRegularFile, kNotRegularFile}
                              : systemFault(errno);
    }
    struct stat info {};
    if (::fstat(fd.get(), &info) != 0) return systemFault(errno);
    if (!S_ISREG(info.st_mode)) return OpenFault{OpenFault::Kind::NotRegularFile, kNotRegularFile};
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        return systemFault(errno);
    }
    out = std::move(fd);
    return std::nullopt;
}

std::optional<OpenFault> openRegularFile(const QString& path, QFile& file) {
    FileDescriptor fd;
    if (auto fault = openRegularFile(path, fd)) return fault;
    if (!file.open(fd.get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        return OpenFault{OpenFault::Kind::CannotOpen, file.errorString()};
    }
    fd.release();
    return std::nullopt;
}

}  // namespace tw
