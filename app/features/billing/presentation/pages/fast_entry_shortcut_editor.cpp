/*
 * Shows each fast-entry action with its key and rebinds one at a time. A click on a row, or
 * startCapture(), marks the action as waiting; the key filter then passes the next key to
 * capture(), which stores it in the shared FastEntryKeys. Rows and subtitle are redrawn from that
 * store and the waiting action, so a change to either must be followed by refresh(). Changes apply
 * at once: Done only closes the dialog and undoes nothing.
 */
#include "features/billing/presentation/pages/fast_entry_shortcut_editor.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/billing/pos_shortcut_keys.h"
#include "core/widgets/key_capture.h"
#include "features/billing/domain/fast_entry_keys.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {

FastEntryShortcutEditor::FastEntryShortcutEditor(FastEntryKeys& keys, const QString& businessTypeLabel,
                                                 QWidget* parent)
    : QDialog(parent), m_keys(keys) {
    setObjectName(QStringLiteral("fastEntryShortcuts"));
    setWindowTitle(t(QStringLiteral("Shortcuts · ")) + businessTypeLabel);
    setWindowModality(Qt::WindowModal);
    setMinimumSize(420, 520);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(windowTitle(), this);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);
    m_subtitle = new QLabel(this);
    m_subtitle->setObjectName(QStringLiteral("fastEntryShortcutsText"));
    column->addWidget(m_subtitle);
    m_rows = new QListWidget(this);
    m_rows->setObjectName(QStringLiteral("fastEntryShortcutsRows"));
    // Rows start blank and are filled by refresh(). A row's index is the action's enum value,
    // which the click handler and rowText() rely on.
    for (int i = 0; i < kFastEntryActionCount; ++i) m_rows->addItem(QString());
    connect(m_rows, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { startCapture(static_cast<FastEntryAction>(m_rows->row(item))); });
    column->addWidget(m_rows, 1);
    auto* box = new QDialogButtonBox(this);
    QPushButton* reset = box->addButton(QStringLiteral("Reset"), QDialogButtonBox::ResetRole);
    reset->setObjectName(QStringLiteral("fastEntryShortcutsReset"));
    // Inside a QDialog, Enter can press an auto-default button, so this is turned off for both
    // buttons.
    reset->setAutoDefault(false);
    QPushButton* done = box->addButton(QStringLiteral("Done"), QDialogButtonBox::AcceptRole);
    done->setObjectName(QStringLiteral("fastEntryShortcutsDone"));
    done->setAutoDefault(false);
    connect(reset, &QPushButton::clicked, this, [this] {
        m_keys.reset();
        // A waiting action is dropped too, or the next key would change the keys just reset.
        m_capturing.reset();
        refresh();
    });
    connect(done, &QPushButton::clicked, this, &QDialog::accept);
    column->addWidget(box);
    new KeyCapture(this, [this] { return m_capturing.has_value(); }, [this](LogicalKey key) { capture(key); });
    m_rows->setFocus();
    refresh();
}

// Calling this while another action waits simply moves the capture; the earlier action keeps its
// key.
void FastEntryShortcutEditor::startCapture(FastEntryAction action) {
    m_capturing = action;
    refresh();
}

QString FastEntryShortcutEditor::rowText(FastEntryAction action) const {
    return m_rows->item(static_cast<int>(action))->text();
}

QString FastEntryShortcutEditor::subtitle() const {
    return m_subtitle->text();
}

void FastEntryShortcutEditor::refresh() {
    for (int i = 0; i < kFastEntryActionCount; ++i) {
        const auto action = static_cast<FastEntryAction>(i);
        const QString key = m_capturing == action ? QStringLiteral("Press a key")
                                                  : PosShortcutKeys::labelOf(m_keys.keyFor(action));
        m_rows->item(i)->setText(fastEntryActionLabel(action) + QStringLiteral("\t") + key);
        QFont font = m_rows->item(i)->font();
        font.setBold(m_capturing == action);
        m_rows->item(i)->setFont(font);
    }
    if (m_capturing) m_rows->setCurrentRow(static_cast<int>(*m_capturing));
    m_subtitle->setText(m_capturing ? t(QStringLiteral("Press a key for ")) + fastEntryActionLabel(*m_capturing)
                                    : t(QStringLiteral("These keys are saved for this business type.")));
}

// Needs a waiting action, since it reads the optional unchecked; the key filter's condition
// ensures that. The wait ends before the redraw, so the row shows a key again and not the prompt.
void FastEntryShortcutEditor::capture(LogicalKey key) {
    const FastEntryAction action = *m_capturing;
    m_capturing.reset();
    if (key == keys::kEscape && action != FastEntryAction::back) {
        refresh();
        return;
    }
    // A key with id 0 ends the capture but leaves the old binding in place.
    if (key.id != 0) m_keys.assign(action, key);
    refresh();
}

}  // namespace morvane
