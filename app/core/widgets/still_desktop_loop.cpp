#include "core/widgets/still_desktop_loop.h"

#include <QVariantAnimation>
#include <QWidget>

#include "core/widgets/platform/desktop_animations.h"

namespace morvane {

void keepStillWhenTheDesktopAsks(QWidget& widget, QVariantAnimation& loop, std::function<void()> rest) {
    QObject::connect(&DesktopAnimations::instance(), &DesktopAnimations::turnedOffChanged, &widget,
                     [&widget, &loop, rest = std::move(rest)](bool turnedOff) {
                         if (!turnedOff) {
                             if (widget.isVisible()) loop.start();
                             return;
                         }
                         loop.stop();
                         rest();
                     });
}

}  // namespace morvane
