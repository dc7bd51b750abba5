// The brand strip over the entry pages: the logo across the width, with a back arrow when asked.
#pragma once

#include <QWidget>

#include <functional>

class QToolButton;

namespace morvane {

class WaBrandHeader final : public QWidget {
public:
    // With `onBack` the back arrow shows in a column of its own on the left.
    explicit WaBrandHeader(std::function<void()> onBack = {}, QWidget* parent = nullptr);

    QToolButton* backButton() const { return m_back; }  // none without a back action

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override { return {480, heightForWidth(480)}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int logoLeft() const;

    QToolButton* m_back = nullptr;
};

}  // namespace morvane
