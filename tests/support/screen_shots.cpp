/*
 * Puts back the application's look after a themed test, and grabs widgets into PNGs beside the
 * test program.
 */
#include "tests/support/screen_shots.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace morvane::test {

InTheAppTheme::~InTheAppTheme() {
    // The style sheet is cleared, not restored; palette and font were saved before m_theme was
    // built, being declared ahead of it.
    qApp->setStyleSheet(QString());
    QApplication::setPalette(m_palette);
    QApplication::setFont(m_font);
}

void saveScreenShot(QWidget& widget, const QString& folder, const QString& name) {
    QCoreApplication::processEvents();
    const QDir place(QCoreApplication::applicationDirPath() + QLatin1Char('/') + folder);
    ASSERT_TRUE(place.mkpath(QStringLiteral(".")));
    const QString file = place.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

}  // namespace morvane::test
