#include "audio/audio_file.h"

#include "audio/audio_report.h"

#include <QFile>
#include <QFileInfo>

#include <sndfile.h>

#include <limits>

namespace tw::audio {

struct AudioFile::Handle {
    SNDFILE* sf = nullptr;
    ~Handle() {
        if (sf != nullptr) sf_close(sf);
    }
};

namespace {

// A readable explanation for the common cases; libsndfile's own words for the rest.
QString whyNotReadable(const QString& path) {
    if (path.isEmpty()) return QStringLiteral("no file was chosen");
    const QFileInfo info(path);
    if (!info.exists()) return QStringLiteral("the file does not exist");
    if (info.isDir()) return QStringLiteral("this is a folder, not a file");
    // A pipe or a device could block the reader for good.
    if (!info.isFile()) return QStringLiteral("not a regular file");
    if (!info.isReadable()) return QStringLiteral("the file cannot be read (permission denied)");
    if (info.size() == 0) return QStringLiteral("the file is empty");
    return {};
}

}  // namespace

std::unique_ptr<AudioFile> AudioFile::open(const QString& path) {
    if (const QString why = whyNotReadable(path); !why.isEmpty()) {
        reportFileProblem(path, why);
        return nullptr;
    }

    SF_INFO info{};
    auto handle = std::make_unique<Handle>();
    handle->sf = sf_open(QFile::encodeName(path).constData(), SFM_READ, &info);
    if (handle->sf == nullptr) {
        reportFileProblem(path, QStringLiteral("not a sound file that can be read (%1)")
                                    .arg(QString::fromUtf8(sf_strerror(nullptr))));
        return nullptr;
    }
    if (info.samplerate <= 0 || info.channels <= 0) {
        reportFileProblem(path, QStringLiteral("the file gives no usable sample rate or channels"));
        return nullptr;
    }
    if (info.frames <= 0) {
        reportFileProblem(path, QStringLiteral("the file holds no sound"));
        return nullptr;
    }
    if (info.frames == SF_COUNT_MAX) {
        reportFileProblem(path, QStringLiteral("the file does not tell its length"));
        return nullptr;
    }
    return std::unique_ptr<AudioFile>(
        new AudioFile(path, std::move(handle), info.samplerate, info.channels, info.frames));
}

AudioFile::AudioFile(QString path, std::unique_ptr<Handle> handle, int rate, int channels,
                     qint64 frames)
    : path_(std::move(path)),
      handle_(std::move(handle)),
      sampleRate_(rate),
      channels_(channels),
      frames_(frames) {}

AudioFile::~AudioFile() = default;

qint32 AudioFile::lengthMs() const {
    const qint64 ms = (frames_ * 1000 + sampleRate_ / 2) / sampleRate_;
    return static_cast<qint32>(std::min<qint64>(ms, std::numeric_limits<qint32>::max()));
}

qint64 AudioFile::framesToUsec(qint64 frames) const {
    return frames * 1000000 / sampleRate_;
}

qint64 AudioFile::read(float* out, qint64 maxFrames) {
    if (maxFrames <= 0) return 0;
    const sf_count_t got = sf_readf_float(handle_->sf, out, maxFrames);
    return got > 0 ? got : 0;
}

bool AudioFile::rewind() {
    return sf_seek(handle_->sf, 0, SEEK_SET) == 0;
}

}  // namespace tw::audio
