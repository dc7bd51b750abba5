// The shop's suppliers by name: searched, opened to their account, added and deleted. Deleting a
// supplier keeps its invoices and payments.
#pragma once

#include <QWidget>

#include <functional>
#include <vector>

#include <qcoro/qcorotask.h>

#include "core/navigation/page_navigation.h"
#include "core/sync/pull_to_refresh.h"
#include "core/widgets/confirm_action.h"
#include "features/purchase/domain/supplier.h"

namespace morvane {

class CardListBody;
class SupplierRepository;

class SuppliersPage final : public QWidget {
    Q_OBJECT

public:
    using Confirm = ConfirmAsker;

    struct Setup {
        SupplierRepository& suppliers;  // outlives the page
        PageNavigation navigation;
        Confirm confirm = askToConfirm;
        PullToRefreshServices refresh{};
    };

    explicit SuppliersPage(Setup setup, QWidget* parent = nullptr);

    const CardListBody& body() const { return *m_body; }

private:
    void load(bool showSpinner);
    void redraw();
    QCoro::Task<> remove(Supplier supplier);

    Setup m_setup;
    std::vector<Supplier> m_suppliers;
    std::vector<int> m_shown;
    QString m_query;
    CardListBody* m_body = nullptr;
};

}  // namespace morvane
