/*
 * Lists the suppliers as cards that can be searched, opened, added to and deleted. load() replaces
 * m_suppliers from the repository, and redraw() then works out m_shown, the positions in
 * m_suppliers of the cards to show. A row number from the list body therefore leads through
 * m_shown to its supplier, and m_shown fits only the m_suppliers it was computed from, which is
 * why load() ends in redraw(). Typing in the search only redraws, while adding, deleting, retrying
 * and syncing load again.
 */
#include "features/purchase/presentation/pages/suppliers_page.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "core/widgets/app_toast.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/form_parts.h"
#include "core/widgets/primary_button.h"
#include "features/purchase/domain/supplier_list_filter.h"
#include "features/purchase/domain/supplier_repository.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

SuppliersPage::SuppliersPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("suppliersPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ChoicePageBar(t(QStringLiteral("Suppliers")), [this] { m_setup.navigation.popIfPossible(); }, this));
    column->addWidget(new ListFilterHeader({.hint = t(QStringLiteral("Search name, mobile, or address")),
                                            .onSearchChanged =
                                                [this](const QString& text) {
                                                    m_query = text;
                                                    redraw();
                                                },
                                            .searchFieldName = QStringLiteral("suppliers_search")},
                                           this));
    m_body = new CardListBody(
        {.name = QStringLiteral("suppliers"),
         .rowHeight = 88,
         .onRetry = [this] { load(true); },
         .onActivated =
             [this](int row) {
                 // With beta, Alpha and alpha2 loaded in that order and shown by name, m_shown is
                 // 1, 2, 0, so row 0 leads to Alpha.
                 const Supplier& supplier = m_suppliers[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])];
                 if (m_setup.navigation.push)
                     m_setup.navigation.push(QStringLiteral("/suppliers/") + supplier.id, supplier, {});
             },
         .onAction = [this](int row) {
             remove(m_suppliers[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])]);
         },
         .refresh = m_setup.refresh,
         .afterSync = [this]() -> QCoro::Task<> {
             // No spinner after a sync, so the cards stay visible while the list is read again.
             load(false);
             co_return;
         }},
        this);
    column->addWidget(m_body, 1);
    auto* add = new PrimaryButton(t(QStringLiteral("+ Add Supplier")), [this] {
        if (m_setup.navigation.push)
            m_setup.navigation.push(QStringLiteral("/suppliers/add"), {}, [page = QPointer(this)] {
                // The page may be gone by the time the add form closes; the QPointer is null then.
                if (page) page->load(true);
            });
    }, this);
    add->setObjectName(QStringLiteral("suppliers_add"));
    addPageFoot(column, add);
    // Comes last because load() draws into m_body.
    load(true);
}

void SuppliersPage::load(bool showSpinner) {
    if (showSpinner) m_body->showLoading();
    const auto suppliers = m_setup.suppliers.getAll();
    // On a failure m_suppliers and m_shown both keep their old values and still fit each other.
    if (!suppliers) return m_body->showError(suppliers.error().message);
    m_suppliers = *suppliers;
    redraw();
}

// The text for an empty list depends on m_suppliers and not on m_shown, which tells a shop without
// suppliers from a search without hits.
void SuppliersPage::redraw() {
    m_shown = visibleSuppliers(m_suppliers, m_query);
    m_body->showRows(static_cast<int>(m_shown.size()),
                     [this](int row) {
                         return supplierCard(m_suppliers[static_cast<std::size_t>(m_shown[static_cast<std::size_t>(row)])]);
                     },
                     m_suppliers.empty() ? t(QStringLiteral("No suppliers yet")) : t(QStringLiteral("No suppliers match your search")));
}

// Takes the supplier by value so that the coroutine keeps its own copy: a reload during the wait
// replaces m_suppliers, and a reference into it would dangle.
QCoro::Task<> SuppliersPage::remove(Supplier supplier) {
    QPointer<SuppliersPage> self(this);
    // Named, not temporaries: GCC 12 destroys a braced temporary of a co_await twice.
    const ConfirmRequest request = removalRequest(QStringLiteral("Delete supplier"), supplier.name);
    const std::function<std::expected<void, Failure>()> removeIt = [this, id = supplier.id] {
        return m_setup.suppliers.remove(id);
    };
    const bool removed = co_await confirmThenRemove(this, m_setup.confirm, request, removeIt);
    // The page can be destroyed while the question is open, so self is checked before any member
    // is used. A refusal or a failed removal leaves the list as it is.
    if (removed && self) load(true);
}

}  // namespace morvane
