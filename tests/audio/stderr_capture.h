#pragma once

#include <QString>

#include <unistd.h>
#include <cstdio>

namespace tw::test {

// Catches what the code under test writes to standard error (file descriptor 2) while it
// lives, so that a test can check the lines the program leaves there.
class StderrCapture {
public:
    StderrCapture() {
        std::fflush(stderr);
        file_ = std::tmpfile();
        saved_ = ::dup(2);
        if (file_ != nullptr && saved_ >= 0) ::dup2(::fileno(file_), 2);
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // What has been written so far, while the capture goes on.
    QString peek() const {
        if (saved_ < 0 || file_ == nullptr) return text_;
        std::fflush(stderr);
        QByteArray bytes;
        char buffer[4096];
        ssize_t n = 0;
        off_t at = 0;
        while ((n = ::pread(::fileno(file_), buffer, sizeof buffer, at)) > 0) {
            bytes.append(buffer, static_cast<qsizetype>(n));
            at += n;
        }
        return QString::fromLocal8Bit(bytes);
    }

    // Restores standard error and returns everything written to it meanwhile.
    QString finish() {
        if (saved_ < 0) return text_;
        std::fflush(stderr);
        ::dup2(saved_, 2);
        ::close(saved_);
        saved_ = -1;
        if (file_ != nullptr) {
            std::rewind(file_);
            QByteArray bytes;
            char buffer[4096];
            size_t n = 0;
            while ((n = std::fread(buffer, 1, sizeof buffer, file_)) > 0) bytes.append(buffer, static_cast<qsizetype>(n));
            std::fclose(file_);
            file_ = nullptr;
            text_ = QString::fromLocal8Bit(bytes);
        }
        return text_;
    }

private:
    std::FILE* file_ = nullptr;
    int saved_ = -1;
    QString text_;
};

}  // namespace tw::test
