/*
 * Turns a toast's type into its colours, icon and fallback label, and decides whether a title
 * earns a row of its own. Success, error and warning draw on AppFixedColors plus a literal border,
 * while info takes all three colours from AppPalette. Nothing is cached between calls except the
 * list of generic titles.
 */
#include "core/widgets/pos_toast_style.h"

#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_palette.h"
#include "core/theme/contrast.h"

namespace morvane {

PosToastStyle PosToastStyle::of(ToastType type) {
    using C = AppFixedColors;
    switch (type) {
        case ToastType::success:
            return {C::color(C::kSuccess), C::color(C::kSuccessBackground), QColor(0xFF86EFAC),
                    AppIconKind::checkCircle, QStringLiteral("Done")};
        case ToastType::error:
            return {C::color(C::kError), C::color(C::kErrorBackground), QColor(0xFFFECACA),
                    AppIconKind::errorMark, QStringLiteral("Error")};
        case ToastType::warning:
            return {C::color(C::kWarning), C::color(C::kWarningBackground), QColor(0xFFFEDF89),
                    AppIconKind::warningTriangle, QStringLiteral("Notice")};
        // Leaves the switch for the return below it, so a value outside the four enumerators also
        // gets the info style.
        case ToastType::info:
            break;
    }
    return {AppPalette::primary(), AppPalette::primarySoft(), AppPalette::primaryBorder(),
            AppIconKind::infoMark, QStringLiteral("Info")};
}

QColor PosToastStyle::titleColor() const {
    return readableOn(color, AppFixedColors::color(AppFixedColors::kSurface));
}

bool toastShowsTitle(const QString& title, const QString& message) {
    const QString trimmed = title.trimmed();
    if (trimmed.isEmpty()) return false;
    static const QStringList kGeneric = {
        QStringLiteral("success"),
        QStringLiteral("done"),
        QStringLiteral("info"),
        QStringLiteral("heads up"),
        QStringLiteral("something went wrong"),
        QStringLiteral("error"),
        QStringLiteral("notice"),
    };
    // The whole title must match: " Error " is dropped here, while "Error 12" goes on to be
    // compared with the message.
    if (kGeneric.contains(trimmed.toLower())) return false;
    return trimmed.compare(message.trimmed(), Qt::CaseInsensitive) != 0;
}

}  // namespace morvane
