// The frame around every routed page that makes text larger on desktop-sized windows.
#pragma once

#include <QPointer>
#include <QWidget>

namespace morvane {

// Holds one page and gives its subtree the text scale: the caller's scale (the user's setting)
// below the desktop width, and at least kDesktopTextScale from it on; a larger user scale stays.
//
// The scale reaches the page as the point size of this widget's font, which every descendant
// inherits unless it sets a point size of its own. A widget that wants text larger or smaller
// than its neighbours derives its size from its parent's font when it gets QEvent::FontChange,
// so it follows the scale too. The width is the window's, re-read whenever the window resizes.
class DesktopViewport final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DesktopViewport)

public:
    static constexpr double kDesktopTextScale = 1.12;

    // Takes ownership of `page`.
    explicit DesktopViewport(QWidget* page, QWidget* parent = nullptr);

    QWidget* page() const { return m_page; }

    double userTextScale() const { return m_userTextScale; }
    void setUserTextScale(double scale);

    // What the page gets at the current window width.
    double textScale() const;
    static double textScaleFor(double width, double userTextScale);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watchAncestors();
    void applyTextScale();

    QWidget* m_page;               // owned through the layout
    double m_userTextScale = 1.0;  // 1.0 is the font as the app sets it
    // Watched for a font change (the size the scale applies to) and a resize (the width).
    QPointer<QWidget> m_parent;
    QPointer<QWidget> m_window;
};

}  // namespace morvane
