#include "core/sync/shop_funnel.h"

#include <QDebug>

#include <exception>

#include "core/sync/setting_reads.h"

namespace morvane {

void ShopFunnel::notePrintedBill(stowbox::Box<stowbox::Value> settings) {
    try {
        if (settingBool(settings.get("funnel_first_print_done")) == true) return;
        settings.put("funnel_first_print_pending", stowbox::Value(true));
    } catch (const std::exception& error) {
        qWarning() << "First print not noted:" << error.what();
    }
}

}  // namespace morvane
