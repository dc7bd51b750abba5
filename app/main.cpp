// The app's entry: for now the program opens its main window only.
#include "main.h"

#include <QLabel>
#include <QMainWindow>

namespace morvane {

void appMain(QMainWindow& window, const QStringList& arguments) {
    Q_UNUSED(arguments);
    auto* label = new QLabel(QStringLiteral("Morvane POS"), &window);
    label->setAlignment(Qt::AlignCenter);
    window.setCentralWidget(label);
}

}  // namespace morvane
