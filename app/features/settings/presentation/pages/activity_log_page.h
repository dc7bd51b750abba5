// The device's audit trail, newest first: narrowed by module, by date and by a search, and copied
// to the clipboard as shown. It only reads the log, afresh at every change of a filter, so what
// was recorded meanwhile shows then, and only as far as the list is scrolled. Nothing is kept when
// the page closes.
#pragma once

#include <QList>
#include <QWidget>

#include <span>

#include "core/navigation/page_navigation.h"
#include "features/settings/domain/activity_log_rules.h"

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;
class QToolButton;

namespace morvane {

class ActivityListModel;
class ActivityLog;
class AppSelectChip;
class Clock;

class ActivityLogPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        const ActivityLog& log;  // both outlive the page
        const Clock& clock;      // what "today" and the last days count from
        PageNavigation navigation;
    };

    explicit ActivityLogPage(Services services, QWidget* parent = nullptr);

    const ActivityFilter& filter() const { return m_filter; }
    const ActivityListModel& shown() const { return *m_model; }

private:
    struct KeyedChip {
        QString key;
        AppSelectChip* chip;
    };
    using FilterField = QString ActivityFilter::*;

    // A row of chips named `prefix` and each key, wrapped onto a second line where the page is
    // too narrow for all of them.
    QWidget* chipRow(const QString& prefix, std::span<const ActivityChip> chips, FilterField field,
                       QList<KeyedChip>& made, QWidget* parent);
    void choose(FilterField field, const QString& key);
    void rebuild();
    void copy();

    Services m_services;
    ActivityFilter m_filter;
    QLineEdit* m_search;
    QList<KeyedChip> m_moduleChips;
    QList<KeyedChip> m_dateChips;
    QStackedWidget* m_body;
    QListView* m_list;
    QLabel* m_empty;
    ActivityListModel* m_model;
};

}  // namespace morvane
