#pragma once

#include <QString>
#include <optional>

class QFile;

namespace tw {

// The cause given for a pipe, a device, a folder or a socket where a file should be.
inline const QString kNotRegularFile = QStringLiteral("通常のファイルではありません");

// Why a file from outside the program could not be opened for reading.
struct OpenFault {
    enum class Kind {
        CannotOpen,      // the system refused to open or describe it (`text` says why)
        NotRegularFile,  // it opened, and is not a regular file (`text` is kNotRegularFile)
    };

    Kind kind = Kind::CannotOpen;
    QString text;
};

// An open descriptor, closed when its owner goes.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor();
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool isOpen() const { return fd_ >= 0; }
    int get() const { return fd_; }
    // Hands the descriptor to a new owner, which closes it.
    int release();

private:
    int fd_ = -1;
};

// Opens for reading a file whose name comes from outside the program (a dialog, the command
// line, another start, a play list). Whatever the name points at when it is opened is what
// gets checked: there is no look at the path beforehand, which a pipe put in the file's
// place in between would slip past, and then hold the window up until someone wrote to it.
// The open itself never waits; only a regular file is kept, and its descriptor reads as
// any descriptor does (waiting for the disk).
std::optional<OpenFault> openRegularFile(const QString& path, FileDescriptor& out);
// The same, with `file` open for reading on the checked descriptor (and closing it).
std::optional<OpenFault> openRegularFile(const QString& path, QFile& file);

}  // namespace tw
