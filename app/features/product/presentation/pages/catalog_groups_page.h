// The shop's reusable variant groups, or its add-on groups: each with its choices and a switch;
// a row opens the group's editor, the floating button a new group.
#pragma once

#include <QWidget>

#include "core/catalog/catalog_group.h"
#include "core/navigation/page_navigation.h"

class QStackedWidget;
class QVBoxLayout;

namespace morvane {

class CatalogGroupsStore;

class CatalogGroupsPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ModifierKind kind;
        CatalogGroupsStore& store;  // outlives the page
        PageNavigation navigation;
    };

    explicit CatalogGroupsPage(Setup setup, QWidget* parent = nullptr);

    // "Active" or "Off", then the active choices by sort ("Small · ₹120, Large"), or "No active
    // choices".
    static QString subtitleOf(const CatalogGroup& group);
    // Reads the store again.
    void reload();

private:
    void openEditor(const std::optional<CatalogGroup>& group);

    Setup m_setup;
    QStackedWidget* m_body = nullptr;
    QVBoxLayout* m_rows = nullptr;
};

}  // namespace morvane
