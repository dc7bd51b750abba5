// What the add and edit product forms hold and decide, without their widgets: the values, the
// checks of the fields, the codes already taken, the look-up marks, and the products and events a
// save sends.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>
#include <vector>

#include "core/business/business_flags.h"
#include "core/business/business_type.h"
#include "core/catalog/open_food_facts_fill.h"
#include "core/media/picture_slot.h"
#include "core/utils/app_validators.h"
#include "features/product/domain/product.h"
#include "features/product/domain/product_attributes.h"
#include "features/product/domain/product_barcode_type.h"
#include "features/product/presentation/bloc/product_event.h"

namespace morvane {

class CatalogGroupsStore;
class ProductBloc;

enum class ProductFormMode { add, edit };

// The shop as the form reads it when it opens.
struct ProductFormShop {
    BusinessType type = BusinessType::general;
    BusinessFlags flags{};
    bool tracksStock = false;
};

// The fields' texts as the user left them, read when the form is saved.
struct ProductFormTexts {
    QString name{};  // as typed: a name keeps its spaces
    QString barcode{};
    QString extraBarcodes{};  // one code per line
    QString sku{};
    QString brand{};
    QString supplier{};
    QString shortCode{};
    QString hsnCode{};
    QString notes{};
    QString price{};
    QString purchasePrice{};
    QString mrp{};
    QString stock{};  // the opening stock on the add form, the current stock on the edit form
    QString minStock{};
    QString reorderLevel{};
    QString discount{};
    QString otherSizes{};  // clothing shops, add form only
    QString batchNo{};     // the opening batch, add form only
    AttributeMap attributes{};  // every attribute field of the shop's type, by key, as typed

    friend bool operator==(const ProductFormTexts&, const ProductFormTexts&) = default;
};

// A save that did not go: a warning toast, the values kept.
struct ProductFormRefusal {
    QString title;
    QString message;

    friend bool operator==(const ProductFormRefusal&, const ProductFormRefusal&) = default;
};

// The fields that carry a check.
enum class ProductFormField { name, price, purchasePrice, mrp, stock, minStock, reorderLevel, discount };

class ProductFormModel final {
public:
    static const QStringList kUnits;  // the ten units the drop-downs offer, in their order
    static constexpr double kGstRates[] = {0, 5, 12, 18, 28};

    // `item`: the stored product the edit form changes; none for the add form, which makes a new
    // id. `starterCategory` is a new product's category. `groups` outlives the model.
    ProductFormModel(ProductFormShop shop, const CatalogGroupsStore& groups, std::optional<Product> item,
                     const QString& starterCategory = {});
    // A picture picked but never saved is named by nothing: it goes with the form.
    ~ProductFormModel();
    ProductFormModel(const ProductFormModel&) = delete;
    ProductFormModel& operator=(const ProductFormModel&) = delete;

    ProductFormMode mode() const { return m_item ? ProductFormMode::edit : ProductFormMode::add; }
    const QString& id() const { return m_id; }
    const ProductFormShop& shop() const { return m_shop; }
    bool isClothing() const { return m_shop.type == BusinessType::clothing; }
    const std::vector<ProductAttrField>& attributeFields() const { return m_attributeFields; }

    // What the fields start with.
    ProductFormTexts initialTexts() const;
    FieldValidator validator(ProductFormField field) const;

    const QString& category() const { return m_category; }
    void setCategory(const QString& category) { m_category = category; }
    const QString& unit() const { return m_unit; }
    void setUnit(const QString& unit) { m_unit = unit; }
    // The ten units, then the edited item's own unit when it is none of them.
    QStringList unitChoices() const;
    // Empty: bought in sale units.
    const QString& purchaseUnit() const { return m_purchaseUnit; }
    void setPurchaseUnit(const QString& unit) { m_purchaseUnit = unit; }
    double unitsPerPurchase() const { return m_unitsPerPurchase; }
    // A text that reads as a number replaces the value; any other keeps the last one.
    void setUnitsPerPurchaseText(const QString& text);
    QString unitsPerPurchaseHelp() const;

    // The last price typed that reads as a number (0 at first on the add form).
    double price() const { return m_price; }
    // Takes the price when it reads as one; in a clothing shop the garment slab follows it. True
    // when the GST rate moved.
    bool setPriceText(const QString& text);
    double gstRate() const { return m_gstRate; }
    void setGstRate(double rate) { m_gstRate = rate; }

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isFavourite() const { return m_favourite; }
    void setFavourite(bool favourite) { m_favourite = favourite; }
    const std::vector<RecipeUse>& ingredients() const { return m_ingredients; }
    void setIngredients(std::vector<RecipeUse> uses) { m_ingredients = std::move(uses); }
    const QString& ownModifiers() const { return m_ownModifiers; }
    void setOwnModifiers(const QString& json) { m_ownModifiers = json; }
    const QStringList& linkedGroups() const { return m_linkedGroups; }
    void setLinkedGroups(const QStringList& ids) { m_linkedGroups = ids; }
    const std::optional<QDate>& manufactured() const { return m_manufactured; }
    void setManufactured(QDate date) { m_manufactured = date; }
    const std::optional<QDate>& expiry() const { return m_expiry; }
    void setExpiry(QDate date) { m_expiry = date; }

