// The one drawing of a label, black on white at any scale: the designer's canvas, the thumbnails
// and the print bitmap all paint through it, so what the editor shows is what the printer gets.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QMap>
#include <QSize>
#include <QString>

#include <optional>

#include "core/printer/label/label_layout.h"
#include "features/product/domain/product.h"

class QPainter;

namespace morvane {

// A `logo` field's trimmed content to its decoded picture (LabelImages).
using LabelPictures = QMap<QString, QImage>;

class LabelCanvasPainter final {
public:
    // `now` fills the date and time tokens. The editor flag draws a 5 mm grid under the fields.
    LabelCanvasPainter(LabelLayout layout, Product product, bool editor, LabelPictures pictures, QDateTime now);

    // The label over the whole of `sizePx`, at width ÷ label width pixels per millimetre on
    // both axes, clipped to it. Bars, modules, rules and pictures are drawn without
    // anti-aliasing.
    void paint(QPainter& painter, QSize sizePx) const;
    // Whether `previous` drew something else.
    bool shouldRepaint(const LabelCanvasPainter& previous) const;

    // Printer dots of 203 dpi per millimetre.
    static constexpr double kDotsPerMm = 203.0 / 25.4;

    // Whether a QR symbol of `data` fits a square of that side at 203 dpi; where it does not,
    // nothing is drawn.
    static bool qrFits(const QString& data, double sideMm);

    // Quiet zone each side of a linear code, in modules, and the widest module it is drawn with.
    static constexpr int kLinearQuietModules = 10;
    static constexpr int kLinearMaxModuleDots = 3;
    // The printer dots of each module of a linear code `modules` wide in a field `widthMm` wide,
    // its quiet zones included: the most that fit, up to kLinearMaxModuleDots; 0 when it does
    // not fit at one dot a module, and then it is not drawn.
    static int linearModuleDots(int modules, double widthMm);
    // What keeps a QR or barcode field's code off the printed label, as the editor tells it:
    // none when the code prints, or when the field shows why itself (no data, a wrong EAN-13).
    static std::optional<QString> codeTooBig(const LabelField& field, const Product& product);

private:
    void paintField(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const;
    void paintCode(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const;
    void paintLinear(QPainter& painter, const LabelField& field, const QRectF& box, double scale,
                     bool ean13, const QString& data) const;
    void paintQr(QPainter& painter, const QRectF& box, double scale, const QString& data) const;
    void paintLogo(QPainter& painter, const LabelField& field, const QRectF& box, double scale) const;

    LabelLayout m_layout;
    Product m_product;
    bool m_editor;
    LabelPictures m_pictures;
    QDateTime m_now;
};

}  // namespace morvane
