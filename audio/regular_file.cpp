#include "audio/regular_file.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw::audio {

namespace {

QString openError(int error) {
    switch (error) {
        case ENOENT:
        case ENOTDIR:
            return QStringLiteral("the file does not exist");
        case EACCES:
        case EPERM:
            return QStringLiteral("the file cannot be read (permission denied)");
        default:
            return QStringLiteral("the file cannot be opened (%1)")
                .arg(QString::fromLocal8Bit(std::strerror(error)));
    }
}

}  // namespace

RegularFile::RegularFile(const QString& path) {
    if (path.isEmpty()) {
        why_ = QStringLiteral("no file was chosen");
        return;
    }
    // Without O_NONBLOCK, opening a pipe waits for a writer, for ever if none comes.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why_ = openError(errno);
        return;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        why_ = openError(errno);
    } else if (S_ISDIR(info.st_mode)) {
        why_ = QStringLiteral("this is a folder, not a file");
    } else if (!S_ISREG(info.st_mode)) {
        // A device or a pipe could block the reader for good.
        why_ = QStringLiteral("not a regular file");
    } else if (info.st_size == 0) {
        why_ = QStringLiteral("the file is empty");
    } else {
        // A regular file never blocks; the reads after this expect plain blocking reads.
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0 && ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0) {
            fd_ = fd;
            size_ = info.st_size;
            return;
        }
        why_ = openError(errno);
    }
    ::close(fd);
}

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

int RegularFile::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

}  // namespace tw::audio
