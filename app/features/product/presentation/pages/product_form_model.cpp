/*
 * Turns a stored product, or none, into the starting values of a form, and turns the edited values
 * back into the events that store it. Values with their own setters live in the members, while
 * plain text fields come in as ProductFormTexts only when needed. A save runs plan, which checks
 * the codes, builds the main product and adds the extra clothing sizes; then sendCopies gives
 * those sizes their own photo files and sends the events. Afterwards the listed products decide
 * which picture files are kept. The main product's event is always the first, and the later steps
 * count on that.
 */
#include "features/product/presentation/pages/product_form_model.h"

#include <QDebug>
#include <QTime>
#include <QUuid>

#include <algorithm>

#include "core/billing/qty.h"
#include "core/catalog/catalog_groups_store.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/unit_names.h"
#include "core/media/product_image_helper.h"
#include "core/utils/number_text.h"
#include "features/product/domain/clothing_gst.h"
#include "features/product/domain/clothing_sizes.h"
#include "features/product/domain/product_barcode_codec.h"
#include "features/product/presentation/bloc/product_bloc.h"

namespace morvane {

namespace {

const QString kSizeKey = QStringLiteral("size");

// Text that is no number counts as 0.
double decimalOr0(const QString& text) {
    return parseFiniteNumber(text.trimmed()).value_or(0);
}

// Only a whole number counts: "2.5" and "" give the fallback.
std::int64_t wholeOr(const QString& text, std::int64_t fallback) {
    bool ok = false;
    // A number too large for 64 bits also clears ok, so it gives the fallback as well.
    const qlonglong value = text.trimmed().toLongLong(&ok);
    return ok ? value : fallback;
}

// Overwrites the entry in place or appends a new one, so a key is not added twice and the order of
// the entries stays.
void setAttribute(AttributeMap& entries, const QString& key, const QString& value) {
    for (auto& [name, text] : entries)
        if (name == key) {
            text = value;
            return;
        }
    entries.emplace_back(key, value);
}

// The pointer points into the given list and holds only as long as that list is not changed.
const Product* listedById(const std::vector<Product>& listed, const QString& id) {
    const auto found = std::find_if(listed.begin(), listed.end(), [&](const Product& p) { return p.id == id; });
    return found == listed.end() ? nullptr : &*found;
}

// The product state holder lists what it stored: a product that is listed with the photo it was
// sent with has been saved with it.
bool landed(const std::vector<Product>& listed, const Product& sent) {
    const Product* now = listedById(listed, sent.id);
    // Only the id and the photo path are compared. Two missing photos match, so a product sent
    // without one has landed as soon as it is listed without one.
    return now && now->imagePath == sent.imagePath;
}

std::optional<QDateTime> startOf(const std::optional<QDate>& date) {
    if (!date) return std::nullopt;
    // Midnight at the start of that day, in local time.
    return QDateTime(*date, QTime(0, 0));
}

ProductFormRefusal duplicateBarcode() {
    return {t(QStringLiteral("Duplicate barcode")), t(QStringLiteral("A product with this barcode already exists."))};
}

}  // namespace

const QStringList ProductFormModel::kUnits{
    QStringLiteral("pcs"), QStringLiteral("kg"),  QStringLiteral("g"),   QStringLiteral("ltr"),
    QStringLiteral("ml"),  QStringLiteral("m"),   QStringLiteral("pkt"), QStringLiteral("box"),
    QStringLiteral("pack"), QStringLiteral("dozen")};

// The attribute fields are read from m_shop, not from the moved-from parameter; this needs m_shop
// to be declared before m_attributeFields.
ProductFormModel::ProductFormModel(ProductFormShop shop, const CatalogGroupsStore& groups,
                                   std::optional<Product> item, const QString& starterCategory)
    : m_shop(std::move(shop)), m_groups(groups), m_item(std::move(item)),
      m_attributeFields(ProductAttributes::fieldsFor(m_shop.type)) {
    if (!m_item) {
        // The id exists before anything is stored, because createBarcode is seeded with it and
        // isTaken compares against it.
        m_id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        m_category = starterCategory;
        return;
    }
    const Product& stored = *m_item;
    m_id = stored.id;
    m_category = stored.category;
    m_unit = stored.unit.isEmpty() ? QStringLiteral("pcs") : stored.unit;
    m_purchaseUnit = stored.purchaseUnit;
    // A stored 0 or negative count opens as 1, the same floor that built applies on saving.
    m_unitsPerPurchase = stored.unitsPerPurchase < 1 ? 1 : stored.unitsPerPurchase;
    m_price = stored.price;
    m_gstRate = stored.gstRate;
    m_active = stored.isActive;
    m_favourite = stored.isFavourite;
    m_ingredients = stored.recipeUses();
    // One stored text is split in two here, the item's own modifiers and the ids of linked groups;
    // built joins them again with compose.
    m_ownModifiers = m_groups.legacyJson(stored.modifiersJson);
    m_linkedGroups = m_groups.linkedIds(stored.modifiersJson);
    m_barcodeType = ProductBarcodeCodec::resolve(stored.barcode, stored.barcodeType);
    m_photo.reset(stored.imagePath.value_or(QString()));
    m_stock = stored.stock;
    // Needs m_unit set above. savedStock later compares the field with this exact text to tell
    // whether the user changed the stock.
    m_shownStockText = Qty::format(m_stock, m_unit);
}

ProductFormModel::~ProductFormModel() {
    m_photo.discard();
}

ProductFormTexts ProductFormModel::initialTexts() const {
    ProductFormTexts texts;
    if (!m_item) {
        // Only these four start at "0"; prices start blank. Each attribute field still gets an
        // entry, with an empty text.
        texts.stock = texts.minStock = texts.reorderLevel = texts.discount = QStringLiteral("0");
        for (const ProductAttrField& field : m_attributeFields) texts.attributes.emplace_back(field.key, QString());
        return texts;
    }
    const Product& item = *m_item;
    texts.name = item.name;
    texts.barcode = item.barcode;
    texts.extraBarcodes = item.extraBarcodes().join(QLatin1Char('\n'));
    texts.sku = item.sku;
    texts.brand = item.brand;
    texts.supplier = item.supplierName;
    texts.shortCode = item.shortCode;
    texts.hsnCode = item.hsnCode;
    texts.notes = item.notes;
    texts.price = fixedNumberText(item.price, 2);
    texts.purchasePrice = fixedNumberText(item.purchasePrice, 2);
    texts.mrp = fixedNumberText(item.mrp, 2);
    // The kept text is used instead of formatting the stock anew, so an untouched field equals it
    // in savedStock.
    texts.stock = m_shownStockText;
    texts.minStock = QString::number(item.minStock);
    texts.reorderLevel = QString::number(item.reorderLevel);
    texts.discount = fixedNumberText(item.itemDiscountPercent, 1);
    const AttributeMap stored = item.attrMap();
    for (const ProductAttrField& field : m_attributeFields)
        texts.attributes.emplace_back(field.key, ProductAttributes::value(stored, field.key));
    return texts;
}

FieldValidator ProductFormModel::validator(ProductFormField field) const {
    const auto nonNegative = [](QString label) -> FieldValidator {
        // The label moves into the returned function, which is called long after this one has
        // ended.
        return [label = std::move(label)](const QString& text) { return AppValidators::nonNegativeNumber(text, label); };
    };
    switch (field) {
        case ProductFormField::name: return AppValidators::required(QStringLiteral("Please enter a name"));
        case ProductFormField::price: return &AppValidators::price;
        case ProductFormField::purchasePrice: return nonNegative(QStringLiteral("Purchase price"));
        case ProductFormField::mrp: return nonNegative(QStringLiteral("MRP"));
        case ProductFormField::stock:
            return nonNegative(m_item ? QStringLiteral("Stock") : QStringLiteral("Opening stock"));
        case ProductFormField::minStock: return nonNegative(QStringLiteral("Minimum stock"));
        case ProductFormField::reorderLevel: return nonNegative(QStringLiteral("Reorder level"));
        case ProductFormField::discount: return &AppValidators::percent;
    }
    return {};
}

QStringList ProductFormModel::unitChoices() const {
    return m_item ? Product::unitChoices(m_unit) : kUnits;
}

void ProductFormModel::setUnitsPerPurchaseText(const QString& text) {
    // A number below 1 is kept as typed and raised only in built: "0.5" is held as 0.5 and saved
    // as 1.
    if (const std::optional<double> value = parseFiniteNumber(text.trimmed())) m_unitsPerPurchase = *value;
}

QString ProductFormModel::unitsPerPurchaseHelp() const {
    if (m_purchaseUnit.isEmpty()) return t(QStringLiteral("Leave as 1 when you buy and sell the same unit"));
    return t(QStringLiteral("1 {purchase} adds this many {unit} to stock"),
             {{QStringLiteral("purchase"), shownUnit(m_purchaseUnit)}, {QStringLiteral("unit"), shownUnit(m_unit)}});
}

bool ProductFormModel::setPriceText(const QString& text) {
    if (const std::optional<double> value = parseFiniteNumber(text.trimmed())) m_price = *value;
    if (!isClothing()) return false;
    // This runs even when the text was no number, with the last price that was. The present rate
    // goes in too, so a rate set by hand is weighed again at the next price edit.
    const double rate = clothingGstRate(m_price, m_gstRate);
    if (rate == m_gstRate) return false;
    m_gstRate = rate;
    return true;
}

void ProductFormModel::barcodeEdited(const QString& text) {
    const QString code = text.trimmed();
    // Typing one digit more and deleting it again returns to the stored code, and so to the stored
    // type. An emptied field goes to infer, even when the stored barcode is empty too.
    if (m_item && !code.isEmpty() && code == m_item->barcode.trimmed())
        m_barcodeType = ProductBarcodeCodec::resolve(code, m_item->barcodeType);
    else
        m_barcodeType = ProductBarcodeCodec::infer(code);
}

bool ProductFormModel::isTaken(const QString& code, const std::vector<Product>& listed) const {
    // Blank codes never clash; otherwise two products without a SKU would refuse each other.
    if (code.trimmed().isEmpty()) return false;
    // The product's own listed entry is skipped, or every save of an edit would clash with itself.
    return std::any_of(listed.begin(), listed.end(),
                       [&](const Product& other) { return other.id != m_id && other.matchesScanCode(code); });
}

std::optional<QString> ProductFormModel::createBarcode(const QString& text, const std::vector<Product>& listed) {
    if (!text.trimmed().isEmpty()) return std::nullopt;
    // Each candidate is tested with isTaken, so it is checked against other products' SKUs and
    // extra barcodes too, not just their main barcodes.
    const QString code =
        ProductBarcodeCodec::generateUnique(m_id, [&](const QString& candidate) { return isTaken(candidate, listed); });
    // The type is set directly, but the code is only returned: the model keeps no barcode text, so
    // the caller has to put it into the field.
    m_barcodeType = ProductBarcodeType::ean13;
    return code;
}

void ProductFormModel::photoChosen(const QString& path) {
    m_photo.replace(path);
    // With the mark gone, mayFillPhoto refuses to replace the user's picture, but allows a fill
    // again once the slot is empty.
    m_photoFromLookup = false;
}

void ProductFormModel::nameEdited() {
    // If a look-up wrote "Tea" and the user makes it "Tea 100 g", the mark drops and mayFillName
    // stays false until the field is emptied. While a hit is being applied the change is the
    // look-up's own and is ignored.
    if (!m_applyingHit) m_nameFromLookup = false;
}

bool ProductFormModel::lookupWanted(const QString& nameText) const {
    if (nameText.trimmed().isEmpty()) return true;
    // The answer is the same as mayFillName or mayFillPhoto: false only for a name typed by hand
    // next to a photo that did not come from a look-up. A typed name without a photo still wants
    // one, for the picture. A change to either of those rules has to be made here too.
    if (!m_nameFromLookup && !m_photo.path().isEmpty()) return m_photoFromLookup;
    return true;
}

bool ProductFormModel::mayFillName(const QString& nameText) const {
    return nameText.trimmed().isEmpty() || m_nameFromLookup;
}

bool ProductFormModel::mayFillPhoto() const {
    return m_photo.path().isEmpty() || m_photoFromLookup;
}

void ProductFormModel::hitApplied(const OpenFoodFactsFill& fill) {
    // Marks are only raised here. A fill that left the name alone does not clear the mark of an
    // earlier one that wrote it.
    if (fill.filledName) m_nameFromLookup = true;
    if (fill.filledImage) m_photoFromLookup = true;
}

Product ProductFormModel::stockFormItem() const {
    Product item = m_item.value_or(Product{});
    item.stock = m_stock;
    return item;
}

std::optional<QString> ProductFormModel::refreshStock(const std::vector<Product>& listed) {
    const Product* now = listedById(listed, m_id);
    if (!now) return std::nullopt;
    m_stock = now->stock;
    // Figure and text change together. Once the field shows the returned text, savedStock sees it
    // as untouched and does not save the movement over again as a typed stock.
    m_shownStockText = Qty::format(m_stock, m_unit);
    return m_shownStockText;
}

std::optional<ProductFormRefusal> ProductFormModel::refusedCodes(const QString& barcode, const QString& sku,
                                                                 const QStringList& extras,
                                                                 const std::vector<Product>& listed) const {
    // The first clash found decides the message: barcode, then SKU, then the extra barcodes in
    // their order.
    if (isTaken(barcode, listed)) return duplicateBarcode();
    if (isTaken(sku, listed))
        return ProductFormRefusal{t(QStringLiteral("Duplicate SKU")),
                                  t(QStringLiteral("A product with this SKU already exists."))};
    for (const QString& code : extras) {
        // A code counts itself among the extras, so only a count above 1 is a repeat: "A1" and
        // "a1" each count 2.
        const bool sameAsOwn = code.compare(barcode, Qt::CaseInsensitive) == 0 ||
                               code.compare(sku, Qt::CaseInsensitive) == 0;
        // The edit form keeps a repeat once; the add form refuses it.
        const bool repeated =
            !m_item && std::count_if(extras.begin(), extras.end(), [&](const QString& other) {
                           return other.compare(code, Qt::CaseInsensitive) == 0;
                       }) > 1;
        if (sameAsOwn || repeated || isTaken(code, listed)) return duplicateBarcode();
    }
    return std::nullopt;
}

double ProductFormModel::savedStock(const ProductFormTexts& texts, const std::vector<Product>& listed) const {
    if (!m_item) return m_shop.tracksStock ? decimalOr0(texts.stock) : 0;
    // Stock the form did not change is the stock of the moment: a sale or a pulled change made
    // while the form was open stays.
    const Product* now = listedById(listed, m_id);
    // A product no longer listed falls back to the stock it had when the form was opened.
    const double current = now ? now->stock : m_item->stock;
    // Texts are compared, not numbers. If the field showed "10" and a sale has brought the listed
    // stock to 8, an untouched field saves 8, while a typed "12" saves 12. Without stock tracking
    // the field is ignored.
    if (!m_shop.tracksStock || texts.stock.trimmed() == m_shownStockText.trimmed()) return current;
    return decimalOr0(texts.stock);
}

Product ProductFormModel::labelItem(const ProductFormTexts& texts) const {
    Product product = m_item.value_or(Product{});
    product.id = m_id;
    const QString name = texts.name.trimmed();
    product.name = !name.isEmpty() ? name : m_item ? m_item->name : t(QStringLiteral("Item"));
    product.barcode = texts.barcode.trimmed();
    product.barcodeType = storageName(m_barcodeType);
    product.sku = texts.sku.trimmed();
    // While the price text is no number, the last price that could be read is printed.
    product.price = parseFiniteNumber(texts.price.trimmed()).value_or(m_price);
    return product;
}

Product ProductFormModel::built(const ProductFormTexts& texts, const std::vector<Product>& listed) const {
    // Starting from the stored product carries over whatever the form does not set below.
    Product product = m_item.value_or(Product{});
    product.id = m_id;
    product.name = texts.name;
    product.barcode = texts.barcode.trimmed();
    product.barcodeType = storageName(m_barcodeType);
    // Decoding and encoding turns the one-per-line text of the field into the stored form.
    product.extraBarcodesJson = Product::encodeExtraBarcodes(Product::decodeExtraBarcodes(texts.extraBarcodes));
    product.sku = texts.sku.trimmed();
    product.brand = texts.brand.trimmed();

    // The edit form keeps attributes it does not show; an emptied field drops its key.
    AttributeMap attributes = m_item ? m_item->attrMap() : AttributeMap{};
    // Typed values are laid over the stored ones, so keys the form has no field for survive.
    for (const auto& [key, text] : texts.attributes) setAttribute(attributes, key, text.trimmed());
    product.attributesJson = ProductAttributes::encode(attributes);

    product.category = m_category;
    product.unit = m_unit;
    product.purchaseUnit = m_purchaseUnit;
    product.unitsPerPurchase = std::max(1.0, m_unitsPerPurchase);
    product.recipeJson = Product::encodeRecipe(m_ingredients);
    // An unreadable price keeps the last good one, while an unreadable purchase price or MRP
    // becomes 0.
    product.price = parseFiniteNumber(texts.price.trimmed()).value_or(m_price);
    product.purchasePrice = decimalOr0(texts.purchasePrice);
    product.mrp = decimalOr0(texts.mrp);
    product.stock = savedStock(texts, listed);
    // With tracking, an unreadable reorder level becomes 5 on the edit form and 0 on the add form.
    // Without tracking, a new product gets zeros and an edited one keeps its stored levels.
    if (m_shop.tracksStock) {
        product.minStock = wholeOr(texts.minStock, 0);
        product.reorderLevel = wholeOr(texts.reorderLevel, m_item ? 5 : 0);
    } else if (!m_item) {
        product.minStock = 0;
        product.reorderLevel = 0;
    }
    product.supplierName = texts.supplier.trimmed();
    product.itemDiscountPercent = decimalOr0(texts.discount);
    product.isActive = m_active;
    product.isFavourite = m_favourite;
    product.shortCode = texts.shortCode.trimmed();
    // Without the modifiers module the edit form leaves the item's groups as they are.
    if (m_shop.flags.modifiers || !m_item) product.modifiersJson = m_groups.compose(m_ownModifiers, m_linkedGroups);
    product.hsnCode = texts.hsnCode.trimmed();
    product.gstRate = m_gstRate;
    // No photo is stored as none, not as an empty path; sendCopies and save test imagePath for
    // that.
    product.imagePath = m_photo.path().isEmpty() ? std::nullopt : std::optional(m_photo.path());
    product.notes = texts.notes.trimmed();
    return product;
}

std::vector<Product> ProductFormModel::extraSizes(const Product& main, const ProductFormTexts& texts) const {
    if (m_item || !isClothing()) return {};
    const AttributeMap attributes = main.attrMap();
    const QString ownSize = ProductAttributes::value(attributes, kSizeKey).trimmed().toLower();
    std::vector<Product> sizes;
    for (const ClothingSizeExtra& extra : ClothingSizes::parseExtras(texts.otherSizes)) {
        // The main product already stands for its own size: with main size "M", an extra "m" is
        // skipped.
        if (extra.size.toLower() == ownSize) continue;
        // The copy still names the main product's photo file at this point; sendCopies replaces
        // that before anything is sent.
        Product size = main;
        size.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        size.barcode = extra.barcode;
        // A main SKU "TS1" with the extra size "L" gives "TS1-L"; without a main SKU the size has
        // none either.
        size.sku = main.sku.isEmpty() ? QString() : main.sku + QLatin1Char('-') + extra.size;
        size.stock = m_shop.tracksStock ? extra.stock : 0;
        // Every size starts from the main product's attributes and differs only in the size entry.
        AttributeMap own = attributes;
        setAttribute(own, kSizeKey, extra.size);
        size.attributesJson = ProductAttributes::encode(own);
        // The main item's other barcodes stay its own: a copy would clash with it in the store.
        size.extraBarcodesJson.clear();
        sizes.push_back(std::move(size));
    }
    return sizes;
}

// Decides without sending or changing anything, so a refusal leaves the form and the stored
// products as they were.
std::variant<ProductFormRefusal, std::vector<ProductEvent>> ProductFormModel::plan(
    const ProductFormTexts& texts, const std::vector<Product>& listed) const {
    const QString barcode = texts.barcode.trimmed();
    const QString sku = texts.sku.trimmed();
    if (std::optional<ProductFormRefusal> refusal =
            refusedCodes(barcode, sku, Product::decodeExtraBarcodes(texts.extraBarcodes), listed))
        return *refusal;
    // Built only after the codes have passed, and the MRP check uses its parsed numbers rather
    // than the texts.
    const Product main = built(texts, listed);
    if (const std::optional<QString> message = Product::sellingAboveMrpMessage(main.price, main.mrp))
        return ProductFormRefusal{t(QStringLiteral("MRP")), t(*message)};

    std::vector<ProductEvent> events;
    if (m_item) {
        events.emplace_back(UpdateProduct{main});
        return events;
    }
    const bool batches = m_shop.flags.batches;
    // The main product must go in first: save ties the form's photo to the first event. Only this
    // event carries the batch and its dates; the extra sizes are added without them.
    events.emplace_back(AddProduct{.product = main,
                                   .batchNo = batches ? texts.batchNo.trimmed() : QString(),
                                   .expiry = batches ? startOf(m_expiry) : std::nullopt,
                                   .manufactured = batches ? startOf(m_manufactured) : std::nullopt});
    for (Product& size : extraSizes(main, texts)) events.emplace_back(AddProduct{.product = std::move(size)});
    return events;
}

void ProductFormModel::sendCopies(std::vector<ProductEvent>& events, ProductBloc& products) const {
    // Each extra size names a file of its own, so removing one size's photo later spares the others.
    for (std::size_t i = 1; i < events.size(); ++i) {
        Product& size = std::get<AddProduct>(events[i]).product;
        if (!size.imagePath) continue;
        const ProductImageHelper::Stored copy = ProductImageHelper::copyPicture(*size.imagePath);
        if (!copy) qWarning().noquote() << QStringLiteral("Size photo not copied: %1").arg(copy.error().message);
        // If copying fails, the size is saved without a photo rather than sharing the main
        // product's file.
        size.imagePath = copy ? *copy : std::nullopt;
    }
    // Sent only after all copies are made, so the events already carry their final photo paths.
    for (const ProductEvent& event : events) products.add(event);
}

std::optional<ProductFormRefusal> ProductFormModel::save(const ProductFormTexts& texts, ProductBloc& products) {
    // A second call during a save returns none, just as a sent save does, and sends nothing.
    if (m_saving) return std::nullopt;
    m_saving = true;
    auto planned = plan(texts, products.state().products);
    if (const auto* refusal = std::get_if<ProductFormRefusal>(&planned)) {
        // Lowered on a refusal, so the user can correct the values and save again.
        m_saving = false;
        return *refusal;
    }
    auto& events = std::get<std::vector<ProductEvent>>(planned);
    sendCopies(events, products);

    // The list is read again after sending, because landed looks in it for the products just sent.
    const std::vector<Product>& listed = products.state().products;
    const auto productOf = [](const ProductEvent& event) {
        if (const auto* add = std::get_if<AddProduct>(&event)) return add->product;
        return std::get<UpdateProduct>(event).product;
    };
    // The photo slot follows what was really stored: it is committed only when the listed product
    // names the photo that was sent, and discarded otherwise.
    if (landed(listed, productOf(events.front())))
        m_photo.commit();
    else
        m_photo.discard();
    for (std::size_t i = 1; i < events.size(); ++i) {
        const Product size = productOf(events[i]);
        // A copied file whose size did not reach the list is named by no listed product under that
        // id, so it is deleted here. The main product's own photo was settled above.
        if (size.imagePath && !landed(listed, size)) (void)ProductImageHelper::deleteIfExists(*size.imagePath);
    }
    return std::nullopt;
}

}  // namespace morvane
