#include "core/regular_file_system.h"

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

void native::closeDescriptor(int fd) {
    ::close(fd);
}

std::optional<OpenFault> native::openRegularDescriptor(const QString& path, FileDescriptor& out) {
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

}  // namespace tw
