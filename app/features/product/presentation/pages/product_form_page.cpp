/*
 * Builds one scrolling form for both adding and editing a product and passes what is entered to a
 * model that holds the rules. Plain text stays in the fields until texts() collects it for saving
 * or for a label, while choices, switches, dates and the photo go to the model as soon as they
 * change. Rows that the shop or the mode does not need are never made, so their pointers stay null
 * and later code tests for that. Saving validates the checked fields first, then lets the model
 * refuse or send its events, and leaves the page.
 */
#include "features/product/presentation/pages/product_form_page.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/catalog/category_helper.h"
#include "core/catalog/open_food_facts_settings.h"
#include "core/i18n/app_language_settings.h"
#include "core/i18n/unit_names.h"
#include "core/theme/app_fixed_colors.h"
#include "core/utils/clock.h"
#include "core/utils/number_text.h"
#include "core/widgets/add_category_page.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/category_picker.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/covering_page.h"
#include "core/widgets/form_field.h"
#include "core/widgets/image_source_page.h"
#include "core/widgets/input_label.h"
#include "core/widgets/picked_picture.h"
#include "core/widgets/primary_button.h"
#include "core/widgets/scrolling_column.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/pages/product_form_lookup.h"
#include "features/product/presentation/widgets/catalog_group_picker.h"
#include "features/product/presentation/widgets/collapsible_section.h"
#include "features/product/presentation/widgets/modifier_groups_editor.h"
#include "features/product/presentation/widgets/product_advanced_fields.h"
#include "features/product/presentation/widgets/product_barcode_field.h"
#include "features/product/presentation/widgets/product_photo_button.h"
#include "features/product/presentation/widgets/recipe_editor.h"
#include "features/product/presentation/widgets/switch_row.h"
#include "core/widgets/help_text.h"

