#include "audio/win/wasapi_output.h"

#include "audio/audio_report.h"

#include <windows.h>
// After windows.h, which they need.
#include <audioclient.h>
#include <avrt.h>
#include <mmdeviceapi.h>
#include <mmreg.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <optional>

namespace tw::audio {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// What the engine keeps queued for the stream: each wake-up of the stream's thread tops it up,
// and on a busy machine the thread may wake late; a stop far from the end still drops the
// queue at once.
constexpr milliseconds kQueuedAhead{500};
// A Close with no more than this still to be heard lets the tail out instead of cutting it.
constexpr milliseconds kTailWorthKeeping{250};
// The longest a Close may take while it lets a tail out.
constexpr milliseconds kCloseLimit{300};
// Added to the latency the engine reports for the last of the sound to be heard.
constexpr qint64 kLatencyMarginMs = 20;
// A device that takes a stream but never asks for sound must not hold the window up for long.
constexpr milliseconds kStreamSetupLimit{1000};
// An engine that has asked for nothing in this time has stopped.
constexpr DWORD kSilentEngineMs = 2000;

// KSDATAFORMAT_SUBTYPE_PCM and _IEEE_FLOAT, spelt out so that no GUID library is needed.
constexpr GUID kPcmSubtype{0x00000001, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};
constexpr GUID kFloatSubtype{0x00000003, 0x0000, 0x0010, {0x80, 0x00, 0x00, 0xaa, 0x00, 0x38, 0x9b, 0x71}};

template <typename T>
struct Released {
    T* p = nullptr;
    Released() = default;
    Released(const Released&) = delete;
    Released& operator=(const Released&) = delete;
    ~Released() { reset(); }
    void reset() {
        if (p != nullptr) p->Release();
        p = nullptr;
    }
    T** out() { return &p; }
    T* operator->() const { return p; }
};

QString hresultText(HRESULT result) {
    return QStringLiteral("0x%1").arg(static_cast<unsigned long>(result), 8, 16, QLatin1Char('0'));
}

// The stream takes the samples in the file's own kind (16-bit, 32-bit or float); the engine
// converts them, the rate and the channels to the device's own.
WAVEFORMATEXTENSIBLE streamFormat(const AudioFile& file) {
    WAVEFORMATEXTENSIBLE format{};
    const auto channels = static_cast<WORD>(file.channels());
    const bool isFloat = file.samples() == AudioFile::Samples::Float32;
    const WORD bits = file.samples() == AudioFile::Samples::Int16 ? 16 : 32;
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = channels;
    format.Format.nSamplesPerSec = static_cast<DWORD>(file.sampleRate());
    format.Format.wBitsPerSample = bits;
    format.Format.nBlockAlign = static_cast<WORD>(channels * bits / 8);
    format.Format.nAvgBytesPerSec = format.Format.nSamplesPerSec * format.Format.nBlockAlign;
    format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = bits;
    format.dwChannelMask = channels == 1   ? SPEAKER_FRONT_CENTER
                           : channels == 2 ? SPEAKER_FRONT_LEFT | SPEAKER_FRONT_RIGHT
                                           : 0;
    format.SubFormat = isFloat ? kFloatSubtype : kPcmSubtype;
    return format;
}

REFERENCE_TIME hundredNs(milliseconds time) {
    return static_cast<REFERENCE_TIME>(time.count()) * 10000;
}

}  // namespace

std::unique_ptr<AudioOutput> makeSystemAudioOutput() {
    return std::make_unique<WasapiOutput>();
}

// What the stream's thread and the caller share.
struct WasapiOutput::Stream {
    enum class Stop { No, Now, LetTailOut };

