/*
 * Plays sound files on a second thread while the calling thread runs a Qt event loop that
 * refreshes two labels. The files start at the third argument and play one after another; one that
 * can't be read or gets no stream is reported on stderr and skipped. After the last file the
 * player thread posts a quit to the event loop, and the caller then joins the thread and returns
 * the loop's status.
 */
#include "bench/delivery/floor_program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <pulse/simple.h>
#include <sndfile.h>

#include <cstdio>
#include <thread>
#include <vector>

namespace tw::bench {

namespace {

// Plays one file to its end on a stream of its own.
void playFile(const char* path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path, SFM_READ, &info);
    if (file == nullptr) {
        std::fprintf(stderr, "floor: cannot read %s\n", path);
        return;
    }
    pa_sample_spec sampleFormat{};
    sampleFormat.format = PA_SAMPLE_S16NE;
    sampleFormat.rate = static_cast<uint32_t>(info.samplerate);
    sampleFormat.channels = static_cast<uint8_t>(info.channels);
    int error = 0;
    pa_simple* stream = pa_simple_new(nullptr, "tellwick floor", PA_STREAM_PLAYBACK, nullptr,
                                      path, &sampleFormat, nullptr, nullptr, &error);
    if (stream == nullptr) {
        std::fprintf(stderr, "floor: no stream for %s\n", path);
        sf_close(file);
        return;
    }
    // A tenth of a second at a time.
    std::vector<short> chunk(static_cast<size_t>(info.samplerate / 10 * info.channels));
    sf_count_t got = 0;
    while ((got = sf_readf_short(file, chunk.data(), info.samplerate / 10)) > 0) {
        // got counts frames, but the call wants bytes: 4800 stereo frames are 4800 * 2 * 2 = 19200
        // bytes.
        pa_simple_write(stream, chunk.data(), static_cast<size_t>(got) * info.channels * 2,
                        &error);
    }
    // Waits for the server to play what it still buffers; freeing the stream first would cut the
    // tail off.
    pa_simple_drain(stream, &error);
    pa_simple_free(stream);
    sf_close(file);
}

}  // namespace

int floorProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* elapsed = new QLabel(&window);
    auto* percent = new QLabel(&window);
    layout->addWidget(elapsed);
    layout->addWidget(percent);
    window.show();
    QElapsedTimer clock;
    clock.start();
    QTimer refresh;
    QObject::connect(&refresh, &QTimer::timeout, &window, [&] {
        const double seconds = static_cast<double>(clock.elapsed()) / 1000.0;
        elapsed->setText(QStringLiteral("時間：%1秒").arg(seconds, 0, 'f', 2));
        percent->setText(QStringLiteral("%1％完了").arg(seconds / 9.0 * 100.0, 0, 'f', 1));
    });
    refresh.start(100);
    std::thread player([&] {
        for (int i = 2; i < argc; ++i) playFile(argv[i]);
        // Queued, so that the quit is handled on the application's own thread, inside its event
        // loop.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
    });
    const int status = QApplication::exec();
    // The thread uses app and argv by reference, so it must end before they do.
    player.join();
    return status;
}

}  // namespace tw::bench
