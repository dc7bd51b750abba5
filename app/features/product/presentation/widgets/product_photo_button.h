// The photo at the top of the product forms: the picture (or an add-photo mark) with a camera
// badge; a click opens the choice of where a new photo comes from.
#pragma once

#include <QAbstractButton>

namespace morvane {

class ProductThumbnail;

class ProductPhotoButton final : public QAbstractButton {
    Q_OBJECT

public:
    static constexpr int kSide = 140;

    explicit ProductPhotoButton(const QString& path, QWidget* parent = nullptr);

    void setPath(const QString& path);
    QSize sizeHint() const override { return {kSide, kSide}; }

protected:
    void paintEvent(QPaintEvent*) override {}

private:
    ProductThumbnail* m_thumbnail;
};

}  // namespace morvane
