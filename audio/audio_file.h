#pragma once

#include <QString>
#include <QtGlobal>

#include <memory>

namespace tw::audio {

// One sound file opened for decoding, in any format libsndfile reads (WAV in all its encodings,
// AIFF, FLAC, Ogg Vorbis, Opus, MP3 ...). The length is known from the header as soon as the
// file is open; the samples are decoded as they are read, so a long file costs no time at open.
class AudioFile {
public:
    // How the samples are handed out: in the file's own kind where it has one, so that a 16-bit
    // file goes to the output as 16 bits and is not blown up to floats on the way.
    enum class Samples {
        Int16,    // 8- and 16-bit PCM, u-law, a-law, ADPCM, GSM
        Int32,    // 24- and 32-bit PCM, left-justified
        Float32,  // floats, doubles and the lossy codecs, in [-1, 1]
    };

    // Opens the file, or writes why not to standard error and returns null. A file that opens
    // but holds no sound counts as a failure too, and so does anything but a regular file:
    // the open never waits.
    static std::unique_ptr<AudioFile> open(const QString& path);

    ~AudioFile();
    AudioFile(const AudioFile&) = delete;
    AudioFile& operator=(const AudioFile&) = delete;

    const QString& path() const { return path_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    qint64 frames() const { return frames_; }
    Samples samples() const { return samples_; }
    // Bytes of one interleaved frame as read() writes it.
    int bytesPerFrame() const;
    // Rounded to the nearest millisecond, and capped at what 32 bits hold.
    qint32 lengthMs() const;
    // Microseconds of sound in the given number of frames.
    qint64 framesToUsec(qint64 frames) const;

    // Decodes up to maxFrames interleaved frames of samples() into `out` and returns how many
    // it wrote; 0 at the end of the file or when the file can be decoded no further.
    qint64 read(void* out, qint64 maxFrames);
    // Why the last read() ended early, in libsndfile's words; empty when nothing went wrong.
    QString readError() const;
    // Goes back to the first frame; false when the file cannot seek.
    bool rewind();

private:
    struct Handle;
    AudioFile(QString path, std::unique_ptr<Handle> handle, int rate, int channels, qint64 frames,
              Samples samples);

    QString path_;
    std::unique_ptr<Handle> handle_;
    int sampleRate_;
    int channels_;
    qint64 frames_;
    Samples samples_;
};

}  // namespace tw::audio
