// The floor of a start-up: a bare Qt Widgets window with one label, and nothing else the
// program sets up (no fonts chosen, no translations, no bus, no sound, no icon). The delivery
// benchmark starts it beside the program and compares the two.

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The text shown: "Hello", or the first argument.
    QLabel hello(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Hello"));
    hello.show();
    return QApplication::exec();
}
