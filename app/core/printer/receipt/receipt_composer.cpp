// The print layouts of one paper.
#include "core/printer/receipt/receipt_composer.h"

#include "core/business/business_profile_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_builder.h"
#include "core/printer/receipt/prominent_token.h"
#include "core/printer/receipt/receipt_sample_bill.h"
#include "core/printer/storage/printer_settings_store.h"
#include "core/sync/sync_ids.h"
#include "features/restaurant/domain/table_caption.h"

namespace morvane {

namespace {

// Turns bills, kitchen tickets, token data and plain lines into printer bytes for the paper size
// given at construction. Receipts and kitchen tickets are handed to their layout classes; token
// and plain slips are built here, with the builder initialised first, then filled, then cut, and
// its bytes taken last. The test print takes the same route as a real bill.
EscPosBuilderOptions slipOptions() {
    return {.forceRasterText = AppLanguageSettings::current().usesDevanagari()};
}

}  // namespace

ReceiptComposer::ReceiptComposer(PrinterPaperSize paper, ReceiptCatalog catalog)
    : m_paper(paper), m_catalog(std::move(catalog)) {}

// One flag is enough for the dining layout: a shop with kitchen tickets but no tables still gets
// it.
bool ReceiptComposer::usesKiranaLayout(const BusinessFlags& flags) {
    return !flags.tables && !flags.kot;
}

ReceiptPrintSettings ReceiptComposer::currentSettings(const PrinterSettingsStore& printers,
                                                      const BusinessProfileSettings& profile) {
    ReceiptPrintSettings settings{.font = printers.billFont(),
                                  .darkness = printers.billDarkness(),
                                  .gstOnBills = profile.gstOnBills()};
    try {
        settings.kiranaLayout = usesKiranaLayout(profile.flags());
    } catch (...) {
        // A failure to read the flags must not stop the receipt from printing, so the exception
        // ends here.
        settings.kiranaLayout = false;
    }
    return settings;
}

QByteArray ReceiptComposer::compose(const Bill& bill, const Shop& shop, const ReceiptPrintSettings& settings,
                                    const ReceiptOptions& options) const {
    return ReceiptLayout::compose(m_paper, m_catalog, bill, shop, settings, options);
}

QByteArray ReceiptComposer::composeKitchenTicket(const KotTicket& ticket, const KitchenTicketOptions& options) const {
    return KitchenTicketLayout::compose(m_paper, ticket, options);
}

QByteArray ReceiptComposer::composeTokenSlip(const QString& billNo, const QString& shopName, const QString& tableLabel,
                                             const QString& tokenNo) const {
    EscPosBuilder builder(m_paper, slipOptions());
    builder.init();
    builder.align(EscPosAlign::center);
    if (const QString name = shopName.trimmed(); !name.isEmpty()) builder.text(name);
    // Leaves the builder centred, which the lines below depend on as they set no alignment
    // themselves.
    writeProminentToken(builder, tokenNo);
    if (const QString number = billNo.trimmed(); !number.isEmpty()) {
        builder.text(t(QStringLiteral("Bill: %1")).arg(number));
        if (SyncIds::isProvisional(number)) builder.text(t("PROVISIONAL — joins the shop series on sync"));
    }
    if (!tableLabel.trimmed().isEmpty()) builder.text(t(QStringLiteral("Table: %1")).arg(tableDetail(tableLabel)));
    builder.cut(2);
    return builder.bytes();
}

QByteArray ReceiptComposer::composeTestPrint(const QString& shopName, const ReceiptPrintSettings& settings,
                                             const QDateTime& now) const {
    // The shop-counter form is asked for through the options, so it does not depend on the
    // kiranaLayout of the settings passed in.
    return compose(ReceiptSampleBill::bill(now), ReceiptSampleBill::shop(shopName), settings,
                   {.includeLogo = false, .kiranaSlip = true, .showToken = true});
}

QByteArray ReceiptComposer::composePlain(const QStringList& lines) const {
    EscPosBuilder builder(m_paper, slipOptions());
    builder.init();
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i < 2) builder.align(i == 0 ? EscPosAlign::center : EscPosAlign::left);
        builder.text(lines[i]);
    }
    builder.cut(2);
    return builder.bytes();
}

}  // namespace morvane
