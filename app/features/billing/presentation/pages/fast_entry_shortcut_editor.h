// The fast-entry keys of the shop's business type, one row per action: a tap on a row captures
// the next key pressed for that action (Escape cancels, except for "back", which takes it).
#pragma once

#include <QDialog>

#include <optional>

#include "core/billing/logical_key.h"

class QLabel;
class QListWidget;

namespace morvane {

class FastEntryKeys;
enum class FastEntryAction;

class FastEntryShortcutEditor final : public QDialog {
    Q_OBJECT

public:
    // `keys` outlives the editor.
    FastEntryShortcutEditor(FastEntryKeys& keys, const QString& businessTypeLabel, QWidget* parent = nullptr);

    void startCapture(FastEntryAction action);
    std::optional<FastEntryAction> capturing() const { return m_capturing; }
    QString rowText(FastEntryAction action) const;
    QString subtitle() const;

private:
    void refresh();
    void capture(LogicalKey key);

    FastEntryKeys& m_keys;
    std::optional<FastEntryAction> m_capturing;
    QLabel* m_subtitle;
    QListWidget* m_rows;
};

}  // namespace morvane
