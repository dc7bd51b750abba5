// Start of the program: the Qt application and the main window the app fills.
#include <QApplication>
#include <QMainWindow>

#include "main.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("MorvanePOS"));

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Morvane POS"));
    window.resize(1440, 900);
    morvane::appMain(window, QApplication::arguments());
    window.showMaximized();
    return QApplication::exec();
}
