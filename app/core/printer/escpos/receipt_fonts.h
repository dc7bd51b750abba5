// The fonts that bitmap text on slips is drawn with.
#pragma once

#include <QStringList>

namespace morvane {

class ReceiptFonts final {
public:
    ReceiptFonts() = delete;

    // Noto Sans Devanagari (Devanagari, digits, the rupee sign and the dashes) first, Noto Sans for
    // the Latin letters behind it: each character takes the first family that has it, and
    // Devanagari words are shaped by their own font whatever punctuation stands among them. The font files are added to the application once, on
    // the first call; a file that is missing leaves the system's font of that name, if any.
    // Needs a QGuiApplication; call it on the UI thread.
    static const QStringList& families();
    // The font files: Noto Sans regular and bold, then Noto Sans Devanagari regular and bold.
    static QStringList files();
};

}  // namespace morvane
