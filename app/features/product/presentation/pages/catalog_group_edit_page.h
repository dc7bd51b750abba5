// The editor of one variant or add-on group: its name, order and pick limits, whether a pick is
// required, and its choices with prices; saving hands the group to the store, which rewrites the
// items that link it. An existing group can be deleted here.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "core/catalog/catalog_group.h"
#include "core/navigation/page_navigation.h"
#include "features/product/presentation/pages/catalog_group_draft.h"

class QDialog;
class QVBoxLayout;

namespace morvane {

class CatalogGroupsStore;
class Clock;
class PrimaryButton;
class SwitchRow;

class CatalogGroupEditPage final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        ModifierKind kind;
        std::optional<CatalogGroup> group;  // none for a new group
        CatalogGroupsStore& store;          // both outlive the page
        const Clock& clock;
        PageNavigation navigation;  // its pop closes the editor after a save or a delete
    };

    explicit CatalogGroupEditPage(Setup setup, QWidget* parent = nullptr);

    const CatalogGroupDraft& draft() const { return m_draft; }
    void save();
    // The question before a delete, while it is open.
    QDialog* deleteQuestion() const { return m_question; }

private:
    void rebuildChoices();
    QWidget* choiceCard(int row);
    void askToDelete();

    Setup m_setup;
    CatalogGroupDraft m_draft;
    bool m_saving = false;
    SwitchRow* m_multi = nullptr;
    QVBoxLayout* m_choices = nullptr;
    PrimaryButton* m_save = nullptr;
    QDialog* m_question = nullptr;
};

}  // namespace morvane
