// The line icons of the shared components, drawn in any colour at any size, so that an accent
// change recolours them without picture files.
#pragma once

#include <QColor>
#include <QIcon>
#include <QRectF>

#include <functional>

class QPainter;

namespace morvane {

enum class AppIconKind {
    checkCircle,
    errorMark,
    warningTriangle,
    infoMark,
    close,
    chevronLeft,
    chevronRight,
    search,
    addCircle,
    camera,
    photoLibrary,
    deleteBin,
    phone,
    robot,
    check,
    parcel,  // a product without a photo
    person,
    lock,
    eye,         // a hidden password can be shown
    eyeCrossed,  // a shown password can be hidden
    call,        // a handset
    arrowForward,
    arrowBack,
    chevronDown,
    store,
    qrCode,
    addPhoto,
    edit,
    save,
    receipt,      // a bill
    barcodeScan,  // a scanner frame over bars
    calendar,
    moreVertical,  // a menu of actions
    tilesSmall,    // a grid of dots: small catalogue tiles
    tilesMedium,   // four squares
    tilesBig,      // one wide tile over two
    sparkle,       // work done by AI
    menuBook,      // a menu card without its photo
    star,          // not a favourite
    starFilled,    // a favourite
    groups,        // sets of items: categories, variant and add-on groups
    tune,          // set a figure by hand
    printer,       // a sheet printer
    openInNew,     // a page that opens outside the app, in the browser
};

// A glyph drawn on a 24 by 24 grid, scaled to fill `box`, with the icons' round pen of width 2
// in `color` and no brush; other icon sets draw through it too.
void paintLineGlyph(QPainter& painter, const QRectF& box, const QColor& color,
                    const std::function<void(QPainter&)>& glyph);
// What `paint` draws into a box of `size` by `size` as a picture, sharp on screens scaled up to
// three times.
QIcon paintedIcon(int size, const std::function<void(QPainter&, const QRectF&)>& paint);

// Draws the icon to fill `box` (drawn on a 24 by 24 grid, scaled).
void paintAppIcon(QPainter& painter, AppIconKind kind, const QRectF& box, const QColor& color);
// The icon as a picture of `size` by `size` logical pixels.
QIcon appIcon(AppIconKind kind, const QColor& color, int size);

}  // namespace morvane
