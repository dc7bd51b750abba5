/*
 * Stacks a bar, a filter header and a card list, and feeds the list from the purchase store.
 * load() reads all invoices into the filter, and redraw() picks the rows that fit the current
 * search and period. Typing or changing the period therefore only redraws; the store is read on
 * opening, on retry, after a sync and on coming back from a pushed page. The list widget must
 * exist before the first load, which is why that comes last in the constructor.
 */
#include "features/purchase/presentation/pages/purchase_history_page.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/widgets/card_list_body.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_filter_header.h"
#include "features/purchase/domain/purchase_repository.h"

namespace morvane {

PurchaseHistoryPage::PurchaseHistoryPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("purchaseHistoryPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Purchase History")), [this] { m_setup.navigation.popIfPossible(); }, this);
    const auto action = [this, bar](const QString& text, const char* name, const QString& location, bool primary) {
        auto* button = new QPushButton(text, bar);
        button->setObjectName(QLatin1String(name));
        button->setCursor(Qt::PointingHandCursor);
        if (!primary) button->setProperty("buttonStyle", QStringLiteral("outlined"));
        // Back from there, the list shows what was entered meanwhile.
        connect(button, &QPushButton::clicked, this, [this, location] {
            // Navigation may come without a push function, and the button then does nothing. The
            // reload shows no spinner, so the old rows stay up until the new ones replace them.
            if (m_setup.navigation.push) m_setup.navigation.push(location, {}, [this] { load(false); });
        });
        bar->addTrailing(button);
    };
    action(t(QStringLiteral("Suppliers")), "purchase_history_suppliers", QStringLiteral("/suppliers"), false);
    action(t(QStringLiteral("New purchase")), "purchase_history_new", QStringLiteral("/purchases/new"), true);
    column->addWidget(bar);
    m_header = new ListFilterHeader({.hint = t(QStringLiteral("Search invoice, supplier, or payment")),
                                     .onSearchChanged =
                                         [this](const QString& text) {
                                             m_query = text;
                                             redraw();
                                         },
                                     .selectedPeriod = m_period,
                                     .onPeriodChanged =
                                         [this](const QString& period) {
                                             m_period = period;
                                             // The header is given the period back, so that its
                                             // selection and the rows below agree.
                                             m_header->setSelectedPeriod(period);
                                             redraw();
                                         },
                                     .searchFieldName = QStringLiteral("purchase_history_search")},
                                    this);
    column->addWidget(m_header);
    m_body = new CardListBody({.name = QStringLiteral("purchase_history"),
                               .onRetry = [this] { load(true); },
                               .refresh = m_setup.refresh,
                               .afterSync = [this]() -> QCoro::Task<> {
                                   load(false);
                                   // The read in load() is finished by now; co_return is what
                                   // makes this lambda the coroutine its return type asks for.
                                   co_return;
                               }},
                              this);
    column->addWidget(m_body, 1);
    load(true);
}

void PurchaseHistoryPage::load(bool showSpinner) {
    if (showSpinner) m_body->showLoading();
    const auto invoices = m_setup.purchases.getAll();
    // Returns before the filter is touched, so a failed read never passes for an empty shop.
    if (!invoices) return m_body->showError(invoices.error().message);
    m_filter.setInvoices(*invoices);
    redraw();
}

void PurchaseHistoryPage::redraw() {
    // The time is taken anew at each redraw, so a page left open past midnight narrows by the new
    // day the next time it redraws.
    m_shown = m_filter.visible(m_query, m_period, QDateTime::fromMSecsSinceEpoch(m_setup.clock.nowMs()));
    // m_shown holds positions in the filter's invoices, not invoices: with {1, 5, 9}, row 0 draws
    // invoice 1. The callback reads it through this, so it must be set before the rows are shown.
    // The text for an empty list depends on whether the shop has no invoices or none that match.
    m_body->showRows(static_cast<int>(m_shown.size()),
                     [this](int row) {
                         return purchaseInvoiceCard(m_filter.invoices()[static_cast<std::size_t>(m_shown[row])]);
                     },
                     m_filter.invoices().empty() ? t(QStringLiteral("No purchase invoices yet"))
                                                 : t(QStringLiteral("No purchases match your search")));
}

}  // namespace morvane