    Stream(AudioFile& played, std::atomic<SoundFault>& faultOfOutput)
        : file(played), fault(faultOfOutput), wake(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
    ~Stream() { CloseHandle(wake); }
    Stream(const Stream&) = delete;
    Stream& operator=(const Stream&) = delete;

    void run();
    bool open();
    bool fill(UINT32 frames);
    void fail(const QString& reason) {
        reportOutputProblem(reason);
        fault = SoundFault::Output;
    }
    qint64 framesStillToHear();

    AudioFile& file;
    std::atomic<SoundFault>& fault;
    HANDLE wake;
    std::atomic<Stop> stop{Stop::No};
    std::promise<bool> ready;

    Released<IAudioClient> client;
    Released<IAudioRenderClient> render;
    HANDLE bufferEvent = nullptr;
    UINT32 bufferFrames = 0;
    qint64 framesWritten = 0;
    bool endOfFile = false;
};

bool WasapiOutput::Stream::open() {
    Released<IMMDeviceEnumerator> devices;
    HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                      __uuidof(IMMDeviceEnumerator),
                                      reinterpret_cast<void**>(devices.out()));
    if (FAILED(result)) {
        fail(QStringLiteral("no audio engine (%1)").arg(hresultText(result)));
        return false;
    }
    Released<IMMDevice> device;
    result = devices->GetDefaultAudioEndpoint(eRender, eConsole, device.out());
    if (FAILED(result)) {
        fail(QStringLiteral("no sound output device (%1)").arg(hresultText(result)));
        return false;
    }
    result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr,
                              reinterpret_cast<void**>(client.out()));
    if (FAILED(result)) {
        fail(QStringLiteral("the sound device cannot be used (%1)").arg(hresultText(result)));
        return false;
    }
    WAVEFORMATEXTENSIBLE format = streamFormat(file);
    const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_NOPERSIST |
                        AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM |
                        AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
    result = client->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, hundredNs(kQueuedAhead), 0,
                                &format.Format, nullptr);
    if (FAILED(result)) {
        fail(QStringLiteral("the sound device takes no stream of %1 Hz, %2 channels (%3)")
                 .arg(file.sampleRate())
                 .arg(file.channels())
                 .arg(hresultText(result)));
        return false;
    }
    bufferEvent = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    if (FAILED(result = client->SetEventHandle(bufferEvent)) ||
        FAILED(result = client->GetBufferSize(&bufferFrames)) ||
        FAILED(result = client->GetService(__uuidof(IAudioRenderClient),
                                           reinterpret_cast<void**>(render.out())))) {
        fail(QStringLiteral("the sound stream cannot be set up (%1)").arg(hresultText(result)));
        return false;
    }
    return true;
}

bool WasapiOutput::Stream::fill(UINT32 frames) {
    if (frames == 0 || endOfFile) return true;
    BYTE* data = nullptr;
    HRESULT result = render->GetBuffer(frames, &data);
    if (FAILED(result)) {
        fail(QStringLiteral("the sound device took no more sound (%1)").arg(hresultText(result)));
        return false;
    }
    const qint64 read = file.read(data, frames);
    if (read < frames) endOfFile = true;
    result = render->ReleaseBuffer(static_cast<UINT32>(read), 0);
    framesWritten += read;
    if (FAILED(result)) {
        fail(QStringLiteral("the sound device took no more sound (%1)").arg(hresultText(result)));
        return false;
    }
    return true;
}

qint64 WasapiOutput::Stream::framesStillToHear() {
    UINT32 padding = 0;
    if (FAILED(client->GetCurrentPadding(&padding))) return 0;
    const qint64 heard = framesWritten - padding;
    return file.frames() - heard;
}

