// The settings hub ("/settings"): every setting this build has in one list, filtered by the
// signed-in role and the pages there are, narrowed by a search. A desktop-wide window shows the
// entries as cards in a grid; a narrow one a list under section headers, which can be pulled to
// sync.
// Some entries open a page, the switch tiles change their setting in place.
#pragma once

#include <QWidget>

#include "features/settings/domain/about_taps.h"
#include "features/settings/presentation/pages/settings_page_services.h"

class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QToolButton;

namespace morvane {

class ChoicePageBar;
class GstSettingsPage;

class SettingsPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMinCardWidth = 300;
    static constexpr int kMaxCardWidth = 340;
    static constexpr int kGap = 12;

    explicit SettingsPage(SettingsPageServices services, QWidget* parent = nullptr);
    ~SettingsPage() override;

    bool wide() const { return m_wide; }
    int columns() const { return m_columns; }
    // The row keys shown, in order, and the section headers among them ("# Shop").
    QStringList shownRows() const { return m_shown; }
    QScrollArea* scrollArea() const { return m_scroll; }
    // The pull to refresh around the list; none on a wide window.
    QWidget* pullToRefresh() const { return m_refresh; }
    GstSettingsPage* gstPage() const { return m_gstPage; }
    QLineEdit* searchField() const { return m_search; }
    // Opens the search with `query`, or closes it when empty.
    void setQuery(const QString& query);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void setSearching(bool searching);
    // The layout for the width now: wide or narrow, and how many columns.
    void relayoutIfNeeded();
    void rebuild();
    void placeScrollArea();
    QWidget* rowFor(const SettingsEntry& entry, QWidget* parent);
    // Most entries are one row or card; the manager PIN may be two.
    QList<QWidget*> rowsFor(const SettingsEntry& entry, QWidget* parent);
    QWidget* gstEntry(const SettingsEntry& entry, QWidget* parent);
    void openGstPage();
    QWidget* syncNowTile(const SettingsEntry& entry, QWidget* parent);
    QWidget* pushTile(const SettingsEntry& entry, QWidget* parent);
    QWidget* orderAnnouncementTile(const SettingsEntry& entry, QWidget* parent);
    QWidget* announcementLanguageTile(const SettingsEntry& entry, QWidget* parent);
    void openEntry(const SettingsEntry& entry);
    void aboutTapped();
    void showAbout();
    QCoro::Task<> runSyncNow();
    QCoro::Task<> signOut();

    SettingsPageServices m_services;
    ChoicePageBar* m_bar;
    QLineEdit* m_search;
    QToolButton* m_searchButton;
    QBoxLayout* m_barRow;
    QBoxLayout* m_column;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_refresh = nullptr;  // holds the scroll area on a narrow window
    GstSettingsPage* m_gstPage = nullptr;  // over the hub while open
    bool m_wide = false;
    bool m_placedWide = false;  // the scroll area is placed for a wide window
    int m_columns = 1;
    bool m_syncing = false;
    QStringList m_shown;
    std::size_t m_profileListener = 0;
    std::size_t m_schemeListener = 0;
    std::size_t m_languageListener = 0;
    std::size_t m_announceListener = 0;
    std::size_t m_portalListener = 0;
    QString m_versionLabel;
    AboutTaps m_aboutTaps;
};

}  // namespace morvane
