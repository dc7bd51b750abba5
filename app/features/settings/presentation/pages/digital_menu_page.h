// The shop's public menu link, which guests open by scanning its QR code: shown as a QR card to
// print as an A5 sheet, copy or open; or, until a checked link has come with a sync, when a link
// is made and a sync to fetch it. The page only reads the stored link. In welcome mode (at the end
// of a shop's setup) it greets the owner and leads on to the start of the app.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>

#include "core/navigation/page_navigation.h"
#include "core/printer/platform/system_print_dialog.h"
#include "core/sync/sync_result.h"

class QUrl;
class QVBoxLayout;

namespace morvane {

class BusinessProfileSettings;
class PrimaryButton;

class DigitalMenuPage final : public QWidget {
    Q_OBJECT

public:
    struct Services {
        const BusinessProfileSettings& businessProfile;  // outlives the page
        // A forced sync, answered with its result.
        std::function<QCoro::Task<SyncResult>()> syncNow;
        // Runs the callback after every completed sync, until the id is removed.
        std::function<int(std::function<void()>)> addSyncListener;
        std::function<void(int)> removeSyncListener;
        // The link in the browser; whether it could be opened.
        std::function<bool(const QUrl&)> openUrl;
        AskPrinter askPrinter;
        QStringList sheetFonts;  // the font files of the printed sheet
        PageNavigation navigation;
    };

    DigitalMenuPage(Services services, bool welcome, QWidget* parent = nullptr);
    ~DigitalMenuPage() override;

    // The link shown, empty while the pending card is.
    const QString& shownUrl() const { return m_url; }
    // The name on the card and the sheet: the shop record's, else the signed-in shop's, else "Menu".
    static QString shopName();

private:
    void build();
    QWidget* qrCard(QWidget* parent) const;
    QWidget* pendingCard(QWidget* parent);
    void copyLink();
    void openMenu();
    void print();
    QCoro::Task<> sync();

    Services m_services;
    bool m_welcome;
    int m_syncListener;
    bool m_syncing = false;
    QString m_url;        // as shown
    QString m_shownName;  // of the shop, as shown
    QVBoxLayout* m_column;
};

}  // namespace morvane
