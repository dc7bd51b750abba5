// The kitchen's screen at "/kitchen": a toolbar that counts the tickets per column, recalls the
// last bump, shows or hides served tickets, switches the spoken order call and its language,
// refreshes the shop's data and opens, switches or closes the display window on a second screen,
// over the kitchen columns of the board. The page composes nothing: it shows what the hub holds and redraws when
// the hub's revision moves.
#pragma once

#include <QDateTime>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/auth/staff_role.h"
#include "core/navigation/page_navigation.h"
#include "core/utils/value_notifier.h"
#include "features/kitchen/presentation/pages/kitchen_live_refresh.h"

class QLabel;
class QPushButton;
class QToolButton;

namespace morvane {

class KdsActions;
class KdsDisplay;
class KdsExpoView;
class KdsHub;

class KdsExpoPage final : public QWidget {
    Q_OBJECT

public:
    static inline const QString kRoute = QStringLiteral("/kitchen");

    struct Services {
        KdsHub& hub;  // the three outlive the page
        KdsActions& actions;
        KdsDisplay& display;
        std::function<StaffRole()> role;  // asked at every build of the toolbar
        PageNavigation navigation;
        // The refresh button's forced sync and reloads, reported by itself.
        std::function<QCoro::Task<>(QWidget* context)> refresh;
        KitchenLiveRefresh::Services live;
        // The spoken order call and its language ("en" or "hi"), shared with the settings: the
        // controls follow them wherever they change.
        ValueNotifier<bool>& orderCall;
        std::function<void(bool on)> setOrderCall;
        ValueNotifier<QString>& language;
        std::function<void(const QString& code)> setLanguage;
        std::function<QDateTime()> now = &QDateTime::currentDateTime;
    };

    explicit KdsExpoPage(Services services, QWidget* parent = nullptr);
    ~KdsExpoPage() override;

    bool showsServed() const { return m_showServed; }
    KdsExpoView& columns() const { return *m_columns; }

private:
    QWidget* toolbar();
    QWidget* counts(QWidget* parent);
    void redraw();
    void setShowServed(bool on);
    QWidget* displayButtons(QWidget* parent);
    void showDisplay();
    // Opens the display window in `mode`, or switches the open one; says so when it could not.
    void openDisplay(const QString& mode);
    void showOrderCall();
    void showLanguage();

    Services m_services;
    bool m_showServed = false;
    KdsExpoView* m_columns = nullptr;
    QList<QLabel*> m_counts;  // new, cooking, ready
    QToolButton* m_recall = nullptr;
    QToolButton* m_served = nullptr;
    QPushButton* m_customerScreen = nullptr;
    QPushButton* m_kitchenScreen = nullptr;
    QToolButton* m_closeDisplay = nullptr;
    QToolButton* m_orderCall = nullptr;
    QToolButton* m_language = nullptr;
    std::size_t m_revisionListener = 0;
    std::size_t m_recallListener = 0;
    std::size_t m_modeListener = 0;
    std::size_t m_attachedListener = 0;
    std::size_t m_orderCallListener = 0;
    std::size_t m_languageListener = 0;
};

}  // namespace morvane
