#include "mainwindow/about_box_credits.h"

namespace tw {

// The libraries are the system's own, each with its own licence and notices beside it.
QStringList systemCredits() {
    return {QStringLiteral("音声の読み込みに libsndfile、出力に PulseAudio を使っています。")};
}

}  // namespace tw
