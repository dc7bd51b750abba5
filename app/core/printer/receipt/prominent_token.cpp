// The prominent token lines.
#include "core/printer/receipt/prominent_token.h"

#include "core/i18n/app_language_settings.h"
#include "core/printer/escpos/esc_pos_builder.h"

namespace morvane {

// Blank input returns before the first builder call, leaving alignment, bold and size untouched;
// otherwise a bold, centred caption comes above the number, which alone is enlarged.
void writeProminentToken(EscPosBuilder& builder, const QString& token) {
    const QString trimmed = token.trimmed();
    if (trimmed.isEmpty()) return;
    builder.align(EscPosAlign::center);
    builder.bold(true);
    builder.text(t("TOKEN"));
    builder.textSize({.large = true});
    builder.text(trimmed);
    builder.textSize();
    builder.bold(false);
}

}  // namespace morvane
