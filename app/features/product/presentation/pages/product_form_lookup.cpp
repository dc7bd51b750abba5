/*
 * Connects edits of the barcode field to a catalogue look-up and puts the answer into the form. An
 * edit first updates the barcode type in the model, then reaches the look-up together with
 * callbacks that ask the model or change the form. A hit goes to apply, which fills what the model
 * allows, records it there and shows a toast; a miss goes to missed, which only shows a toast.
 */
#include "features/product/presentation/pages/product_form_lookup.h"

#include <QDebug>
#include <QLineEdit>

#include "core/catalog/open_food_facts_fill.h"
#include "core/i18n/app_language_settings.h"
#include "core/widgets/app_toast.h"
#include "features/product/presentation/pages/product_form_model.h"
#include "features/product/presentation/widgets/product_barcode_field.h"

namespace morvane {

ProductFormLookup::ProductFormLookup(ProductFormModel& model, QLineEdit& name, ProductBarcodeField& field,
                                     QWidget& form, OpenFoodFactsApi api, const OpenFoodFactsSettings& settings,
                                     TimerSource& timers, std::function<void()> photoChanged)
    : m_model(model), m_name(name), m_field(field), m_form(form), m_photoChanged(std::move(photoChanged)),
      m_lookup(std::move(api), settings, timers) {}

ProductFormLookup::~ProductFormLookup() {
    // The callbacks given to the look-up capture this, so it is stopped while the members they use
    // still exist.
    m_lookup.dispose();
}

void ProductFormLookup::barcodeChanged(const QString& text) {
    m_model.barcodeEdited(text);
    // The name is read when the look-up asks, not at the edit, so a name typed in between counts.
    m_lookup.onBarcode(text, {.wanted = [this] { return m_model.lookupWanted(m_name.text()); },
                              .busy =
                                  [this](bool busy) {
                                      m_model.setLookupBusy(busy);
                                      m_field.setLookupBusy(busy);
                                  },
                              .onHit = [this](const OpenFoodFactsHit& hit) { return apply(hit); },
                              .onMiss = [this](OpenFoodFactsMiss miss) { missed(miss); }});
}

QCoro::Task<> ProductFormLookup::apply(OpenFoodFactsHit hit) {
    // Raised before the name field is written, so that nameEdited does not take the fill for
    // typing and drop the look-up mark; both ways out lower it.
    m_model.setApplyingHit(true);
    const std::expected<OpenFoodFactsFill, Failure> fill = fillFromOpenFoodFacts(
        m_model.mayFillPhoto(), m_model.mayFillName(m_name.text()), hit, m_model.photo(), m_name);
    if (!fill) {
        // Nothing is shown: the form stays as the user left it, a name already written in aside.
        qWarning().noquote() << QStringLiteral("Look-up not applied: %1").arg(fill.error().message);
        m_model.setApplyingHit(false);
        co_return;
    }
    m_model.hitApplied(*fill);
    if (fill->filledImage) m_photoChanged();
    // Read after hitApplied, so it includes this fill; a mark left by an earlier fill also keeps
    // it true.
    m_field.setFromCatalog(m_model.fromCatalog());
    const QList<std::pair<QString, QString>> source{{QStringLiteral("source"), hit.source}};
    // A hit that filled neither gets the same words as a barcode that was not found.
    if (fill->filledName && fill->filledImage)
        AppToast::success(&m_form, t(QStringLiteral("Name and photo added from {source}"), source));
    else if (fill->filledName)
        AppToast::success(&m_form, t(QStringLiteral("Name added from {source}"), source));
    else if (fill->filledImage)
        AppToast::success(&m_form, t(QStringLiteral("Photo added from {source}"), source));
    else
        AppToast::info(&m_form, t(QStringLiteral("No product found for this barcode.")));
    m_model.setApplyingHit(false);
}

void ProductFormLookup::missed(OpenFoodFactsMiss miss) {
    switch (miss) {
        case OpenFoodFactsMiss::notFound:
            AppToast::info(&m_form, t(QStringLiteral("No product found for this barcode.")));
            return;
        case OpenFoodFactsMiss::network:
            AppToast::info(&m_form, t(QStringLiteral("Could not reach Open Food Facts. Check the internet.")));
            return;
        case OpenFoodFactsMiss::unsupported:
            AppToast::info(&m_form, t(QStringLiteral("Open Food Facts only has packaged product barcodes.")));
            return;
    }
}

}  // namespace morvane
