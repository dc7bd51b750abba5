// A compact pill that can be chosen, in the scheme's colour or one of the caller's.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace morvane {

struct AppSelectChipLook {
    QColor fill;
    QColor border;
    QColor label;  // reads on the fill
};

class AppSelectChip final : public QAbstractButton {
    Q_OBJECT

public:
    // `onSelected` runs on every press; the caller decides what becomes selected. Without a
    // colour the chip follows the scheme's primary colour.
    AppSelectChip(const QString& label, bool selected, std::function<void()> onSelected,
                  std::optional<QColor> color = std::nullopt, QWidget* parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    // The colour in use now.
    QColor color() const;
    // How a chip in `color` is drawn, selected or not.
    static AppSelectChipLook lookFor(bool selected, const QColor& color);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    bool m_selected;
    std::optional<QColor> m_color;
};

}  // namespace morvane
