// Draws one product of the Items screen as a card: photo, name, the category-brand-attributes-
// barcode line, price, stock badge, the favourite star and a menu button; tells which part was
// clicked, and a long press or a right click as the menu.
#pragma once

#include <QElapsedTimer>
#include <QStyledItemDelegate>

#include "features/product/domain/product.h"

namespace morvane {

class ListThumbnailCache;
class ProductListModel;

class ProductCardDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int kLongPressMs = 500;

    // `model` and `thumbnails` outlive the delegate.
    ProductCardDelegate(const ProductListModel& model, ListThumbnailCache& thumbnails, QObject* parent = nullptr);

    // Category, trimmed brand, the attributes and the barcode, those not empty, joined by " · "; "—"
    // when all are.
    static QString detailLine(const Product& product);
    // The photo's side on a card: 96 on a desktop-wide window, 64 otherwise.
    void setPhotoSide(int side) { m_photoSide = side; }
    void setCardSize(QSize size) { m_cardSize = size; }
    // Where the star and the menu button of a card drawn in `cell` sit.
    static QRect starRect(const QRect& cell);
    static QRect menuRect(const QRect& cell);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    void cardClicked(int row);
    void favouriteClicked(int row);
    void menuRequested(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const ProductListModel& m_model;
    ListThumbnailCache& m_thumbnails;
    int m_photoSide = 96;
    QSize m_cardSize{460, 132};
    QElapsedTimer m_pressed;  // since the left press on a card
    int m_pressedRow = -1;
};

}  // namespace morvane
