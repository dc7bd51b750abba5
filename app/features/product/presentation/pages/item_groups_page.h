// The shop's categories as groups, "Category": each with its item count, order and switch; a new
// one, a rename (which moves its items along), and moving items into or out of one in bulk.
// Categories are kept by the category store; items change only through the product list.
#pragma once

#include <QSet>
#include <QWidget>

#include <vector>

#include "core/catalog/category_doc.h"
#include "core/navigation/page_navigation.h"
#include "features/product/domain/product.h"
#include "features/product/presentation/bloc/product_event.h"

class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace morvane {

class AssignItemsDialog;
class CategoryHelper;
class ItemGroupDialog;
class ProductBloc;

class ItemGroupsPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        CategoryHelper& categories;  // both outlive the page
        ProductBloc& products;
        PageNavigation navigation;
    };

    explicit ItemGroupsPage(Setup setup, QWidget* parent = nullptr);

    // A product is in a category when its category, trimmed, reads as the name ignoring case.
    static bool isMember(const Product& product, const QString& category);
    // What a rename sends: the members under the old name moved to the new one; nothing when the
    // names differ only in letter case.
    static std::vector<UpdateProduct> renameUpdates(const std::vector<Product>& products, const QString& oldName,
                                                    const QString& newName);
    // What a bulk assignment sends: who joins or leaves is decided by the products as the dialog
    // showed them; each update is the product as the list holds it now with only its category
    // changed, so a sale or a pull that came in meanwhile stays.
    static std::vector<UpdateProduct> assignmentUpdates(const std::vector<Product>& shown,
                                                        const std::vector<Product>& now, const QString& category,
                                                        const QSet<QString>& ticked);

    void reload();
    // The dialogs while they are open.
    ItemGroupDialog* groupDialog() const { return m_groupDialog; }
    AssignItemsDialog* assignDialog() const { return m_assignDialog; }
    void openGroupDialog(const std::optional<CategoryDoc>& category);
    void openAssignment(const CategoryDoc& category);

private:
    void switchActive(const CategoryDoc& category, bool on);

    Setup m_setup;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
    ItemGroupDialog* m_groupDialog = nullptr;
    AssignItemsDialog* m_assignDialog = nullptr;
};

}  // namespace morvane
