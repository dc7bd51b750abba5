/*
 * Builds one set of printing objects around a common settings store, spooler, serial port and
 * command runner, then runs the start-up sequence over them. Receipt settings and the token choice
 * are read through callbacks when a print asks for them, not fixed at construction. At start the
 * thermal queue is dealt with first, and the outbox is then flushed through the same printer
 * service.
 */
#include "core/printer/printing_services.h"

#include "core/billing/bill_qty.h"
#include "core/data/stowbox_database.h"
#include "core/printer/printer_logger.h"
#include "core/printer/receipt/receipt_composer.h"
#include "core/printer/storage/receipt_token_choice.h"
#include "core/sync/shop_funnel.h"
#include "core/utils/timer_awaits.h"
#include "core/utils/timer_source.h"
#include "features/product/data/product_model.h"

namespace morvane {

namespace {

QString storedCatalogVariant(const QString& productId) {
    const std::shared_ptr<ProductModel> product = StowboxDatabase::productBox().get(productId.toStdString());
    // An id with no stored product gives an empty label, so the null pointer is not followed.
    return product ? product->variantLabel() : QString();
}

}  // namespace

// Members are built in the header's declaration order, not by this list, so a part must be
// declared there before those that are handed it. The callbacks hold this and a reference to
// profile, and both must live as long as the callbacks can be called.
PrintingServices::PrintingServices(const Clock& clock, const BusinessProfileSettings& profile)
    : m_store(StowboxDatabase::settingsBox(), clock),
      m_portNames(StowboxDatabase::settingsBox()),
      m_commands(QtTimerSource::instance()),
      m_bridge(m_spooler, m_portNames, m_serial),
      m_receipts({.spooler = m_spooler,
                  .receiptSettings = [this, &profile] { return ReceiptComposer::currentSettings(m_store, profile); },
                  .tokenOnBill = [&profile] { return tokenShowsOnReceipt(StowboxDatabase::settingsBox(), profile); },
                  .catalog = {.variant = storedCatalogVariant, .unit = storedCatalogUnit}}),
      m_bluetooth({.port = m_serial, .names = m_portNames, .commands = m_commands, .timers = QtTimerSource::instance()}),
      m_thermalQueue({.store = m_store, .spooler = m_spooler, .commands = m_commands}),
      m_printer({.store = m_store,
                 .clock = clock,
                 .timers = QtTimerSource::instance(),
                 .bridge = m_bridge,
                 .spooler = m_receipts,
                 .comPort = m_bluetooth,
                 .receiptSettings = [this, &profile] { return ReceiptComposer::currentSettings(m_store, profile); },
                 .notePrintedBill =
                     [] {
                         // A print that went out is never reported failed for its bookkeeping.
                         try {
                             ShopFunnel(StowboxDatabase::settingsBox()).notePrintedBill();
                         } catch (...) {
                             PrinterLogger::e(QStringLiteral("first print"), PrinterLogger::currentError());
                         }
                     },
                 .catalog = {.variant = storedCatalogVariant, .unit = storedCatalogUnit}}),
      m_outbox(StowboxDatabase::settingsBox(), StowboxDatabase::billBox(), StowboxDatabase::shopBox()) {}

// The outcome of ensure() is dropped; the constant true just gives withinDeadline a value to hold.
QCoro::Task<bool> PrintingServices::ensureThermalQueue() {
    co_await m_thermalQueue.ensure();
    co_return true;
}

QCoro::Task<> PrintingServices::startUp() {
    QCoro::Task<std::optional<bool>> ensuring = withinDeadline(QtTimerSource::instance(), 12'000, ensureThermalQueue());
    // The result is not looked at, so a queue that missed the deadline does not keep the outbox
    // from being flushed.
    co_await std::move(ensuring);
    co_await m_outbox.flush(m_printer);
}

}  // namespace morvane
