/*
 * Opens a sound file through libsndfile and hands out its decoded frames. open() turns away, step
 * by step, what cannot be used, so an object that exists has a rate, channel count and frame count
 * above zero, and the divisions below rely on that. The sample kind is settled once at open;
 * read() and bytesPerFrame() both follow it, so callers size their buffers by the latter. Reading
 * moves a position kept in the handle, which rewind() sets back to the start.
 */
#include "audio/audio_file.h"

#include "audio/audio_report.h"
#include "core/regular_file.h"

#include <sndfile.h>
#include <sys/stat.h>

#include <limits>

namespace tw::audio {

struct AudioFile::Handle {
    SNDFILE* sf = nullptr;
    ~Handle() {
        // Null when libsndfile could not open the file; there is then nothing to close.
        if (sf != nullptr) sf_close(sf);
    }
};

namespace {

AudioFile::Samples samplesOf(int format) {
    // The mask drops the container type, so 16-bit PCM gives Int16 from WAV and AIFF alike.
    switch (format & SF_FORMAT_SUBMASK) {
        case SF_FORMAT_PCM_24:
        case SF_FORMAT_PCM_32:
            return AudioFile::Samples::Int32;
        case SF_FORMAT_PCM_S8:
        case SF_FORMAT_PCM_U8:
        case SF_FORMAT_PCM_16:
        case SF_FORMAT_ULAW:
        case SF_FORMAT_ALAW:
        case SF_FORMAT_IMA_ADPCM:
        case SF_FORMAT_MS_ADPCM:
        case SF_FORMAT_GSM610:
            return AudioFile::Samples::Int16;
        default:
            return AudioFile::Samples::Float32;
    }
}

}  // namespace

std::unique_ptr<AudioFile> AudioFile::open(const QString& path) {
    if (path.isEmpty()) {
        reportFileProblem(path, QStringLiteral("no file was chosen"));
        return nullptr;
    }
    // Opened without waiting and checked on the descriptor: a pipe or a device in the file's
    // place, put there before or during the open, would block the reader for good.
    FileDescriptor fd;
    if (const std::optional<OpenFault> fault = openRegularFile(path, fd)) {
        reportFileProblem(path, (fault->kind == OpenFault::Kind::NotRegularFile
                                     ? QStringLiteral("not a regular file (%1)")
                                     : QStringLiteral("cannot be opened (%1)"))
                                    .arg(fault->text));
        return nullptr;
    }
    struct stat status {};
    // Caught here to give a plainer reason than libsndfile would. If fstat itself fails, the file
    // goes on to libsndfile, which decides.
    if (::fstat(fd.get(), &status) == 0 && status.st_size == 0) {
        reportFileProblem(path, QStringLiteral("the file is empty"));
        return nullptr;
    }

    SF_INFO info{};
    // Ownership of the descriptor passes on below: release() lets go of it, and SF_TRUE has
    // sf_close close it along with the handle.
    auto handle = std::make_unique<Handle>();
    // libsndfile reads from the descriptor that was checked, never from the path again.
    handle->sf = sf_open_fd(fd.release(), SFM_READ, &info, SF_TRUE);
    // With no handle to ask, sf_strerror(nullptr) gives the error of the failed open.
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
    // This value stands for an unknown length; lengthMs() would overflow when multiplying it by
    // 1000.
    if (info.frames == SF_COUNT_MAX) {
        reportFileProblem(path, QStringLiteral("the file does not tell its length"));
        return nullptr;
    }
    return std::unique_ptr<AudioFile>(new AudioFile(path, std::move(handle), info.samplerate,
                                                    info.channels, info.frames,
                                                    samplesOf(info.format)));
}

AudioFile::AudioFile(QString path, std::unique_ptr<Handle> handle, int rate, int channels,
                     qint64 frames, Samples samples)
    : path_(std::move(path)),
      handle_(std::move(handle)),
      sampleRate_(rate),
      channels_(channels),
      frames_(frames),
      samples_(samples) {}

AudioFile::~AudioFile() = default;

// A stereo frame takes 2 * 2 = 4 bytes as Int16 and 2 * 4 = 8 as Int32 or Float32.
int AudioFile::bytesPerFrame() const {
    switch (samples_) {
        case Samples::Int16:
            return channels_ * int(sizeof(short));
        case Samples::Int32:
            return channels_ * int(sizeof(int));
        case Samples::Float32:
            break;
    }
    return channels_ * int(sizeof(float));
}

qint32 AudioFile::lengthMs() const {
    // Half the rate is added to round: 70 frames at 44100 Hz give (70000 + 22050) / 44100 = 2 ms,
    // where plain division would give 1.
    const qint64 ms = (frames_ * 1000 + sampleRate_ / 2) / sampleRate_;
    return static_cast<qint32>(std::min<qint64>(ms, std::numeric_limits<qint32>::max()));
}

qint64 AudioFile::framesToUsec(qint64 frames) const {
    // Multiplied first, or less than a second would come out as 0. The result is cut, not rounded:
    // one frame at 44100 Hz gives 22, so convert a total rather than add up converted pieces.
    return frames * 1000000 / sampleRate_;
}

// `out` must have room for maxFrames * bytesPerFrame() bytes, as the count is in frames, not
// single samples.
qint64 AudioFile::read(void* out, qint64 maxFrames) {
    if (maxFrames <= 0) return 0;
    sf_count_t got = 0;
    switch (samples_) {
        case Samples::Int16:
            got = sf_readf_short(handle_->sf, static_cast<short*>(out), maxFrames);
            break;
        case Samples::Int32:
            got = sf_readf_int(handle_->sf, static_cast<int*>(out), maxFrames);
            break;
        case Samples::Float32:
            got = sf_readf_float(handle_->sf, static_cast<float*>(out), maxFrames);
            break;
    }
    // The end of the file and a decoding error both give 0; readError() tells them apart.
    return got > 0 ? got : 0;
}

QString AudioFile::readError() const {
    if (sf_error(handle_->sf) == SF_ERR_NO_ERROR) return {};
    return QString::fromUtf8(sf_strerror(handle_->sf));
}

bool AudioFile::rewind() {
    // sf_seek returns the new position, or -1 on failure, so only 0 means the first frame was
    // reached.
    return sf_seek(handle_->sf, 0, SEEK_SET) == 0;
}

}  // namespace tw::audio
