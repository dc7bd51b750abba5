// The wording rules of the kitchen-note sheet: the preset requests, how a preset goes in and out of
// the note, and the sheet's quantity and button text.
#pragma once

#include <QString>
#include <QStringList>

namespace morvane {

enum class KitchenNoteMode { add, edit };

struct KitchenNoteResult {
    QString note;  // trimmed
    int qty = 1;   // 0: take the line off the table

    friend bool operator==(const KitchenNoteResult&, const KitchenNoteResult&) = default;
};

class KitchenNoteRules final {
public:
    KitchenNoteRules() = delete;

    static constexpr int kMaxQty = 99;

    static const QStringList& presets();
    // The preset shows chosen when its text is anywhere in the note, in any case.
    static bool presetShown(const QString& note, const QString& preset);
    // Takes out the first request equal to the preset, or appends the preset; requests are joined
    // by " · " whatever separated them before.
    static QString togglePreset(const QString& note, const QString& preset);
    // A step of the quantity buttons: always within 1 to 99.
    static int steppedQty(int qty, int by);
    static QString submitLabel(KitchenNoteMode mode, int qty, const QString& note);
};

}  // namespace morvane
