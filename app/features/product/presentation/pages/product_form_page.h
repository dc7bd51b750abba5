// The add and edit product forms: one scrolling form over the form model, which decides; the
// page shows its values, reads the fields and sends the save. The edit form starts from the
// stored product, shows its current stock and leads to the stock movement forms.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "core/catalog/open_food_facts_api.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/media/image_picker.h"
#include "core/navigation/page_navigation.h"
#include "features/inventory/presentation/widgets/stock_date_picker.h"
#include "features/product/presentation/pages/product_form_model.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace morvane {

class CatalogGroupPicker;
class CategoryHelper;
class CategoryPicker;
class Clock;
class FormField;
class ModifierGroupsEditor;
class PrimaryButton;
class ProductAdvancedFields;
class ProductBarcodeField;
class ProductBloc;
class ProductFormLookup;
class ProductPhotoButton;
class RecipeEditor;
class SwitchRow;
class TimerSource;

class ProductFormPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        std::optional<Product> item;  // the stored product to edit; none adds a new one
        ProductFormShop shop;         // as it is when the form opens
        ProductBloc& products;        // everything borrowed outlives the page
        CategoryHelper& categories;
        const CatalogGroupsStore& groups;
        OpenFoodFactsSettings lookupSettings;
        OpenFoodFactsApi lookupApi;
        TimerSource& timers;
        const Clock& clock;
        ImagePickerFactory makePicker;
        StockDatePicker pickDate = pickStockDate;
        // The scanner page: the code it read, or none when left.
        std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> scan{};
        std::function<void()> scheduleSync{};  // after a category is added
        PageNavigation navigation{};
    };

    explicit ProductFormPage(Setup setup, QWidget* parent = nullptr);
    ~ProductFormPage() override;
    Q_DISABLE_COPY_MOVE(ProductFormPage)

    const ProductFormModel& model() const { return m_model; }
    // The fields' texts as a save reads them.
    ProductFormTexts texts() const;
    // What the save button does; the form closes unless a check or a refusal stops it.
    void save();
    void printLabel();

private:
    QWidget* buildForm();
    void addPhotoRow(QVBoxLayout* column, QWidget* form);
    void addIdentityRows(QVBoxLayout* column, QWidget* form);
    void addUnitRows(QVBoxLayout* column, QWidget* form);
    void addPriceRows(QVBoxLayout* column, QWidget* form);
    void addStockRows(QVBoxLayout* column, QWidget* form);
    void addShopRows(QVBoxLayout* column, QWidget* form);
    void addModuleRows(QVBoxLayout* column, QWidget* form);
    void addBatchRows(QVBoxLayout* column, QWidget* form);
    FormField* field(const QString& caption, const QString& hint, const char* name,
                     std::optional<ProductFormField> check, QWidget* form);
    void unitChanged();
    void priceChanged(const QString& text);
    void showGstRate();
    void createBarcode();
    void choosePhoto();
    void storePicked(ImageSource source);
    void pickDate(bool expiry);
    void openStockForm(const QString& location);
    void leave();

    Setup m_setup;
    ProductFormModel m_model;
    std::unique_ptr<ImagePicker> m_picker;
    std::unique_ptr<ProductFormLookup> m_lookup;

    ProductPhotoButton* m_photo = nullptr;
    FormField* m_name = nullptr;
    ProductBarcodeField* m_barcode = nullptr;
    FormField* m_sku = nullptr;
    FormField* m_brand = nullptr;
    std::vector<std::pair<QString, FormField*>> m_attributes;
    FormField* m_otherSizes = nullptr;
    CategoryPicker* m_category = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_purchaseUnit = nullptr;
    FormField* m_unitsPerPurchase = nullptr;
    RecipeEditor* m_recipe = nullptr;
    FormField* m_price = nullptr;
    FormField* m_purchasePrice = nullptr;
    FormField* m_mrp = nullptr;
    FormField* m_stock = nullptr;
    FormField* m_minStock = nullptr;
    FormField* m_reorderLevel = nullptr;
    FormField* m_supplier = nullptr;
    FormField* m_discount = nullptr;
    SwitchRow* m_active = nullptr;
    SwitchRow* m_favourite = nullptr;
    FormField* m_shortCode = nullptr;
    CatalogGroupPicker* m_groupPicker = nullptr;
    ModifierGroupsEditor* m_modifiers = nullptr;
    FormField* m_hsn = nullptr;
    QComboBox* m_gst = nullptr;
    QLineEdit* m_batchNo = nullptr;
    QPushButton* m_mfgButton = nullptr;
    QPushButton* m_expiryButton = nullptr;
    ProductAdvancedFields* m_advanced = nullptr;
    PrimaryButton* m_save = nullptr;
    std::vector<FormField*> m_checked;  // the fields whose checks a save runs
};

}  // namespace morvane
