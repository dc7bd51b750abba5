// What the label screens stand on in a test: saved labels in a temporary settings box, a fake
// clock, and a navigation that records where the screen went and with what.
#pragma once

#include <QStringList>

#include <any>
#include <functional>

#include "core/navigation/page_navigation.h"
#include "features/label_print/data/label_print_store.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_shop_database.h"
#include "tests/support/widget_application.h"

namespace morvane::test {

struct LabelScreenRig {
    LabelScreenRig() { needApplication(); }

    PageNavigation navigation() {
        return {.canPop = [] { return true; },
                .pop = [this] { visited << QStringLiteral("pop"); },
                .push = [this](const QString& location, std::any extra, std::function<void()> onClosed) {
                    visited << QStringLiteral("push ") + location;
                    lastExtra = std::move(extra);
                    closeLast = std::move(onClosed);
                }};
    }

    TempShopDatabase database;
    FakeClock clock;
    LabelPrintStore store{database.settings()};
    QStringList visited;
    std::any lastExtra;
    std::function<void()> closeLast;  // what the last pushed page runs as it is popped
};

}  // namespace morvane::test
