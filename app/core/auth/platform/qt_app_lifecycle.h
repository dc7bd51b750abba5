// The app's lifecycle from Qt's application state: active is resumed, the others map one to one.
#pragma once

#include <QObject>

#include <vector>

#include "core/auth/platform/app_lifecycle.h"

namespace morvane {

// Needs a QGuiApplication; follows its applicationStateChanged signal from construction on.
class QtAppLifecycle final : public QObject, public AppLifecycle {
    Q_OBJECT

public:
    QtAppLifecycle();

    void addObserver(AppLifecycleObserver& observer) override;
    void removeObserver(AppLifecycleObserver& observer) override;

    static AppLifecycleState fromQt(Qt::ApplicationState state);

private:
    void tell(Qt::ApplicationState state);

    std::vector<AppLifecycleObserver*> m_observers;  // borrowed
};

}  // namespace morvane