    ProductBarcodeType barcodeType() const { return m_barcodeType; }
    // The barcode text changed: its type follows (the edit form keeps the stored type for the
    // stored code).
    void barcodeEdited(const QString& text);
    // Trimmed and not empty, and carried by a listed product other than this one as its barcode,
    // another barcode or its SKU, in any letter case.
    bool isTaken(const QString& code, const std::vector<Product>& listed) const;
    // "Create barcode": an internal EAN-13 no listed product carries, seeded by the id; none while
    // the field holds a code.
    std::optional<QString> createBarcode(const QString& text, const std::vector<Product>& listed);

    // The photo the form shows, and the file the stored product names until a save lands.
    PictureSlot& photo() { return m_photo; }
    const PictureSlot& photo() const { return m_photo; }
    // A picture the user picked, or none for "Remove photo".
    void photoChosen(const QString& path);

    // The barcode look-up's marks.
    bool nameFromLookup() const { return m_nameFromLookup; }
    bool photoFromLookup() const { return m_photoFromLookup; }
    bool fromCatalog() const { return m_nameFromLookup || m_photoFromLookup; }
    bool lookupBusy() const { return m_lookupBusy; }
    void setLookupBusy(bool busy) { m_lookupBusy = busy; }
    bool applyingHit() const { return m_applyingHit; }
    void setApplyingHit(bool applying) { m_applyingHit = applying; }
    // A name typed by hand is never replaced by a later look-up.
    void nameEdited();
    // Whether a look-up may fill anything: not once the user typed a name and picked a photo.
    bool lookupWanted(const QString& nameText) const;
    bool mayFillName(const QString& nameText) const;
    bool mayFillPhoto() const;
    void hitApplied(const OpenFoodFactsFill& fill);

    // The edit form's stock: the figure it shows, and what it was when shown.
    double stock() const { return m_stock; }
    const QString& shownStockText() const { return m_shownStockText; }
    // The stored item with the form's stock, for the stock movement forms.
    Product stockFormItem() const;
    // After a stock movement form: the listed item's stock becomes the form's, and the text to
    // show; none when the item is no longer listed.
    std::optional<QString> refreshStock(const std::vector<Product>& listed);

    // The item a label is printed for, nothing stored: the stored item (or a new one under the
    // form's id) with the form's name (the stored one, or "Item", when blank), barcode, barcode
    // type, SKU and price.
    Product labelItem(const ProductFormTexts& texts) const;

    // The events of a save of `texts` against the products listed now, or why it does not go.
    // The fields' checks have passed.
    std::variant<ProductFormRefusal, std::vector<ProductEvent>> plan(const ProductFormTexts& texts,
                                                                     const std::vector<Product>& listed) const;
    bool saving() const { return m_saving; }
    // Plans and sends the events to `products` in order; each extra size gets its own copy of
    // the photo. The photo the stored product named goes once the product stored names another.
    // None when sent; nothing happens while a save runs.
    std::optional<ProductFormRefusal> save(const ProductFormTexts& texts, ProductBloc& products);

private:
    Product built(const ProductFormTexts& texts, const std::vector<Product>& listed) const;
    std::optional<ProductFormRefusal> refusedCodes(const QString& barcode, const QString& sku,
                                                   const QStringList& extras,
                                                   const std::vector<Product>& listed) const;
    std::vector<Product> extraSizes(const Product& main, const ProductFormTexts& texts) const;
    double savedStock(const ProductFormTexts& texts, const std::vector<Product>& listed) const;
    void sendCopies(std::vector<ProductEvent>& events, ProductBloc& products) const;

    ProductFormShop m_shop;
    const CatalogGroupsStore& m_groups;
    std::optional<Product> m_item;  // as it was handed to the edit form
    QString m_id;
    std::vector<ProductAttrField> m_attributeFields;

    QString m_category;
    QString m_unit = QStringLiteral("pcs");
    QString m_purchaseUnit;
    double m_unitsPerPurchase = 1;
    double m_price = 0;
    double m_gstRate = 0;
    bool m_active = true;
    bool m_favourite = false;
    std::vector<RecipeUse> m_ingredients;
    QString m_ownModifiers;
    QStringList m_linkedGroups;
    std::optional<QDate> m_manufactured;
    std::optional<QDate> m_expiry;
    ProductBarcodeType m_barcodeType = ProductBarcodeType::unknown;
    PictureSlot m_photo;
    double m_stock = 0;         // edit form: the figure read when the form opened or was refreshed
    QString m_shownStockText;   // what "Current stock" was given then
    bool m_nameFromLookup = false;
    bool m_photoFromLookup = false;
    bool m_lookupBusy = false;
    bool m_applyingHit = false;
    bool m_saving = false;
};

}  // namespace morvane
