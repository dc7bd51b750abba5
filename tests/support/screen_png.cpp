#include "tests/support/screen_png.h"

#include <QCoreApplication>
#include <QDir>
#include <QWidget>

#include <gtest/gtest.h>

namespace morvane::test {

void saveScreenPng(QWidget& page, const char* folder, const char* name, QSize size) {
    page.resize(size);
    page.show();
    QCoreApplication::processEvents();
    const QDir dir(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(folder));
    ASSERT_TRUE(dir.mkpath(QStringLiteral(".")));
    EXPECT_TRUE(page.grab().save(dir.filePath(QLatin1String(name) + QStringLiteral(".png"))));
}

}  // namespace morvane::test
