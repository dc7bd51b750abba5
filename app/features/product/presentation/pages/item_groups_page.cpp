/*
 * Lists the managed categories as rows with a live item count and turns edits into writes to two
 * stores: category fields go to the category store, item moves go to the product list as one
 * update per product. The static helpers work out which products to send, while the page methods
 * open dialogs and dispatch what the helpers return. Product state changes redraw the rows through
 * reload, but no signal reports category changes here, so code that writes a category must lead to
 * a reload itself. At most one dialog of each kind is open, tracked by its member pointer until it
 * finishes.
 */
#include "features/product/presentation/pages/item_groups_page.h"

#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "core/catalog/category_group_docs.h"
#include "core/catalog/category_helper.h"
#include "core/widgets/app_toast.h"
#include "features/product/presentation/bloc/product_bloc.h"
#include "features/product/presentation/widgets/assign_items_dialog.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/product/presentation/widgets/group_list_frame.h"
#include "features/product/presentation/widgets/group_row.h"
#include "features/product/presentation/widgets/item_group_dialog.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

namespace {

// A name that only products carry has no document: it sorts last until it is stored.
constexpr std::int64_t kUnstoredSort = 999;

}  // namespace

// Takes the stack and the row layout from the frame before the first reload, which writes into
// both. The explicit reload at the end fills the page at once instead of waiting for the next
// product change.
ItemGroupsPage::ItemGroupsPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("item_groups"));
    const GroupListFrame frame =
        groupListFrame(*this, t(QStringLiteral("Category")), [this] { m_setup.navigation.popIfPossible(); },
                       t(QStringLiteral("No categories yet")), "item_groups_empty", t(QStringLiteral("Category")),
                       "item_groups_add");
    m_body = frame.body;
    m_rows = frame.rows;
    connect(frame.add, &QPushButton::clicked, this, [this] { openGroupDialog(std::nullopt); });
    // The counts follow the product list.
    connect(&m_setup.products, &ProductBloc::stateChanged, this, &ItemGroupsPage::reload);
    reload();
}

// Only the product's side is trimmed; the name is compared as given apart from case. A product
// stored as " Drinks " therefore belongs to "drinks".
bool ItemGroupsPage::isMember(const Product& product, const QString& category) {
    return product.category.trimmed().toLower() == category.toLower();
}

std::vector<UpdateProduct> ItemGroupsPage::renameUpdates(const std::vector<Product>& products,
                                                         const QString& oldName, const QString& newName) {
    std::vector<UpdateProduct> updates;
    // Membership ignores case, so after a rename from "drinks" to "Drinks" the items still belong
    // and need no update.
    if (oldName.compare(newName, Qt::CaseInsensitive) == 0) return updates;
    for (const Product& product : products) {
        if (!isMember(product, oldName)) continue;
        Product moved = product;
        moved.category = newName;
        updates.push_back({moved});
    }
    return updates;
}

// Only products whose tick differs from their membership are sent. If b and c are members and a
// and c are ticked, a joins, b leaves and c is skipped.
std::vector<UpdateProduct> ItemGroupsPage::assignmentUpdates(const std::vector<Product>& shown,
                                                             const std::vector<Product>& now,
                                                             const QString& category, const QSet<QString>& ticked) {
    std::vector<UpdateProduct> updates;
    for (const Product& product : shown) {
        const bool member = isMember(product, category);
        const bool wanted = ticked.contains(product.id);
        if (member == wanted) continue;
        const auto current = std::find_if(now.begin(), now.end(), [&](const Product& p) { return p.id == product.id; });
        // A product that has left the list since the dialog opened gets no update, so it is not
        // sent back.
        if (current == now.end()) continue;
        Product moved = *current;
        // Unticking does not move a product to another group; it leaves the product with an empty
        // category.
        moved.category = wanted ? category : QString();
        updates.push_back({moved});
    }
    return updates;
}

