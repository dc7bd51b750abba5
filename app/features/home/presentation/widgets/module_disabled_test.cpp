// The notice in place of a missing screen is read whole at the desktop sizes.
#include "features/home/presentation/widgets/module_disabled.h"

#include <QLabel>

#include <gtest/gtest.h>

#include "tests/support/app_theme_scope.h"
#include "tests/support/screen_png.h"
#include "tests/support/widget_application.h"

namespace morvane {
namespace {

TEST(ModuleDisabledTest, TheMessageIsNeverClipped) {
    test::needApplication();
    test::AppThemeScope theme;
    const std::pair<QSize, const char*> sizes[] = {{{1440, 900}, "1440x900"}, {{1280, 800}, "1280x800"}};
    for (const auto& [size, label] : sizes) {
        SCOPED_TRACE(label);
        ModuleDisabled notice(QStringLiteral("Reports"), QStringLiteral("This screen is not in this version yet."));
        test::saveScreenPng(notice, QStringLiteral("home_screens"), QStringLiteral("module_disabled_") + label, size);
        auto* message = notice.findChild<QLabel*>(QStringLiteral("moduleDisabledMessage"));
        // The wrapped text is measured at the label's own width. Lines that don't fit make this
        // rectangle taller than the label, which the height check below then catches.
        const QRect needed = message->fontMetrics().boundingRect(message->contentsRect(), Qt::TextWordWrap | Qt::AlignCenter,
                                                                 message->text());
        EXPECT_GE(message->contentsRect().width(), needed.width());
        EXPECT_GE(message->contentsRect().height(), needed.height());
        // The text's centre is mapped into the notice's coordinates, because the label has its own
        // origin. It must lie within 2 px of the middle: 720 at a width of 1440, 640 at 1280.
        EXPECT_NEAR(message->mapTo(&notice, needed.center()).x(), size.width() / 2, 2) << "centred";
    }
}

}  // namespace
}  // namespace morvane
