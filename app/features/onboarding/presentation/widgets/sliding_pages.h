// Pages side by side that slide to the one asked for; the user cannot swipe between them.
#pragma once

#include <QVariantAnimation>
#include <QWidget>

#include <vector>

namespace morvane {

class SlidingPages final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSlideMs = 380;

    explicit SlidingPages(QWidget* parent = nullptr);

    // Takes ownership; pages keep the order they are added in.
    void addPage(QWidget* page);
    int currentIndex() const { return m_index; }
    QWidget* currentPage() const { return m_pages.at(static_cast<std::size_t>(m_index)); }
    // The index changes at once; the pages move there over 380 ms.
    void slideTo(int index);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();

    std::vector<QWidget*> m_pages;
    int m_index = 0;
    double m_offset = 0;  // in page widths; the page at this index fills the view
    QVariantAnimation m_slide;
};

}  // namespace morvane
