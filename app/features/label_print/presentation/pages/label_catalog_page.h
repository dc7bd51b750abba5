// The sticker catalogue: ready-made designs from the outside catalogue in two tabs, "Basic" and
// "Premium", narrowed by a search of names and uses and by category chips. A tile opens a fresh
// copy of its design in the editor, which saves it among the labels when it is left.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <expected>
#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "core/navigation/page_navigation.h"
#include "features/label_print/domain/catalog_sticker.h"
#include "features/label_print/domain/label_print_template.h"

class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QStackedWidget;
class QTabBar;
class QToolButton;
class QWidget;

namespace morvane {

class Clock;

class LabelCatalogPage final : public QWidget {
    Q_OBJECT

public:
    using LoadCatalogue = std::function<QCoro::Task<std::expected<std::vector<CatalogSticker>, QString>>()>;

    struct Setup {
        LoadCatalogue load;
        const Clock& clock;  // outlives the page
        PageNavigation navigation;
    };

    explicit LabelCatalogPage(Setup setup, QWidget* parent = nullptr);

    // The entries the open tab shows now, in loaded order.
    std::vector<CatalogSticker> visible() const;
    // The distinct main categories of a tab, by character codes.
    QStringList categories(bool premium) const;
    bool loading() const { return m_loading; }
    void open(const CatalogSticker& sticker);
    QCoro::Task<> load();

private:
    void showTabs();
    void redraw();

    Setup m_setup;
    std::vector<CatalogSticker> m_stickers;
    std::map<QString, LabelPrintTemplate> m_converted;  // by entry id
    bool m_loading = true;
    std::optional<QString> m_loadError;
    QString m_category;  // empty: all

    QToolButton* m_refresh = nullptr;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_body = nullptr;
    QLabel* m_error = nullptr;
    QLineEdit* m_search = nullptr;
    QWidget* m_chipStrip = nullptr;
    QHBoxLayout* m_chips = nullptr;
    QStackedWidget* m_list = nullptr;
    QGridLayout* m_grid = nullptr;
};

}  // namespace morvane
