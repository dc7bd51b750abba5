/*
 * Grabs a widget into a PNG beside the test program, first sizing and showing it when asked to.
 */
#include "tests/support/screen_png.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace morvane::test {

void saveScreenPng(QWidget& page, const QString& folder, const QString& name, QSize size) {
    page.resize(size);
    page.show();
    saveShownScreenPng(page, folder, name);
}

void saveShownScreenPng(QWidget& widget, const QString& folder, const QString& name) {
    // Lets the pending show and layout events run before the grab.
    QCoreApplication::processEvents();
    const QDir dir(QCoreApplication::applicationDirPath() + QLatin1Char('/') + folder);
    // A failure leaves only this function; the calling test goes on.
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    const QString file = dir.filePath(name + QStringLiteral(".png"));
    EXPECT_TRUE(widget.grab().save(file)) << file.toStdString();
}

}  // namespace morvane::test
