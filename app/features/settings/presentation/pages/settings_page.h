// The settings hub ("/settings"): every setting this build has in one list, filtered by the
// signed-in role and the shop's modules, narrowed by a search. A wide window shows the entries as
// cards in a grid; a narrow one a list under section headers, which can be pulled to sync. Some
// entries open a page, the switch tiles change their setting in place.
#pragma once

#include <QWidget>

#include "features/settings/presentation/pages/settings_page_services.h"

class QLineEdit;
class QScrollArea;
class QToolButton;

namespace morvane {
class GstSettingsPage;
}

namespace morvane {

class SettingsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideFrom = 960;

    GstSettingsPage* gstPage() const { return m_gstPage; }

    explicit SettingsPage(SettingsPageServices services, QWidget* parent = nullptr);
    ~SettingsPage() override;

    bool wide() const { return m_wide; }
    // The row keys shown, in order, and the section headers among them ("# Shop").
    QStringList shownRows() const;
    QLineEdit* searchField() const { return m_search; }
    void setQuery(const QString& query);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuild();
    QWidget* rowFor(const SettingsEntry& entry, QWidget* parent);
    QWidget* gstEntry(QWidget* parent);
    void openGstPage();
    QWidget* syncNowTile(QWidget* parent);
    QWidget* pushTile(QWidget* parent);
    void openEntry(const SettingsEntry& entry);
    QCoro::Task<> runSyncNow();
    QCoro::Task<> signOut();

    SettingsPageServices m_services;
    QLineEdit* m_search;
    QToolButton* m_searchButton;
    QScrollArea* m_scroll;
    QWidget* m_refresh = nullptr;
    GstSettingsPage* m_gstPage = nullptr;  // over the hub while open
    bool m_wide = false;
    bool m_syncing = false;
    QStringList m_shown;
    std::size_t m_profileListener = 0;
};

}  // namespace morvane
