/*
 * Joins the bound keys and their translated words into one line of text, and sets that line again
 * whenever the key bindings report a change. The strip registers itself as a listener for its
 * whole life, so the bindings must outlive it.
 */
#include "features/billing/presentation/widgets/shortcut_bar.h"

#include "core/i18n/app_language_settings.h"

namespace morvane {

QString ShortcutBar::hintsFor(PosShortcutKeys& keys) {
    // The order here is the order on the strip. The English words are also the keys for
    // translation, so rewording one needs its translations to follow.
    const std::pair<PosShortcutAction, const char*> hints[] = {
        {PosShortcutAction::search, "Search"},   {PosShortcutAction::qty, "Qty"},
        {PosShortcutAction::hold, "Hold"},       {PosShortcutAction::clear, "Clear"},
        {PosShortcutAction::checkout, "Checkout"}, {PosShortcutAction::print, "Print"},
        {PosShortcutAction::charge, "Charge"},   {PosShortcutAction::clearSearch, "Clear search"},
    };
    QStringList parts;
    for (const auto& [action, word] : hints) parts << keys.labelFor(action) + u' ' + t(QString::fromLatin1(word));
    return parts.join(QStringLiteral("   ·   "));
}

ShortcutBar::ShortcutBar(PosShortcutKeys& keys, QWidget* parent) : QLabel(parent), m_keys(keys) {
    setObjectName(QStringLiteral("terminalShortcutBar"));
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    setMinimumHeight(30);
    setStyleSheet(QStringLiteral("#terminalShortcutBar { background: #0F172A; color: #CBD5E1; font-size: 12px;"
                                 " padding: 0 16px; }"));
    setText(hintsFor(m_keys));
    m_listener = m_keys.listenable().addListener([this] { setText(hintsFor(m_keys)); });
}

ShortcutBar::~ShortcutBar() {
    // The listener captures this strip; left registered, it would set text on a destroyed label at
    // the next remapping.
    m_keys.listenable().removeListener(m_listener);
}

QString keyTag(PosShortcutKeys& keys, PosShortcutAction action) {
    return QStringLiteral("  ") + keys.labelFor(action);
}

}  // namespace morvane
