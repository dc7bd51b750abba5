// A tile that shows one of the shop's pictures, or a placeholder that invites picking one; a
// press opens whatever picking the screen offers.
#pragma once

#include <QAbstractButton>
#include <QImage>

#include <optional>

#include "core/media/local_file_image.h"
#include "core/widgets/app_icon.h"

namespace morvane {

struct PictureTileLook {
    int height = 120;               // logical px
    std::optional<int> width{};     // logical px; none: as wide as the layout gives
    bool cover = false;             // fill the tile and cut the rest, else fit whole inside
    DecodeSize decode{};            // logical px, times the device pixel ratio when decoding
    AppIconKind placeholder = AppIconKind::addPhoto;
    QString label;                  // under the placeholder icon
    bool labelStrip = false;        // with a picture, the label on a dark strip along the bottom
    bool editBadge = false;
};

class PictureTile final : public QAbstractButton {
    Q_OBJECT

public:
    explicit PictureTile(PictureTileLook look, QWidget* parent = nullptr);

    // Decoded now; a path that cannot be read shows the placeholder.
    void setPath(const QString& path);
    const QString& path() const { return m_path; }
    bool showsPicture() const { return !m_picture.isNull(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintPlaceholder(QPainter& painter, const QRectF& box) const;
    void paintEditBadge(QPainter& painter, const QRectF& box) const;

    PictureTileLook m_look;
    QString m_path;
    QImage m_picture;
};

}  // namespace morvane
