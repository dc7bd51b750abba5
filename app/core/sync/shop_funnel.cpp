/*
 * Keeps the first-print event as two stored booleans, where done outranks pending.
 */
#include "core/sync/shop_funnel.h"

#include "core/sync/setting_reads.h"

namespace morvane {

namespace {

constexpr const char* kPending = "funnel_first_print_pending";
constexpr const char* kDone = "funnel_first_print_done";

}  // namespace

void ShopFunnel::notePrintedBill() {
    if (settingBool(m_settings.get(kDone)) != true) m_settings.put(kPending, stowbox::Value(true));
}

bool ShopFunnel::pending() const {
    if (settingBool(m_settings.get(kDone)) == true) return false;
    return settingBool(m_settings.get(kPending)) == true;
}

void ShopFunnel::markSent() {
    // Done is written before pending goes: should the deletion fail, pending() still answers
    // false, since it looks at done first.
    m_settings.put(kDone, stowbox::Value(true));
    m_settings.deleteKey(kPending);
}

}  // namespace morvane