void WasapiOutput::Stream::run() {
    const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    DWORD taskIndex = 0;
    const HANDLE task = AvSetMmThreadCharacteristicsW(L"Audio", &taskIndex);
    // The buffer is filled before the stream runs, so that its start is never a gap.
    const bool opened = open() && fill(bufferFrames);
    HRESULT result = S_OK;
    if (opened && FAILED(result = client->Start())) {
        fail(QStringLiteral("the sound stream did not start (%1)").arg(hresultText(result)));
    }
    const bool running = opened && SUCCEEDED(result);
    ready.set_value(running);

    std::optional<steady_clock::time_point> closeBy;
    bool playedOut = false;
    while (running) {
        if (closeBy && steady_clock::now() >= *closeBy) break;
        const Stop asked = stop.load();
        if (asked == Stop::Now) break;
        if (asked == Stop::LetTailOut && !closeBy) {
            if (file.framesToUsec(framesStillToHear()) >
                std::chrono::microseconds(kTailWorthKeeping).count()) {
                break;
            }
            closeBy = steady_clock::now() + kCloseLimit;
        }
        const HANDLE handles[] = {wake, bufferEvent};
        const DWORD waitMs =
            closeBy ? static_cast<DWORD>(std::max<qint64>(
                          1, std::chrono::duration_cast<milliseconds>(*closeBy - steady_clock::now())
                                 .count()))
                    : kSilentEngineMs;
        const DWORD woke = WaitForMultipleObjects(closeBy ? 1 : 2, closeBy ? &bufferEvent : handles,
                                                  FALSE, waitMs);
        if (woke == WAIT_TIMEOUT) {
            if (closeBy) continue;
            fail(QStringLiteral("the sound device stopped asking for sound"));
            break;
        }
        if (woke == WAIT_OBJECT_0 && !closeBy) continue;  // a stop request: looked at above
        UINT32 padding = 0;
        if (FAILED(result = client->GetCurrentPadding(&padding))) {
            fail(QStringLiteral("the sound device went away (%1)").arg(hresultText(result)));
            break;
        }
        if (endOfFile && padding == 0) {
            // The engine has taken the last of it, which still has the stream's latency to go
            // before it is heard: the stream stays until then, or the tail would be cut.
            REFERENCE_TIME latency = 0;
            if (FAILED(client->GetStreamLatency(&latency))) latency = 0;
            const auto rest = std::min<qint64>(latency / 10000 + kLatencyMarginMs, kCloseLimit.count());
            Sleep(static_cast<DWORD>(rest));
            playedOut = true;
            break;
        }
        if (!fill(bufferFrames - padding)) break;
    }
    // The header promised more: the file was cut or could not be read further, and the rest
    // of the message is silence that must not pass for a message played.
    if (endOfFile && framesWritten < file.frames()) {
        const QString error = file.readError();
        reportFileProblem(file.path(),
                          QStringLiteral("only %1 of its %2 frames could be read%3; the rest "
                                         "is not heard")
                              .arg(framesWritten)
                              .arg(file.frames())
                              .arg(error.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(error)));
        fault = SoundFault::File;
    }
    // A stream that has played out is let go as it is: stopping it as well makes Wine's
    // PulseAudio driver click.
    if (running && !playedOut) client->Stop();
    // The stream goes as soon as its sound has: nothing of it outlives the playback.
    render.reset();
    client.reset();
    if (bufferEvent != nullptr) CloseHandle(bufferEvent);
    if (task != nullptr) AvRevertMmThreadCharacteristics(task);
    if (SUCCEEDED(com)) CoUninitialize();
}

WasapiOutput::~WasapiOutput() {
    endStream(false);
}

void WasapiOutput::load(std::unique_ptr<AudioFile> file) {
    endStream(false);
    file_ = std::move(file);
    fault_ = SoundFault::None;
    playedBefore_ = false;
}

void WasapiOutput::start() {
    if (!file_) return;
    endStream(false);
    if (playedBefore_ && !file_->rewind()) {
        // Playing again starts from the beginning.
        reportFileProblem(file_->path(), QStringLiteral("cannot go back to its beginning"));
        fault_ = SoundFault::File;
        file_.reset();
        return;
    }
    playedBefore_ = true;
    stream_ = std::make_unique<Stream>(*file_, fault_);
    std::future<bool> ready = stream_->ready.get_future();
    thread_ = std::thread([stream = stream_.get()] { stream->run(); });
    if (ready.wait_for(kStreamSetupLimit) != std::future_status::ready) {
        reportOutputProblem(QStringLiteral("the sound device did not answer"));
        fault_ = SoundFault::Output;
        endStream(false);
    }
}

void WasapiOutput::stop() {
    endStream(true);
    file_.reset();
}

void WasapiOutput::endStream(bool letTailOut) {
    if (!stream_) return;
    stream_->stop = letTailOut ? Stream::Stop::LetTailOut : Stream::Stop::Now;
    SetEvent(stream_->wake);
    thread_.join();
    stream_.reset();
}

}  // namespace tw::audio
