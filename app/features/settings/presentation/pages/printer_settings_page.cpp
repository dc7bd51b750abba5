/*
 * Hosts the printer desk as a full page and asks the printer bloc to search for paired printers,
 * once after opening and again each time the app resumes. Both searches go through
 * refreshPaired(), which only adds an event; nothing here reads the answer. The second page is
 * plain text under a bar and touches no printer state.
 */
#include "features/settings/presentation/pages/printer_settings_page.h"

#include <QLabel>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/widgets/choice_page_bar.h"
#include "features/settings/presentation/bloc/printer_bloc.h"

namespace morvane {

PrinterSettingsPage::PrinterSettingsPage(PrinterBloc& bloc, AppLifecycle& lifecycle, QWidget* desk, QWidget* parent)
    : QWidget(parent), m_bloc(bloc), m_lifecycle(lifecycle) {
    setObjectName(QStringLiteral("printerSettingsPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The desk is owned by the page from here on and is deleted with it.
    desk->setParent(this);
    layout->addWidget(desk);
    m_lifecycle.addObserver(*this);
    // After the first frame, so the page shows before the search starts.
    QTimer::singleShot(0, this, [this] {
        // The page is the timer's context object, so nothing is queued if the page is gone before
        // the timer fires.
        m_bloc.add(PrinterStarted{});
        refreshPaired();
    });
}

// The lifecycle outlives the page, so a page left registered would still be notified after its
// destruction.
PrinterSettingsPage::~PrinterSettingsPage() { m_lifecycle.removeObserver(*this); }

void PrinterSettingsPage::didChangeAppLifecycleState(AppLifecycleState state) {
    if (state == AppLifecycleState::resumed) refreshPaired();
}

void PrinterSettingsPage::refreshPaired() {
    m_bloc.add(PrinterRefreshPaired{.bluetoothOnly = false, .usbOnly = false, .includeUsb = true});
}

PrinterBlockedPage::PrinterBlockedPage(std::function<void()> onBack, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("printerBlockedPage"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bar = new ChoicePageBar(t(QStringLiteral("Printer")), onBack, this);
    // An empty function converts to false, which hides the arrow that would have nothing to call.
    bar->backButton()->setVisible(static_cast<bool>(onBack));
    bar->backButton()->setToolTip(t(QStringLiteral("Back")));
    layout->addWidget(bar);
    auto* message =
        new QLabel(t(QStringLiteral("This login cannot use the printer. Bills and KOTs print from the owner or manager phone.")),
                   this);
    message->setObjectName(QStringLiteral("printerBlockedText"));
    message->setTextFormat(Qt::PlainText);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    message->setMaximumWidth(480);
    message->setStyleSheet(QStringLiteral("color: #374151; font-size: 15px; padding: 24px;"));
    layout->addStretch(1);
    layout->addWidget(message, 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

}  // namespace morvane
