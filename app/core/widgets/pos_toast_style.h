// The four kinds of toast, one request to show one, and how each kind looks.
#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

#include "core/widgets/app_icon.h"

namespace morvane {

enum class ToastType { success, error, warning, info };

struct ToastData {
    ToastType type = ToastType::info;
    QString title;  // empty: none
    QString message;
    int durationMs = 0;
    std::uint64_t sequence = 0;  // tells two requests with the same texts apart

    friend bool operator==(const ToastData&, const ToastData&) = default;
};

struct PosToastStyle {
    QColor color;
    QColor softBackground;
    QColor border;
    AppIconKind icon;
    QString defaultLabel;  // shown when there is neither a message nor a title to show

    // The title's colour on the white card: the style's colour, darkened where it is too faint
    // to read (the success green and the warning amber are).
    QColor titleColor() const;

    // The info style follows the scheme, so it is made afresh at each call.
    static PosToastStyle of(ToastType type);
};

// A title shows unless it is blank, one of the generic words a caller passes as a title ("Error",
// "Done", ...) or the message again in another case: a title row that says nothing new is noise.
bool toastShowsTitle(const QString& title, const QString& message);

}  // namespace morvane
