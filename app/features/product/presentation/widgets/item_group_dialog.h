// The dialog that creates a category or edits one: its name, its sort order and whether it is
// active. It reports what was typed; the page saves it.
#pragma once

#include <QDialog>

#include <cstdint>

class QLineEdit;

namespace morvane {

class SwitchRow;

class ItemGroupDialog final : public QDialog {
    Q_OBJECT

public:
    // A new category starts with an empty name, "0" and on.
    ItemGroupDialog(bool existing, const QString& name, std::int64_t sort, bool active, QWidget* parent = nullptr);

    QString name() const;  // trimmed
    std::int64_t sort() const;  // 0 when empty
    bool isActive() const;

signals:
    // Save with a name that is not blank; the dialog stays open until the page closes it.
    void saveRequested();

private:
    QLineEdit* m_name;
    QLineEdit* m_sort;
    SwitchRow* m_active;
};

}  // namespace morvane
