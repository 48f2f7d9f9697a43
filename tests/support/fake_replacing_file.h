#pragma once

// Header-only, so that the fuzz targets can use these doubles without the test library.
#include "core/replacing_file.h"

#include <QIODevice>
#include <algorithm>
#include <cerrno>
#include <limits>

namespace tw::test {

// Takes `room` bytes, then refuses every write with the system's "no space" error, like a
// disk that fills up.
class FullDevice final : public QIODevice {
public:
    explicit FullDevice(qint64 room = std::numeric_limits<qint64>::max()) : room_(room) {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

    QByteArray written;
    bool refused = false;  // a write was refused

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        const qint64 left = room_ - written.size();
        if (left <= 0) {
            refused = true;
            setErrorString(qt_error_string(ENOSPC));
            return -1;
        }
        const qint64 n = std::min(left, size);
        written.append(data, n);
        return n;
    }

private:
    qint64 room_;
};

// A file being replaced, as a QSaveFile does it, failing where it is told to. Like the
// real one, a commit pushes out what flush() did not, and it ignores a failure of that
// push: with `Flush` it puts in place only what had reached the disk, and says it worked.
class FakeReplacingFile final : public ReplacingFile {
public:
    enum class FailAt { Nowhere, Write, Flush, Commit };

    FakeReplacingFile(QByteArray old, FailAt failAt, qint64 room = 0)
        : target(std::move(old)),
          failAt_(failAt),
          device_(failAt == FailAt::Write ? room : std::numeric_limits<qint64>::max()) {}

    QIODevice& device() override { return device_; }
    bool flush() override {
        if (failAt_ == FailAt::Flush) {
            error_ = qt_error_string(ENOSPC);
            return false;
        }
        onDisk_ = device_.written;
        return true;
    }
    bool failed() const override { return !error_.isEmpty() || device_.refused; }
    void cancel() override { ++cancels; }
    bool commit() override {
        ++commits;
        if (cancels > 0) return false;
        if (failAt_ == FailAt::Commit) {
            error_ = qt_error_string(EACCES);
            return false;
        }
        if (failAt_ != FailAt::Flush) onDisk_ = device_.written;
        target = onDisk_;
        return true;
    }
    QString errorString() const override {
        return error_.isEmpty() ? device_.errorString() : error_;
    }

    QByteArray target;  // the file's contents as anyone who opens it sees them
    int cancels = 0;
    int commits = 0;

private:
    FailAt failAt_;
    FullDevice device_;
    QByteArray onDisk_;
    QString error_;
};

}  // namespace tw::test