namespace morvane {

namespace {

// Shared by the form and the save button below it, so that both stop growing at the same width on
// a wide window.
constexpr int kFormWidth = 720;

// A drop-down under its caption, as close as a text field is to its own.
QComboBox* captionedChoice(const QString& caption, const char* name, QVBoxLayout* column, QWidget* form) {
    // The caption and the box sit in a holder of their own, because the form's column would put
    // its larger spacing between them. The caller gets the box to fill and connect; the holder
    // stays its parent.
    auto* holder = new QWidget(form);
    auto* stack = new QVBoxLayout(holder);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(0);
    stack->addWidget(new InputLabel(caption, holder));
    auto* box = new QComboBox(holder);
    box->setObjectName(QLatin1String(name));
    stack->addWidget(box);
    column->addWidget(holder);
    return box;
}

// A rate of 0 gets words of its own, and other rates are written without decimals, so 18 reads
// "18%".
QString gstLabel(double rate) {
    return rate == 0 ? QStringLiteral("0% (Exempt)") : fixedNumberText(rate, 0) + u'%';
}

// Day and month get no leading zeros: 1 March 2027 reads "1/3/2027".
QString dayMonthYear(const QDate& date) {
    return QStringLiteral("%1/%2/%3").arg(date.day()).arg(date.month()).arg(date.year());
}

}  // namespace

// The setup is moved into its member first and the model is built from that member, so the setup
// has to be declared before the model. Reading the parameter instead would find it already
// emptied.
ProductFormPage::ProductFormPage(Setup setup, QWidget* parent)
    : QWidget(parent), m_setup(std::move(setup)),
      m_model(m_setup.shop, m_setup.groups, m_setup.item, m_setup.categories.starterCategory()) {
    const bool edit = m_model.mode() == ProductFormMode::edit;
    setObjectName(edit ? QStringLiteral("edit_product") : QStringLiteral("add_product"));
    // The picker is optional. Without one, the photo page offers no camera and a choice of picture
    // does nothing.
    if (m_setup.makePicker) m_picker = m_setup.makePicker(this);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new ChoicePageBar(edit ? t(QStringLiteral("Edit Product")) : t(QStringLiteral("Add Product")),
                                  [this] { leave(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    page->addWidget(bar);
    auto* scroll = plainScrollArea(buildForm(), this);
    scroll->setObjectName(QStringLiteral("product_form_scroll"));
    scroll->setAlignment(Qt::AlignHCenter);
    page->addWidget(scroll, 1);

    m_save = new PrimaryButton(edit ? t(QStringLiteral("Save Changes")) : t(QStringLiteral("Add Product")),
                               [this] { save(); }, this);
    m_save->setObjectName(QStringLiteral("product_save"));
    m_save->setIcon(edit ? AppIconKind::save : AppIconKind::addCircle);
    m_save->setMaximumWidth(kFormWidth);
    auto* saveRow = new QHBoxLayout;
    saveRow->setContentsMargins(16, 8, 16, 16);
    saveRow->addWidget(m_save);
    page->addLayout(saveRow);

    // Made after buildForm, since it is handed the name input and the barcode field that the form
    // creates. The callback shows the model's photo again after a look-up has changed it.
    m_lookup = std::make_unique<ProductFormLookup>(
        m_model, *m_name->input(), *m_barcode, *this, m_setup.lookupApi, m_setup.lookupSettings, m_setup.timers,
        [this] { m_photo->setPath(m_model.photo().path()); });
}

// Defined here, where ProductFormLookup is a complete type, as deleting the look-up needs its full
// definition.
ProductFormPage::~ProductFormPage() = default;

// The calls give the order of the rows on the screen, and one of them is also a dependency: the
// stock rows call unitChanged, which writes to the units-per-purchase field made by addUnitRows.
QWidget* ProductFormPage::buildForm() {
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("product_form"));
    form->setMaximumWidth(kFormWidth);
    auto* column = new QVBoxLayout(form);
    column->setContentsMargins(20, 16, 20, 24);
    column->setSpacing(14);
    addPhotoRow(column, form);
    addIdentityRows(column, form);
    addUnitRows(column, form);
    addPriceRows(column, form);
    addStockRows(column, form);
    addShopRows(column, form);
    addModuleRows(column, form);
    addBatchRows(column, form);
    const ProductFormTexts start = m_model.initialTexts();
    m_advanced = new ProductAdvancedFields(start.extraBarcodes, start.notes, [this] { printLabel(); }, form);
    column->addWidget(m_advanced);
    column->addStretch();
    return form;
}

// A field with a check gets the model's validator and joins the list that save() goes through; one
// without a check accepts any text and is not looked at there. The caller still has to add the
// field to its column.
FormField* ProductFormPage::field(const QString& caption, const QString& hint, const char* name,
                                  std::optional<ProductFormField> check, QWidget* form) {
    auto* made = new FormField(caption, hint, name, check ? m_model.validator(*check) : FieldValidator{}, form);
    if (check) m_checked.push_back(made);
    return made;
}

void ProductFormPage::addPhotoRow(QVBoxLayout* column, QWidget* form) {
    column->addWidget(new InputLabel(t(QStringLiteral("Product Image")), form));
    m_photo = new ProductPhotoButton(m_model.photo().path(), form);
    column->addWidget(m_photo, 0, Qt::AlignHCenter);
    connect(m_photo, &ProductPhotoButton::clicked, this, &ProductFormPage::choosePhoto);
    // The hint is for the empty picture of a new item; the edit form leaves it out.
    if (m_model.mode() == ProductFormMode::add) {
        QLabel* tap = helpText(t(QStringLiteral("Tap to add thumbnail photo")), form);
        tap->setAlignment(Qt::AlignHCenter);
        column->addWidget(tap);
    }
}

void ProductFormPage::addIdentityRows(QVBoxLayout* column, QWidget* form) {
    const bool add = m_model.mode() == ProductFormMode::add;
    const ProductFormTexts start = m_model.initialTexts();
    m_name = field(t(QStringLiteral("Product Name")), add ? t(QStringLiteral("e.g. Basmati Rice")) : QString(),
                   "product_name", ProductFormField::name, form);
    // Filled before the signal below is connected, so putting the starting name in place does not
    // count as an edit.
    m_name->setText(start.name);
    column->addWidget(m_name);
    // Set by a look-up too: the mark stays while a hit writes the name.
    connect(m_name->input(), &QLineEdit::textChanged, this, [this] { m_model.nameEdited(); });

    // The field only reports what happens. Creating a code goes through the model, which knows the
    // codes in use, and a changed text goes to the look-up. Whether look-ups are on is asked
    // through the settings at each call, so a switch made while the form is open takes effect.
    m_barcode = new ProductBarcodeField(
        {.onCreateBarcode = [this] { createBarcode(); },
         .onChanged = [this](const QString& text) { m_lookup->barcodeChanged(text); },
         .scan = m_setup.scan,
         .lookupSwitchedOn = [&settings = m_setup.lookupSettings] { return settings.enabled(); }},
        form);
    m_barcode->input()->setText(start.barcode);
    column->addWidget(m_barcode);

    m_sku = field(t(QStringLiteral("SKU (Optional)")), add ? t(QStringLiteral("Internal stock code")) : QString(),
                  "product_sku", std::nullopt, form);
    m_sku->setText(start.sku);
    column->addWidget(m_sku);
    m_brand = field(t(QStringLiteral("Brand (Optional)")), add ? t(QStringLiteral("Brand / make")) : QString(),
                    "product_brand", std::nullopt, form);
    m_brand->setText(start.brand);
    column->addWidget(m_brand);

    // The model decides which attributes this kind of shop has. Each field is remembered with its
    // key, because texts() sends key and text as a pair; the translated caption plays no part in
    // what is saved.
    for (const ProductAttrField& attribute : m_model.attributeFields()) {
        const QByteArray name = ("product_attr_" + attribute.key).toLatin1();
        FormField* made = field(t(QStringLiteral("{field} (Optional)"), {{QStringLiteral("field"), attribute.label}}), attribute.hint, name.constData(),
                                std::nullopt, form);
        made->setText(ProductAttributes::value(start.attributes, attribute.key));
        column->addWidget(made);
        m_attributes.emplace_back(attribute.key, made);
    }
    // More sizes can be made only along with a new clothing item. In the other cases the field
    // does not exist, and texts() keeps the starting text.
    if (add && m_model.isClothing()) {
        m_otherSizes = field(t(QStringLiteral("Other sizes")), QStringLiteral("S, M:2, L:3"), "product_other_sizes",
                             std::nullopt, form);
        m_otherSizes->setHelp(
            t(QStringLiteral("One item per size, same name and price. Write size:stock, or size:stock:barcode.")));
        column->addWidget(m_otherSizes);
    }

    // A choice is stored in the model first and then shown by the picker. The options are loaded
    // through a callback, so a category added from here can be offered without rebuilding the
    // form.
    m_category = new CategoryPicker(
        {.current = m_model.category(),
         .onChanged =
             [this](const QString& category) {
                 m_model.setCategory(category);
                 m_category->setCurrentCategory(category);
             },
         .loadOptions = [&categories = m_setup.categories] { return categories.allCategories(); },
         .openAddCategory =
             [this] {
                 auto* page = new AddCategoryPage(
                     [&categories = m_setup.categories](const QString& name) { categories.addCustom(name); },
                     m_setup.scheduleSync);
                 showCovering(page, window());
                 // The page is still sending its own signal when this runs, so it is deleted
                 // later, from the event loop, and not on the spot.
                 connect(page, &AddCategoryPage::finished, page, &QObject::deleteLater);
                 return page;
             }},
        form);
    column->addWidget(m_category);
}

void ProductFormPage::addUnitRows(QVBoxLayout* column, QWidget* form) {
    m_unit = captionedChoice(t(QStringLiteral("Unit")), "product_unit", column, form);
    // Shown in the language of the screens; the stored unit rides along as each choice's data.
    for (const QString& unit : m_model.unitChoices()) m_unit->addItem(shownUnit(unit), unit);
    // Looks for the stored unit in the data, not for its translated name, so it works in any
    // language. A unit that is not found leaves the selection alone.
    if (const int at = m_unit->findData(m_model.unit()); at >= 0) m_unit->setCurrentIndex(at);
    // QComboBox sends activated only for a choice by the user, so selecting the starting unit in
    // code does not come back here as a change.
    connect(m_unit, &QComboBox::activated, this, [this](int index) {
        m_model.setUnit(m_unit->itemData(index).toString());
        unitChanged();
    });

    m_purchaseUnit = captionedChoice(t(QStringLiteral("Purchase unit")), "product_purchase_unit", column, form);
    // The first choice carries an empty QString as its data, and that is what the model receives
    // when the item is bought in the unit it is sold in.
    m_purchaseUnit->addItem(t(QStringLiteral("Same as sale unit")), QString());
    for (const QString& unit : ProductFormModel::kUnits) m_purchaseUnit->addItem(shownUnit(unit), unit);
    // findData gives −1 for a unit that is not listed, and the maximum turns that into the first
    // entry. The model keeps its own value until the user picks something.
    m_purchaseUnit->setCurrentIndex(std::max(0, m_purchaseUnit->findData(m_model.purchaseUnit())));
    connect(m_purchaseUnit, &QComboBox::activated, this, [this](int index) {
        m_model.setPurchaseUnit(m_purchaseUnit->itemData(index).toString());
        // The help text depends on both units, so a change of either one has to write it again.
        m_unitsPerPurchase->setHelp(m_model.unitsPerPurchaseHelp());
    });

    m_unitsPerPurchase =
        field(t(QStringLiteral("Sale units in 1 purchase unit")), QStringLiteral("1"), "product_units_per_purchase",
              std::nullopt, form);
    m_unitsPerPurchase->setText(shortestNumberText(m_model.unitsPerPurchase()));
    m_unitsPerPurchase->setHelp(m_model.unitsPerPurchaseHelp());
    m_unitsPerPurchase->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    column->addWidget(m_unitsPerPurchase);
    // Sent to the model on each change, as texts() does not carry this field.
    connect(m_unitsPerPurchase, &FormField::changed, this,
            [this] { m_model.setUnitsPerPurchaseText(m_unitsPerPurchase->text()); });

    if (!m_model.isClothing()) {
        m_recipe = new RecipeEditor(
            m_model.id(), m_model.ingredients(), m_setup.products,
            [this](std::vector<RecipeUse> uses) {
                // The model gets its copy before the list is moved on into the editor. The other
                // way round it would be handed an emptied list.
                m_model.setIngredients(uses);
                m_recipe->setUses(std::move(uses));
            },
            form);
        column->addWidget(m_recipe);
    }
}

void ProductFormPage::addPriceRows(QVBoxLayout* column, QWidget* form) {
    const bool add = m_model.mode() == ProductFormMode::add;
    const ProductFormTexts start = m_model.initialTexts();
    // The three money fields differ only in caption, name, check and text. The input hint merely
    // suggests a keyboard; it is the check that decides what is accepted.
    const auto money = [&](const QString& caption, const char* name, ProductFormField check, const QString& text) {
        FormField* made = field(caption, add ? QStringLiteral("0.00") : QString(), name, check, form);
        made->setPrefix(QStringLiteral("₹ "));
        made->setText(text);
        made->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(made);
        return made;
    };
    m_price = money(t(QStringLiteral("Selling Price")), "product_price", ProductFormField::price, start.price);
    m_price->setHelp(t(QStringLiteral("What the customer pays. Must not exceed MRP.")));
    // Connected after the starting price was filled in, so that opening an item does not run the
    // GST rule over its stored rate.
    connect(m_price, &FormField::changed, this, [this] { priceChanged(m_price->text()); });
    m_purchasePrice = money(add ? t(QStringLiteral("Purchase Price (Optional)")) : t(QStringLiteral("Purchase Price")),
                            "product_purchase_price", ProductFormField::purchasePrice, start.purchasePrice);
    m_mrp = money(add ? t(QStringLiteral("MRP (Optional)")) : t(QStringLiteral("MRP")), "product_mrp", ProductFormField::mrp,
                  start.mrp);
    m_mrp->setHelp(t(QStringLiteral("Printed maximum retail price")));
}

void ProductFormPage::addStockRows(QVBoxLayout* column, QWidget* form) {
    // Without stock tracking none of these fields exist. texts() then hands back the starting
    // texts for them, and the model ignores them for the stock.
    if (!m_model.shop().tracksStock) return;
    const ProductFormTexts start = m_model.initialTexts();
    const auto number = [&](const QString& caption, const char* name, ProductFormField check, const QString& text) {
        FormField* made = field(caption, {}, name, check, form);
        made->setText(text);
        made->input()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        column->addWidget(made);
        return made;
    };
    if (m_model.mode() == ProductFormMode::add) {
        m_stock = number(t(QStringLiteral("Opening Stock")), "product_stock", ProductFormField::stock, start.stock);
        m_minStock = number(t(QStringLiteral("Minimum Stock")), "product_min_stock", ProductFormField::minStock,
                            start.minStock);
        m_reorderLevel = number(t(QStringLiteral("Reorder Level")), "product_reorder_level",
                                ProductFormField::reorderLevel, start.reorderLevel);
        // Writes the placeholders for the starting unit, which can happen only now that the three
        // fields are there.
        unitChanged();
        return;
    }
    // On the edit form this is a count that replaces the stock and not an amount to add, which is
    // why the help text and the two buttons point to the forms that book a receipt or a
    // correction.
    m_stock = number(t(QStringLiteral("Current stock")), "product_stock", ProductFormField::stock, start.stock);
    m_stock->setHelp(t(QStringLiteral("Saving sets the shelf count. Use Add stock to receive more.")));
    auto* buttons = new QHBoxLayout;
    for (const auto& [label, icon, name, location] :
         {std::tuple{t(QStringLiteral("Add stock")), AppIconKind::addCircle, "edit_add_stock", "/inventory/stock-in"},
          std::tuple{t(QStringLiteral("Correct stock")), AppIconKind::tune, "edit_correct_stock",
                     "/inventory/adjustment"}}) {
        auto* button = new QPushButton(appIcon(icon, AppFixedColors::color(AppFixedColors::kText), 18), label, form);
        button->setObjectName(QLatin1String(name));
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        // The location is copied into a QString of the lambda's own, since the click comes long
        // after the loop's tuple has gone.
        connect(button, &QPushButton::clicked, this,
                [this, target = QString::fromLatin1(location)] { openStockForm(target); });
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    m_minStock = number(t(QStringLiteral("Minimum Stock")), "product_min_stock", ProductFormField::minStock,
                        start.minStock);
    m_reorderLevel = number(t(QStringLiteral("Reorder Level")), "product_reorder_level", ProductFormField::reorderLevel,
                            start.reorderLevel);
    m_reorderLevel->input()->setPlaceholderText(t(QStringLiteral("Alert when stock ≤ this")));
}

void ProductFormPage::addShopRows(QVBoxLayout* column, QWidget* form) {
    const bool add = m_model.mode() == ProductFormMode::add;
    const ProductFormTexts start = m_model.initialTexts();
    m_supplier = field(add ? t(QStringLiteral("Supplier (Optional)")) : t(QStringLiteral("Supplier")),
                       add ? t(QStringLiteral("Default supplier name")) : QString(), "product_supplier", std::nullopt,
                       form);
    m_supplier->setText(start.supplier);
    column->addWidget(m_supplier);
    m_discount = field(add ? t(QStringLiteral("Item Discount % (Optional)")) : t(QStringLiteral("Item Discount %")),
                       add ? QStringLiteral("0") : QString(), "product_discount", ProductFormField::discount, form);
    m_discount->setText(start.discount);
    m_discount->setSuffix(QStringLiteral("%"));
    column->addWidget(m_discount);

    m_active = new SwitchRow(t(QStringLiteral("Active")), t(QStringLiteral("Inactive items stay hidden on POS")),
                             m_model.isActive(), "product_active", form);
    // The switches report straight to the model. Their state is not part of texts(), so nothing
    // else would carry it into the save.
    connect(m_active, &SwitchRow::toggled, this, [this](bool on) { m_model.setActive(on); });
    column->addWidget(m_active);
    const BusinessFlags& flags = m_model.shop().flags;
    // Only the wording depends on the shop: one that works with tables or kitchen tickets is told
    // of the second place where favourites appear. The stored flag is the same.
    m_favourite = new SwitchRow(t(QStringLiteral("Favourites")),
                                flags.tables || flags.kot ? t(QStringLiteral("Show on Favourites and table Favorites tab"))
                                                          : t(QStringLiteral("Show on Favourites screen")),
                                m_model.isFavourite(), "product_favourite", form);
    connect(m_favourite, &SwitchRow::toggled, this, [this](bool on) { m_model.setFavourite(on); });
    column->addWidget(m_favourite);

    m_shortCode = field(t(QStringLiteral("Quick Item Code")), t(QStringLiteral("e.g. 101")), "product_short_code",
                        std::nullopt, form);
    m_shortCode->setText(start.shortCode);
    m_shortCode->setHelp(t(QStringLiteral("Fast billing: type 101 then Enter, or 5 Tea then Enter")));
    column->addWidget(m_shortCode);
}

void ProductFormPage::addModuleRows(QVBoxLayout* column, QWidget* form) {
    const BusinessFlags& flags = m_model.shop().flags;
    if (flags.modifiers) {
        column->addWidget(new InputLabel(t(QStringLiteral("Sizes and extras")), form));
        m_groupPicker = new CatalogGroupPicker(
            m_setup.groups, m_model.linkedGroups(),
            [this](QStringList ids) {
                // As with the recipe, the model takes its copy before the ids are moved into the
                // picker.
                m_model.setLinkedGroups(ids);
                m_groupPicker->setSelectedIds(std::move(ids));
            },
            form);
        column->addWidget(m_groupPicker);
        m_modifiers = new ModifierGroupsEditor(
            m_model.ownModifiers(), [this](const QString& json) { m_model.setOwnModifiers(json); }, form);
        column->addWidget(m_modifiers);
    }
    // In a shop without GST both the HSN field and the rate box stay null; texts() and showGstRate
    // test for that.
    if (!flags.gst) return;
    m_hsn = field(t(QStringLiteral("HSN / SAC Code")),
                  m_model.isClothing() ? t(QStringLiteral("6109 shirts, 6203 trousers")) : QStringLiteral("e.g. 1006"),
                  "product_hsn", std::nullopt, form);
    m_hsn->setText(m_model.initialTexts().hsnCode);
    column->addWidget(m_hsn);
    m_gst = captionedChoice(t(QStringLiteral("GST Rate")), "product_gst", column, form);
    m_gst->setPlaceholderText(t(QStringLiteral("Select GST %")));
    // The rate itself is stored as the choice's data, so picking and finding a rate never has to
    // read the label.
    for (const double rate : ProductFormModel::kGstRates) m_gst->addItem(gstLabel(rate), rate);
    if (m_model.isClothing())
        column->addWidget(helpText(t(QStringLiteral("At or under ₹2,500 a piece is 5%. Above that is 18%.")), form));
    showGstRate();
    // activated means a pick by hand, and the model has to know those from rates that the price
    // has set: after such a pick the price leaves the rate alone. With currentIndexChanged, each
    // move made by showGstRate would look like a pick too.
    connect(m_gst, &QComboBox::activated, this,
            [this](int index) { m_model.setGstRate(m_gst->itemData(index).toDouble()); });
}

void ProductFormPage::addBatchRows(QVBoxLayout* column, QWidget* form) {
    // An opening batch goes with the opening stock of a new item, so the edit form has no such
    // section, and neither has a shop without batches.
    if (m_model.mode() != ProductFormMode::add || !m_model.shop().flags.batches) return;
    auto* section = new CollapsibleSection(t(QStringLiteral("Opening batch (optional)")), false, "product_batch_section",
                                           form);
    QWidget* content = section->content();
    section->body()->addWidget(new InputLabel(t(QStringLiteral("Batch number")), content));
    m_batchNo = new QLineEdit(content);
    m_batchNo->setObjectName(QStringLiteral("product_batch_no"));
    m_batchNo->setPlaceholderText(t(QStringLiteral("Not a barcode — supplier batch / lot")));
    section->body()->addWidget(m_batchNo);
    auto* dates = new QHBoxLayout;
    m_mfgButton = new QPushButton(t(QStringLiteral("Mfg date")), content);
    m_mfgButton->setObjectName(QStringLiteral("product_mfg_date"));
    m_expiryButton = new QPushButton(t(QStringLiteral("Expiry date")), content);
    m_expiryButton->setObjectName(QStringLiteral("product_expiry_date"));
    for (QPushButton* button : {m_mfgButton, m_expiryButton}) {
        button->setProperty("buttonStyle", QStringLiteral("outlined"));
        dates->addWidget(button, 1);
    }
    section->body()->addLayout(dates);
    connect(m_mfgButton, &QPushButton::clicked, this, [this] { pickDate(false); });
    connect(m_expiryButton, &QPushButton::clicked, this, [this] { pickDate(true); });
    column->addWidget(section);
}

ProductFormTexts ProductFormPage::texts() const {
    // Begins with the starting texts, so a row that was not built keeps the value it began with.
    // That is what lets the edit form find it unchanged.
    ProductFormTexts texts = m_model.initialTexts();
    texts.name = m_name->text();
    texts.barcode = m_barcode->input()->text();
    texts.extraBarcodes = m_advanced->extraBarcodes()->toPlainText();
    texts.notes = m_advanced->notes()->toPlainText();
    texts.sku = m_sku->text();
    texts.brand = m_brand->text();
    texts.supplier = m_supplier->text();
    texts.shortCode = m_shortCode->text();
    texts.price = m_price->text();
    texts.purchasePrice = m_purchasePrice->text();
    texts.mrp = m_mrp->text();
    texts.discount = m_discount->text();
    // The optional rows are null in some shops or modes; each is read only if it was made.
    if (m_stock) texts.stock = m_stock->text();
    if (m_minStock) texts.minStock = m_minStock->text();
    if (m_reorderLevel) texts.reorderLevel = m_reorderLevel->text();
    if (m_hsn) texts.hsnCode = m_hsn->text();
    if (m_otherSizes) texts.otherSizes = m_otherSizes->text();
    if (m_batchNo) texts.batchNo = m_batchNo->text();
    // The starting pairs are cleared first, or each shown attribute would be in the list twice. An
    // emptied field still sends its key with an empty text, which tells the model to drop it.
    texts.attributes.clear();
    for (const auto& [key, made] : m_attributes) texts.attributes.emplace_back(key, made->text());
    return texts;
}

void ProductFormPage::save() {
    // A second press while a save is running must not send the events again.
    if (m_model.saving()) return;
    bool valid = true;
    // validate() stands on the left so that it runs for each field. With the operands swapped, the
    // first failure would skip the rest, and with an empty name and a wrong price only the name
    // would show its message.
    for (FormField* checked : m_checked) valid = checked->validate() && valid;
    if (!valid) return;
    m_save->setBusy(true);
    // A refusal means that nothing was sent: the button is freed, the toast gives the reason, and
    // the form stays open with its texts. Without one the events are out and the page closes.
    if (const std::optional<ProductFormRefusal> refusal = m_model.save(texts(), m_setup.products)) {
        m_save->setBusy(false);
        AppToast::warning(this, refusal->message, refusal->title);
        return;
    }
    leave();
}

// Opens the label editor for the item as the form holds it now; nothing is stored.
void ProductFormPage::printLabel() {
    const ProductFormTexts typed = texts();
    // A label needs a code to print, and blanks alone do not count as one.
    if (typed.barcode.trimmed().isEmpty()) {
        AppToast::warning(this, t(QStringLiteral("Please enter a barcode")), t(QStringLiteral("Barcode")));
        return;
    }
    if (m_setup.navigation.push)
        m_setup.navigation.push(QStringLiteral("/products/labels/preview"), std::any(m_model.labelItem(typed)), {});
}

void ProductFormPage::unitChanged() {
    m_unitsPerPurchase->setHelp(m_model.unitsPerPurchaseHelp());
    // Only the add form shows zero amounts as placeholders. The three stock fields are made
    // together, so testing one of them covers the others.
    if (m_model.mode() != ProductFormMode::add || !m_stock) return;
    // With "pcs" as the unit, the stock fields show "0 pcs" and the reorder level "Alert when
    // stock ≤ 0 pcs". The unit comes from the model, so setUnit has to run first, as the unit box
    // does it.
    const QString zero = QStringLiteral("0 ") + m_model.unit();
    m_stock->input()->setPlaceholderText(zero);
    m_minStock->input()->setPlaceholderText(zero);
    m_reorderLevel->input()->setPlaceholderText(t(QStringLiteral("Alert when stock ≤ ")) + zero);
}

void ProductFormPage::priceChanged(const QString& text) {
    // The box is updated only if the model says that the price has moved the rate. On text that is
    // no number, or after a pick by hand, it stays as it is.
    if (m_model.setPriceText(text)) showGstRate();
}

void ProductFormPage::showGstRate() {
    if (!m_gst) return;
    // A rate that is not among the choices gives −1 and shows the first entry. That changes the
    // box alone; the model still holds the rate and saves it if nobody picks another.
    const int index = m_gst->findData(m_model.gstRate());
    m_gst->setCurrentIndex(std::max(0, index));
}

void ProductFormPage::createBarcode() {
    // The loaded products go along so that the model can avoid codes in use. It gives no code when
    // the field already holds one, so a barcode is never overwritten from here.
    const std::optional<QString> code =
        m_model.createBarcode(m_barcode->input()->text(), m_setup.products.state().products);
    if (!code) {
        AppToast::info(this, t(QStringLiteral("This item already has a barcode. Clear it to create a new one.")));
        return;
    }
    m_barcode->input()->setText(*code);
}

void ProductFormPage::choosePhoto() {
    // Removing is offered only while the form holds a photo, and the camera only if there is a
    // picker that has one.
    auto* page = new ImageSourcePage(QStringLiteral("Choose from gallery"), true, !m_model.photo().path().isEmpty(),
                                     m_picker && m_picker->hasCamera());
    showCovering(page, window());
    // The source page lies over the window and may outlive this form, so the form is held by a
    // QPointer and tested before use.
    const QPointer<ProductFormPage> self(this);
    // The covering page is the context of its own connection, not this form. It is therefore still
    // deleted if the form has gone by the time the choice is made.
    connect(page, &ImageSourcePage::finished, page, [self, page](ImageSourcePage::Choice choice) {
        page->deleteLater();
        if (!self) return;
        switch (choice) {
            case ImageSourcePage::Choice::remove:
                // Clears the photo in the model and on the button. The file of a stored item stays
                // until the save lands, so leaving the form without saving loses nothing.
                self->m_model.photoChosen(QString());
                self->m_photo->setPath(QString());
                return;
            case ImageSourcePage::Choice::camera: self->storePicked(ImageSource::camera); return;
            case ImageSourcePage::Choice::gallery: self->storePicked(ImageSource::gallery); return;
            case ImageSourcePage::Choice::none: return;
        }
    });
}

void ProductFormPage::storePicked(ImageSource source) {
    if (!m_picker) return;
    const std::optional<QString> stored = pickPictureFor(this, *m_picker, ShopImageCropStyle::product, source);
    // No picture came back, so the photo that the form holds stays.
    if (!stored) return;
    // From here the model answers for the new file: it goes with the save, or is deleted if the
    // form is left unsaved.
    m_model.photoChosen(*stored);
    m_photo->setPath(*stored);
}

void ProductFormPage::pickDate(bool expiry) {
    if (!m_setup.pickDate) return;
    // Today comes from the clock in the setup, not from the system directly, so a test can fix the
    // day. It is the local date.
    const QDate today = QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()).date();
    const QDate first(2000, 1, 1);
    const std::optional<QDate> chosen = expiry ? m_model.expiry() : m_model.manufactured();
    // A date picked before is offered again. Otherwise expiry starts 365 days ahead and
    // manufacture today: on 1 March 2027 the first suggestion for expiry is 29 February 2028, as a
    // leap day lies between.
    const QDate initial = chosen.value_or(expiry ? today.addDays(365) : today);
    // An item cannot have been made after today, so that picker ends there, while expiry may lie
    // up to 3650 days ahead. Both begin at 1 January 2000.
    const std::optional<QDate> picked =
        m_setup.pickDate(this, initial, first, expiry ? today.addDays(3650) : today);
    if (!picked) return;
    if (expiry) {
        m_model.setExpiry(*picked);
        m_expiryButton->setText(t(QStringLiteral("Exp ")) + dayMonthYear(*picked));
    } else {
        m_model.setManufactured(*picked);
        m_mfgButton->setText(t(QStringLiteral("Mfg ")) + dayMonthYear(*picked));
    }
}

void ProductFormPage::openStockForm(const QString& location) {
    if (!m_setup.navigation.push) return;
    // The callback runs when the stock form is done, and this page may be gone by then.
    const QPointer<ProductFormPage> self(this);
    m_setup.navigation.push(location, m_model.stockFormItem(), [self] {
        if (!self) return;
        // The stock form has changed the stock in the store, so the field is brought up to date
        // from the list; otherwise the old count would stand there as if it were current. The
        // field exists, as the buttons that lead here are made only beside it. No text means that
        // there is nothing to replace.
        if (const std::optional<QString> text = self->m_model.refreshStock(self->m_setup.products.state().products))
            self->m_stock->setText(*text);
    });
}

void ProductFormPage::leave() {
    // Going back is tried first, which returns to wherever the form was opened from. The product
    // list is opened only when there is no page to go back to and a go callback is set.
    if (!m_setup.navigation.popIfPossible() && m_setup.navigation.go) m_setup.navigation.go(QStringLiteral("/products"));
}

}  // namespace morvane
