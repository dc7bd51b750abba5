/*
 * Fetches the sticker catalogue, turns each entry into a label design and shows the entries as a
 * two-column grid of tiles. The constructor builds all widgets and then starts load, which shows a
 * spinner and ends on either the error page or the lists. Tab, search and chip changes all lead to
 * redraw, which rebuilds chips and tiles from the loaded entries without another download. It does
 * nothing while a load runs or after one has failed, so load settles both flags before calling it.
 */
#include "features/label_print/presentation/pages/label_catalog_page.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSet>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/utils/clock.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/busy_spinner.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/list_filter_header.h"
#include "core/widgets/scrolling_column.h"
#include "features/billing/presentation/widgets/clear_layout_later.h"
#include "features/label_print/domain/epl_template_import.h"
#include "features/label_print/presentation/widgets/catalog_sticker_tile.h"

namespace morvane {

namespace {

constexpr int kPageWidth = 760;
// These values are indexes into the stacked widgets, so they must follow the order in which the
// constructor adds the pages.
enum BodyPage { kSpinner, kError, kLists };
enum ListPage { kGrid, kNothing };

}  // namespace

LabelCatalogPage::LabelCatalogPage(Setup setup, QWidget* parent) : QWidget(parent), m_setup(std::move(setup)) {
    setObjectName(QStringLiteral("label_catalog_page"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Sticker templates")), [this] { m_setup.navigation.popIfPossible(); },
                                  this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    m_refresh = new QToolButton(bar);
    m_refresh->setObjectName(QStringLiteral("catalog_refresh"));
    m_refresh->setText(t(QStringLiteral("Refresh")));
    m_refresh->setToolTip(t(QStringLiteral("Refresh")));
    m_refresh->setAutoRaise(true);
    connect(m_refresh, &QToolButton::clicked, this, [this] { load(); });
    bar->addTrailing(m_refresh);
    column->addWidget(bar);

    auto* content = new QWidget(this);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->setSpacing(0);
    m_tabs = new QTabBar(content);
    m_tabs->setObjectName(QStringLiteral("catalog_tabs"));
    m_tabs->addTab(t(QStringLiteral("Basic")));
    m_tabs->addTab(t(QStringLiteral("Premium")));
    m_tabs->setExpanding(true);
    m_tabs->setDrawBase(false);
    // Categories belong to one tab, so the chosen one is dropped on a switch; kept, it could
    // filter the other tab down to nothing. The connection comes after both tabs are added,
    // because adding the first one already changes the current index.
    connect(m_tabs, &QTabBar::currentChanged, this, [this] {
        m_category.clear();
        redraw();
    });
    inner->addWidget(m_tabs);

    m_body = new QStackedWidget(content);
    auto* spinnerPage = new QWidget(m_body);
    auto* spinnerColumn = new QVBoxLayout(spinnerPage);
    spinnerColumn->addWidget(new BusySpinner(36, 3.5, AppPalette::primary(), spinnerPage), 0, Qt::AlignCenter);
    m_body->addWidget(spinnerPage);

    auto* errorPage = new QWidget(m_body);
    auto* errorColumn = new QVBoxLayout(errorPage);
    errorColumn->addStretch();
    m_error = new QLabel(errorPage);
    m_error->setObjectName(QStringLiteral("catalog_error"));
    m_error->setAlignment(Qt::AlignCenter);
    errorColumn->addWidget(m_error);
    auto* retry = new QPushButton(t(QStringLiteral("Retry")), errorPage);
    retry->setObjectName(QStringLiteral("catalog_retry"));
    retry->setMinimumSize(120, 42);
    connect(retry, &QPushButton::clicked, this, [this] { load(); });
    errorColumn->addWidget(retry, 0, Qt::AlignCenter);
    errorColumn->addStretch();
    m_body->addWidget(errorPage);

    auto* lists = new QWidget(m_body);
    auto* listColumn = new QVBoxLayout(lists);
    listColumn->setContentsMargins(0, 0, 0, 0);
    auto* header = new ListFilterHeader({.hint = t(QStringLiteral("Search stickers")),
                                         .onSearchChanged = [this](const QString&) { redraw(); },
                                         .searchFieldName = QStringLiteral("catalog_search")},
                                        lists);
    // Found by the object name given to the header just above, so the two strings must agree. If
    // nothing is found the pointer is null, and visible then filters without a query.
    m_search = header->findChild<QLineEdit*>(QStringLiteral("catalog_search"));
    listColumn->addWidget(header);
    m_chipStrip = new QWidget(lists);
    m_chipStrip->setFixedHeight(48);
    m_chips = new QHBoxLayout(m_chipStrip);
    m_chips->setContentsMargins(16, 4, 16, 4);
    m_chips->setSpacing(8);
    auto* chipScroll = new QScrollArea(lists);
    chipScroll->setFrameShape(QFrame::NoFrame);
    chipScroll->setWidgetResizable(true);
    chipScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    chipScroll->setFixedHeight(48);
    chipScroll->setWidget(m_chipStrip);
    listColumn->addWidget(chipScroll);
    // From here on the member means the scroll area, so hiding it takes away the whole row and not
    // just its content. The chips still get the inner widget as parent, through the layout.
    m_chipStrip = chipScroll;

    m_list = new QStackedWidget(lists);
    const ScrollingColumn grid = scrollingColumn(m_list, kPageWidth, 0);
    m_grid = new QGridLayout;
    m_grid->setSpacing(10);
    grid.column->addLayout(m_grid);
    grid.column->addStretch();
    m_list->addWidget(grid.scroll);
    auto* nothing = new QLabel(t(QStringLiteral("No stickers in this list")), m_list);
    nothing->setObjectName(QStringLiteral("catalog_nothing"));
    nothing->setAlignment(Qt::AlignCenter);
    m_list->addWidget(nothing);
    listColumn->addWidget(m_list, 1);
    m_body->addWidget(lists);
    inner->addWidget(m_body, 1);
    column->addWidget(centredColumn(content, kPageWidth), 1);
    // Must come last: load uses the refresh button and the stacks at once, and if the loader
    // finishes without suspending, it also fills tabs, chips and grid before the constructor
    // returns.
    load();
}

// Runs at the start and again for "Refresh" and "Retry". Entries from an earlier load are replaced
// only on success; after a failure they remain in memory, but the error page covers them.
QCoro::Task<> LabelCatalogPage::load() {
    // The page can be closed while the download is suspended. The pointer then turns null, and the
    // check after the wait leaves before any member is touched.
    const QPointer<LabelCatalogPage> self(this);
    m_loading = true;
    m_loadError.reset();
    m_refresh->setEnabled(false);
    m_body->setCurrentIndex(kSpinner);
    // Stands as the result when no loader was given, so that case takes the ordinary error path.
    std::expected<std::vector<CatalogSticker>, QString> loaded =
        std::unexpected(QStringLiteral("No catalogue"));
    if (m_setup.load) {
        // The copy lives in the coroutine's frame, so the function object and its captures survive
        // even if the page and its setup are destroyed during the wait.
        LoadCatalogue loader = m_setup.load;
        loaded = co_await loader();
    }
    if (!self) co_return;
    m_loading = false;
    m_refresh->setEnabled(true);
    if (!loaded) {
        // The actual reason goes to the log; the user sees a general, translated message.
        qWarning("The sticker catalogue did not load: %s", qPrintable(loaded.error()));
        m_loadError = t(QStringLiteral("Could not load sticker templates"));
        m_error->setText(*m_loadError);
        m_body->setCurrentIndex(kError);
        co_return;
    }
    // Designs are made once per load, so redraw and open can look them up instead of converting on
    // each keystroke. This has to happen before the entries are moved out of the result. If two
    // entries share an id, the later one's design is kept.
    std::map<QString, LabelPrintTemplate> converted;
    for (const CatalogSticker& sticker : *loaded) converted[sticker.id] = EplTemplateImport::toTemplate(sticker, m_setup.clock);
    m_stickers = std::move(*loaded);
    m_converted = std::move(converted);
    m_body->setCurrentIndex(kLists);
    showTabs();
    redraw();
}

// Counts the whole catalogue, regardless of search and chip. Twelve basic entries give "Basic
// (12)", while none gives the plain name.
void LabelCatalogPage::showTabs() {
    const auto premium = std::count_if(m_stickers.begin(), m_stickers.end(), [](const CatalogSticker& s) { return s.premium; });
    const auto basic = static_cast<qsizetype>(m_stickers.size()) - premium;
    const auto title = [](const QString& name, qsizetype n) {
        return n > 0 ? name + QStringLiteral(" (") + QString::number(n) + QLatin1Char(')') : name;
    };
    m_tabs->setTabText(0, title(t(QStringLiteral("Basic")), basic));
    m_tabs->setTabText(1, title(t(QStringLiteral("Premium")), premium));
}

// Entries without a main category add no chip, so they can be seen only under "All".
QStringList LabelCatalogPage::categories(bool premium) const {
    QSet<QString> seen;
    QStringList list;
    for (const CatalogSticker& sticker : m_stickers)
        if (sticker.premium == premium && !sticker.mainCategory.isEmpty() && !seen.contains(sticker.mainCategory)) {
            seen.insert(sticker.mainCategory);
            list << sticker.mainCategory;
        }
    std::sort(list.begin(), list.end());  // by character codes: capitals first
    return list;
}

// An entry must pass tab, category and search together. The search is trimmed, ignores case and
// matches anywhere in the name or the template category, so " DAL " finds "Toor Dal".
std::vector<CatalogSticker> LabelCatalogPage::visible() const {
    const bool premium = m_tabs->currentIndex() == 1;
    const QString query = m_search ? m_search->text().trimmed().toLower() : QString();
    std::vector<CatalogSticker> shown;
    for (const CatalogSticker& sticker : m_stickers) {
        if (sticker.premium != premium) continue;
        if (!m_category.isEmpty() && sticker.mainCategory != m_category) continue;
        if (!query.isEmpty() && !sticker.name.toLower().contains(query) &&
            !sticker.templateCategory.toLower().contains(query))
            continue;
        shown.push_back(sticker);
    }
    return shown;
}

void LabelCatalogPage::redraw() {
    if (m_loading || m_loadError) return;
    const bool premium = m_tabs->currentIndex() == 1;
    // A chip's click calls redraw from within that chip's own callback, so the old chips must not
    // be destroyed on the spot.
    clearLayoutLater(m_chips);
    const QStringList tabCategories = categories(premium);
    m_chipStrip->setVisible(!tabCategories.isEmpty());
    const auto chip = [this](const QString& label, const QString& category, const QString& name) {
        // An empty category stands for "All", so that chip is marked as selected exactly when no
        // category is chosen.
        auto* c = new AppSelectChip(label, m_category == category, [this, category] {
            m_category = category;
            redraw();
        }, std::nullopt, m_chips->parentWidget());
        c->setObjectName(name);
        m_chips->addWidget(c);
    };
    if (!tabCategories.isEmpty()) {
        chip(t(QStringLiteral("All")), QString(), QStringLiteral("catalog_chip_all"));
        for (const QString& category : tabCategories) chip(category, category, QStringLiteral("catalog_chip_") + category);
        m_chips->addStretch();
    }

    clearLayoutLater(m_grid);
    const std::vector<CatalogSticker> shown = visible();
    m_list->setCurrentIndex(shown.empty() ? kNothing : kGrid);
    QWidget* holder = m_grid->parentWidget();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const CatalogSticker& sticker = shown[i];
        const auto found = m_converted.find(sticker.id);
        // Without a stored design the tile is still made and receives an empty optional.
        auto* tile = new CatalogStickerTile(
            sticker, found == m_converted.end() ? std::nullopt : std::optional(found->second), holder);
        // Captures the entry by value, because the list it comes from is local and gone by the
        // time a tile is clicked.
        connect(tile, &CatalogStickerTile::opened, this, [this, sticker] { open(sticker); });
        // Fills row by row: the fourth tile, i = 3, lands in row 1, column 1.
        m_grid->addWidget(tile, static_cast<int>(i / 2), static_cast<int>(i % 2));
    }
    // Equal stretch shares the width evenly, so a single tile does not spread across the whole
    // row.
    m_grid->setColumnStretch(0, 1);
    m_grid->setColumnStretch(1, 1);
}

// Being public, it may be given an entry that has no stored design, which is then converted on the
// spot.
void LabelCatalogPage::open(const CatalogSticker& sticker) {
    const auto found = m_converted.find(sticker.id);
    const LabelPrintTemplate converted =
        found != m_converted.end() ? found->second : EplTemplateImport::toTemplate(sticker, m_setup.clock);
    // The time in the id gives each opening its own label: entry "s7" opened at 9000 microseconds
    // becomes "s7-9000". Paper kind and copies are set here and not taken from the conversion.
    const LabelPrintTemplate label{.id = sticker.id + QLatin1Char('-') + QString::number(m_setup.clock.nowUs()),
                                   .name = converted.name,
                                   .gapPaper = true,
                                   .copies = 1,
                                   .layout = converted.layout};
    // The editor route looks for exactly a LabelPrintTemplate in the extra, so the label itself is
    // wrapped, not a pointer or an optional. Without a push function the click has no effect.
    if (m_setup.navigation.push) m_setup.navigation.push(QStringLiteral("/products/labels/preview"), std::any(label), {});
}

}  // namespace morvane
