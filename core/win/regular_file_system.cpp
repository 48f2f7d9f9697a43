#include "core/regular_file_system.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <QDir>
#include <QFile>

namespace tw {
namespace {

OpenFault systemFault(DWORD error) {
    return OpenFault{OpenFault::Kind::CannotOpen, qt_error_string(static_cast<int>(error))};
}

}  // namespace

void native::closeDescriptor(int fd) {
    ::_close(fd);
}

std::optional<OpenFault> native::openRegularDescriptor(const QString& path, FileDescriptor& out) {
    // Backup semantics let a folder open too, so that it is told apart from a file that cannot
    // be opened; a pipe opens at once or not at all, and never waits for a writer.
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const HANDLE handle = CreateFileW(name.c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return systemFault(GetLastError());
    BY_HANDLE_FILE_INFORMATION info{};
    const bool disk = GetFileType(handle) == FILE_TYPE_DISK;
    if (!disk || GetFileInformationByHandle(handle, &info) == 0 ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(handle);
        return OpenFault{OpenFault::Kind::NotRegularFile, kNotRegularFile};
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_RDONLY | _O_BINARY);
    if (fd < 0) {
        CloseHandle(handle);
        return systemFault(ERROR_TOO_MANY_OPEN_FILES);
    }
    out = FileDescriptor(fd);
    return std::nullopt;
}

}  // namespace tw
