// The product form's side of the barcode look-up: the type of a typed code, asking Open Food
// Facts once the user pauses, filling the name and photo it allows, and telling the user how it
// went. It lives as long as its form; answers that come after are dropped.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/catalog/open_food_facts_api.h"
#include "core/catalog/open_food_facts_lookup.h"

class QLineEdit;
class QWidget;

namespace morvane {

class OpenFoodFactsSettings;
class ProductBarcodeField;
class ProductFormModel;
class TimerSource;

class ProductFormLookup final {
public:
    // Everything given outlives the look-up; `photoChanged` redraws the form's photo.
    ProductFormLookup(ProductFormModel& model, QLineEdit& name, ProductBarcodeField& field, QWidget& form,
                      OpenFoodFactsApi api, const OpenFoodFactsSettings& settings, TimerSource& timers,
                      std::function<void()> photoChanged);
    ~ProductFormLookup();
    ProductFormLookup(const ProductFormLookup&) = delete;
    ProductFormLookup& operator=(const ProductFormLookup&) = delete;

    // Called with the whole text at every change of the barcode field.
    void barcodeChanged(const QString& text);

private:
    QCoro::Task<> apply(OpenFoodFactsHit hit);
    void missed(OpenFoodFactsMiss miss);

    ProductFormModel& m_model;
    QLineEdit& m_name;
    ProductBarcodeField& m_field;
    QWidget& m_form;
    std::function<void()> m_photoChanged;
    OpenFoodFactsLookup m_lookup;
};

}  // namespace morvane
