// One product's photo at any size, or a drawn placeholder when there is none to show.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class QPainter;

#include "core/widgets/app_icon.h"

namespace morvane {

class ProductThumbnail final : public QWidget {
    Q_OBJECT

public:
    struct Options {
        double side = 56;               // logical px, for a width or height not given
        std::optional<double> width = std::nullopt;   // infinite or NaN: fill the width offered
        std::optional<double> height = std::nullopt;  // infinite or NaN: take the height offered
        double cornerRadius = 0;
        AppIconKind placeholder = AppIconKind::parcel;
        bool listCopyEnough = false;    // lists and tiles: the small copy in "thumbs" will do
    };

    // Which file to read and how wide to decode it, for a thumbnail drawn `extent` logical px
    // large (the larger side) on a screen of `pixelRatio`.
    struct Decode {
        bool fullPicture;
        int width;  // device px

        friend bool operator==(const Decode&, const Decode&) = default;
    };
    static Decode decodeFor(double extent, double pixelRatio, bool listCopyEnough);

    // The placeholder for a thumbnail `heightExtent` high: the icon's side, and on large rounded
    // thumbnails the side of the tinted square behind it.
    struct Placeholder {
        double icon;
        std::optional<double> square;
    };
    static Placeholder placeholderFor(double heightExtent, double cornerRadius);
    // A photo (or the placeholder when there is none) filling `frame`, with the thumbnail's
    // rounded outline; for lists that draw their thumbnails without a widget per row.
    static void paintPicture(QPainter& painter, const QRectF& frame, const QImage* picture, double cornerRadius,
                             AppIconKind placeholder);

    ProductThumbnail(const QString& path, const Options& options, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ProductThumbnail)

    void setPath(const QString& path);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    double widthExtent() const;
    double heightExtent() const;
    // Decodes again only when the path or the decode changed since the last paint.
    void load();

    QString m_path;  // trimmed
    Options m_options;
    std::optional<Decode> m_loadedFor;
    std::optional<QImage> m_picture;
};

}  // namespace morvane
