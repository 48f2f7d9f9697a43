#pragma once

#include <QString>

namespace tw::audio {

// A file from outside opened for reading without ever blocking: a pipe or a device put in the
// file's place (before or during the open) is refused at once instead of holding the caller
// until a writer comes. The path is looked at only through the descriptor it opens, so nothing
// can be swapped in between a check and the open.
class RegularFile {
public:
    // Opens the path; on failure valid() is false and why() says why in a few words.
    explicit RegularFile(const QString& path);
    ~RegularFile();
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    bool valid() const { return fd_ >= 0; }
    const QString& why() const { return why_; }
    qint64 size() const { return size_; }
    // Hands the open descriptor over: the caller closes it from now on.
    int release();

private:
    int fd_ = -1;
    qint64 size_ = 0;
    QString why_;
};

}  // namespace tw::audio
