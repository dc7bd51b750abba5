// A compact pill that can be chosen, in the scheme's colour or one of the caller's.
#pragma once

#include <QAbstractButton>
#include <QColor>

#include <functional>
#include <optional>

namespace morvane {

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

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont labelFont() const;

    bool m_selected;
    std::optional<QColor> m_color;
};

}  // namespace morvane
