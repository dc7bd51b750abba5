/*
 * Keeps the note as plain text and works everything out from it on demand, with no stored list of
 * chosen presets. togglePreset() splits the text into requests and rejoins them, presetShown()
 * searches it as one string, and the other functions give the sheet its count and button wording.
 */
#include "features/restaurant/presentation/order/kitchen_note_rules.h"

#include <QRegularExpression>

#include <algorithm>

#include "core/i18n/app_language_settings.h"

namespace morvane {

const QStringList& KitchenNoteRules::presets() {
    static const QStringList list = {"Less spicy", "Extra spicy", "No onion",  "No garlic",
                                     "Less oil",   "Extra crispy", "No butter", "Jain"};
    return list;
}

bool KitchenNoteRules::presetShown(const QString& note, const QString& preset) {
    return note.toLower().contains(preset.toLower());
}

QString KitchenNoteRules::togglePreset(const QString& note, const QString& preset) {
    static const QRegularExpression separator(QStringLiteral("\\s*[\u00b7\u2022|,]\\s*"));
    QStringList parts;
    const QString trimmed = note.trimmed();
    if (!trimmed.isEmpty()) {
        for (const QString& part : trimmed.split(separator)) {
            const QString kept = part.trimmed();
            // Drops the gaps left by doubled or trailing separators, so "b ,, " yields just "b".
            if (!kept.isEmpty()) parts.append(kept);
        }
    }
    const auto same = std::ranges::find_if(parts, [&preset](const QString& part) {
        return part.compare(preset, Qt::CaseInsensitive) == 0;
    });
    if (same != parts.end()) {
        parts.erase(same);
    } else {
        parts.append(preset);
    }
    return parts.join(QStringLiteral(" \u00b7 "));
}

int KitchenNoteRules::steppedQty(int qty, int by) {
    // A count from outside the range is pulled in by a step either way: 150 - 1 = 149 becomes 99.
    return std::clamp(qty + by, 1, kMaxQty);
}

QString KitchenNoteRules::submitLabel(KitchenNoteMode mode, int qty, const QString& note) {
    if (mode == KitchenNoteMode::edit) return t(QStringLiteral("Save note"));
    // The text is translated while it still holds %1, so one entry serves each count.
    return t(note.trimmed().isEmpty() ? QStringLiteral("Add \u00d7%1") : QStringLiteral("Add \u00d7%1 with note")).arg(qty);
}

}  // namespace morvane