void ItemGroupsPage::reload() {
    // This can run inside a signal sent by one of these very rows, for example its switch, so a
    // row must not be destroyed while its signal is still being delivered.
    clearLayoutLater(m_rows);
    const std::vector<CategoryDoc> categories = CategoryGroupDocs::managedDocs(m_setup.categories);
    m_body->setCurrentIndex(categories.empty() ? GroupListFrame::kEmpty : GroupListFrame::kRows);
    const std::vector<Product>& products = m_setup.products.state().products;
    for (const CategoryDoc& category : categories) {
        // The count goes through isMember, the same test that picks the items for a rename or an
        // assignment, so the figure matches what those act on.
        const auto count = std::count_if(products.begin(), products.end(),
                                         [&](const Product& product) { return isMember(product, category.name); });
        // An active category with three member products and sort order 2 reads "Active · 3 items ·
        // sort 2".
        const QString subtitle = QStringLiteral("%1 · %2 items · sort %3")
                                     .arg(category.isActive ? QStringLiteral("Active") : QStringLiteral("Inactive"))
                                     .arg(count)
                                     .arg(category.sortOrder);
        // The row callbacks hold the category by value because the list they come from is local to
        // reload.
        auto* row = new GroupRow(category.name, subtitle, category.isActive, category.name.toLower(),
                                 m_rows->parentWidget(),
                                 {{QStringLiteral("Edit"), [this, category] { openGroupDialog(category); }},
                                  {QStringLiteral("Menu items"), [this, category] { openAssignment(category); }}});
        connect(row, &GroupRow::opened, this, [this, category] { openAssignment(category); });
        connect(row, &GroupRow::switched, this, [this, category](bool on) { switchActive(category, on); });
        m_rows->addWidget(row);
    }
}

void ItemGroupsPage::switchActive(const CategoryDoc& category, bool on) {
    const std::int64_t sort = category.id.isEmpty() && category.sortOrder > kUnstoredSort ? 0 : category.sortOrder;
    // The whole record is written, so the id and sort order go along with the flag. The reload
    // that follows is what makes the row show the new state.
    m_setup.categories.upsertSynced(category.name, {.id = category.id, .isActive = on, .sortOrder = sort});
    reload();
}

// With a category the dialog edits it; with nullopt it starts a new one with an empty name, sort 0
// and active. The handlers copy the category, since the caller's object need not last as long as
// the dialog.
void ItemGroupsPage::openGroupDialog(const std::optional<CategoryDoc>& category) {
    if (m_groupDialog) return;
    m_groupDialog = new ItemGroupDialog(category.has_value(), category ? category->name : QString(),
                                        category ? category->sortOrder : 0, category ? category->isActive : true, this);
    connect(m_groupDialog, &ItemGroupDialog::saveRequested, this, [this, category] {
        const QString name = m_groupDialog->name();
        // An edit passes the existing id, a new category an empty one. The category is written
        // before its items are moved to the new name.
        m_setup.categories.upsertSynced(name, {.id = category ? category->id : QString(),
                                               .isActive = m_groupDialog->isActive(),
                                               .sortOrder = m_groupDialog->sort()});
        if (category)
            for (const UpdateProduct& update : renameUpdates(m_setup.products.state().products, category->name, name))
                m_setup.products.add(update);
        // Accepting emits finished, whose handler clears m_groupDialog, so everything read from
        // the dialog has to be read before this.
        m_groupDialog->accept();
    });
    connect(m_groupDialog, &QDialog::finished, this, [this](int result) {
        // The dialog is still emitting finished here, so its deletion is deferred. Clearing the
        // pointer lets the next open request through.
        m_groupDialog->deleteLater();
        m_groupDialog = nullptr;
        if (result == QDialog::Accepted) reload();
    });
    m_groupDialog->open();
}

void ItemGroupsPage::openAssignment(const CategoryDoc& category) {
    if (m_assignDialog) return;
    // A copy, not a reference: the product list may change while the dialog is open, and the ticks
    // must be compared with what the user saw.
    const std::vector<Product> shown = m_setup.products.state().products;
    QSet<QString> members;
    for (const Product& product : shown)
        if (isMember(product, category.name)) members.insert(product.id);
    m_assignDialog = new AssignItemsDialog(category.name, shown, members, this);
    // The name is copied because the category may live in a row's callback, and a reload can
    // replace that row before the dialog finishes.
    connect(m_assignDialog, &QDialog::finished, this, [this, shown, name = category.name](int result) {
        // The ticks are read first, while the pointer to the dialog is still set.
        const QSet<QString> ticked = m_assignDialog->ticked();
        m_assignDialog->deleteLater();
        m_assignDialog = nullptr;
        if (result != QDialog::Accepted) return;
        // Compares the remembered list with the current one. The updates are complete copies
        // before the first is sent, so a state change in the middle of the loop cannot disturb
        // them.
        for (const UpdateProduct& update : assignmentUpdates(shown, m_setup.products.state().products, name, ticked))
            m_setup.products.add(update);
        AppToast::success(this, name + t(QStringLiteral(" items updated")));
    });
    m_assignDialog->open();
}

}  // namespace morvane
