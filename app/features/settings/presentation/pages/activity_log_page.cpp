/*
 * Shows the activity log under a search field and two rows of chips, and copies the filtered
 * entries as text. The search and the chips write into the one m_filter, and each change ends in
 * rebuild(), which gives the list model a new reader over the log and then picks the list or the
 * empty message. The model reads through that reader in portions, while copy() bypasses it and
 * reads the log directly with the same filter.
 */
#include "features/settings/presentation/pages/activity_log_page.h"

#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/activity/activity_log.h"
#include "core/i18n/app_language_settings.h"
#include "core/utils/clock.h"
#include "core/widgets/app_select_chip.h"
#include "core/widgets/app_toast.h"
#include "core/widgets/centred_column.h"
#include "core/widgets/choice_page_bar.h"
#include "core/widgets/flow_layout.h"
#include "features/settings/presentation/widgets/activity_list_model.h"
#include "features/settings/presentation/widgets/activity_tile_delegate.h"
#include "features/settings/presentation/widgets/settings_page_frame.h"

namespace morvane {

ActivityLogPage::ActivityLogPage(Services services, QWidget* parent) : QWidget(parent), m_services(std::move(services)) {
    setObjectName(QStringLiteral("activityLogPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Activity log")), [this] { m_services.navigation.popIfPossible(); }, this);
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    auto* copyButton = new QToolButton(bar);
    copyButton->setObjectName(QStringLiteral("activity_log_copy"));
    copyButton->setText(t(QStringLiteral("📋 Copy")));
    copyButton->setToolTip(t(QStringLiteral("Copy")));
    copyButton->setAutoRaise(true);
    connect(copyButton, &QToolButton::clicked, this, [this] { copy(); });
    bar->addTrailing(copyButton);
    layout->addWidget(bar);

    // The list scrolls by itself under the filters, so that only the tiles on screen are drawn.
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 12, 16, 0);
    column->setSpacing(8);
    m_search = settingsSearchField(QStringLiteral("activity_log_search"), t(QStringLiteral("Search bill, item, user, or action")),
                                   content);
    m_search->setMinimumHeight(40);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_filter.query = text;
        rebuild();
    });
    column->addWidget(m_search);
    column->addWidget(chipRow(QStringLiteral("activity_module_"), kActivityModuleChips, &ActivityFilter::module,
                                m_moduleChips, content));
    column->addWidget(
        chipRow(QStringLiteral("activity_date_"), kActivityDateChips, &ActivityFilter::date, m_dateChips, content));

    m_body = new QStackedWidget(content);
    // Owned by the page, because setModel() does not make the view the owner of its model. The
    // delegate refers to the model and belongs to the list.
    m_model = new ActivityListModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("activity_log_list"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new ActivityTileDelegate(*m_model, m_list));
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The tiles are only for reading, so the list takes neither a selection nor the keyboard
    // focus.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setStyleSheet(QStringLiteral("#activity_log_list { background: transparent; }"));
    m_body->addWidget(m_list);
    m_empty = settingsText({}, "color: #6B7280; font-size: 15px;", m_body);
    m_empty->setObjectName(QStringLiteral("activity_log_empty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_body->addWidget(m_empty);
    column->addWidget(m_body, 1);
    layout->addWidget(centredColumn(content, kSettingsPageWidth), 1);
    // Needs the model, the list and the empty label, so it runs once all three exist.
    rebuild();
}

// Serves both rows: `field` names the member of m_filter the chips set, and `made` collects them
// so that choose() can reach them later. The object name is the prefix plus the key, for example
// activity_date_ and today give activity_date_today.
QWidget* ActivityLogPage::chipRow(const QString& prefix, std::span<const ActivityChip> chips, FilterField field,
                                  QList<KeyedChip>& made, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* flow = new FlowLayout(row, 8);
    flow->setContentsMargins(0, 2, 0, 2);
    for (const ActivityChip& each : chips) {
        const QString key = QString::fromLatin1(each.key);
        auto* chip = new AppSelectChip(t(QString::fromLatin1(each.label)), m_filter.*field == key,
                                       [this, field, key] { choose(field, key); }, std::nullopt, row);
        chip->setObjectName(prefix + key);
        flow->addWidget(chip);
        made.append({key, chip});
    }
    return row;
}

// Makes the row behave like radio buttons: exactly the chip with the chosen key is selected, so
// tapping it again leaves it on and merely reads the log afresh. A field other than the module
// falls to the date chips, so a third row would need its own case.
void ActivityLogPage::choose(FilterField field, const QString& key) {
    m_filter.*field = key;
    for (const KeyedChip& each : field == &ActivityFilter::module ? m_moduleChips : m_dateChips)
        each.chip->setSelected(each.key == key);
    rebuild();
}

void ActivityLogPage::rebuild() {
    // The filter and the current time are fixed into `shows` here, so portions read later while
    // scrolling follow the same bounds as the first. The closure refers to the log itself, not to
    // the page.
    m_model->reset([&log = m_services.log, shows = activityShows(m_filter, m_services.clock.nowMs())](
                       qsizetype count, std::optional<ActivityLog::ReadFrom> from) { return log.read(shows, count, from); });
    m_empty->setText(activityEmptyText(m_filter));
    // rowCount() is what has been read so far, not the total, which is enough to tell whether
    // anything matches. The cast is needed because a list view and a label pointer have no common
    // type of their own.
    m_body->setCurrentWidget(m_model->rowCount() > 0 ? static_cast<QWidget*>(m_list) : m_empty);
}

void ActivityLogPage::copy() {
    // Every entry the filter shows, also those the list has not read yet.
    const QList<ActivityEntry> entries =
        m_services.log.read(activityShows(m_filter, m_services.clock.nowMs()), ActivityLog::kMaxEntries).entries;
    // Returns before the clipboard is touched, so what it held stays there.
    if (entries.isEmpty()) {
        AppToast::info(this, t(QStringLiteral("Nothing to copy")));
        return;
    }
    QApplication::clipboard()->setText(activityCopyText(entries));
    AppToast::info(this, t(QStringLiteral("Copied %1 entries")).arg(entries.size()));
}

}  // namespace morvane
