// The printer pages of the settings: the printer settings page, which wakes the printer state
// holder and shows the printer desk, and the page a login without the printer right sees instead.
#pragma once

#include <QWidget>

#include "core/auth/platform/app_lifecycle.h"

namespace morvane {

class PrinterBloc;

class PrinterSettingsPage final : public QWidget, private AppLifecycleObserver {
    Q_OBJECT

public:
    // `desk` becomes the page's whole content; `bloc` and `lifecycle` outlive the page.
    PrinterSettingsPage(PrinterBloc& bloc, AppLifecycle& lifecycle, QWidget* desk, QWidget* parent = nullptr);
    ~PrinterSettingsPage() override;

private:
    void didChangeAppLifecycleState(AppLifecycleState state) override;
    void refreshPaired();

    PrinterBloc& m_bloc;
    AppLifecycle& m_lifecycle;
};

class PrinterBlockedPage final : public QWidget {
    Q_OBJECT

public:
    // Without `onBack` the bar has no back arrow.
    explicit PrinterBlockedPage(std::function<void()> onBack = {}, QWidget* parent = nullptr);
};

}  // namespace morvane
