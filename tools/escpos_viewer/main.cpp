// escpos-viewer: turns an ESC/POS byte stream file into a PNG picture of the paper roll.
#include <QFile>
#include <QGuiApplication>
#include <QStringList>

#include <cstdio>

#include "esc_pos_stream.h"
#include "paper_roll_renderer.h"

namespace {

int usage() {
    std::fprintf(stderr, "usage: escpos-viewer INPUT.bin OUTPUT.png [--paper 58|80]\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Fonts need a GUI application; the tool shows no window, so any machine can run it.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    QStringList args = QGuiApplication::arguments().mid(1);

    int paperDots = 0;
    if (const qsizetype at = args.indexOf(QStringLiteral("--paper")); at >= 0) {
        if (at + 1 >= args.size()) return usage();
        const QString paper = args[at + 1];
        if (paper != QLatin1String("58") && paper != QLatin1String("80")) return usage();
        paperDots = paper == QLatin1String("80") ? 576 : 384;
        args.remove(at, 2);
    }
    if (args.size() != 2) return usage();

    QFile input(args[0]);
    if (!input.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args[0]));
        return 1;
    }
    const morvane::tools::EscPosStream stream = morvane::tools::EscPosStream::decode(input.readAll());
    for (const QString& problem : stream.problems()) std::fprintf(stderr, "note: %s\n", qPrintable(problem));
    if (!morvane::tools::PaperRollRenderer::render(stream, paperDots).save(args[1], "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
