// A modal layer over a screen: a dimmed backdrop over the whole host, and one white panel on it,
// either a sheet rising from the bottom (with a drag handle) or a dialog in the middle.
#pragma once

#include <QWidget>

namespace morvane {

class ModalOverlay : public QWidget {
    Q_OBJECT

public:
    enum class Placement { bottomSheet, centredDialog };

    QWidget* panel() const { return m_panel; }
    bool isClosed() const { return m_closed; }

protected:
    // Owned by `host`; nothing shows until present(). The panel keeps a readable width: at most
    // 720 px for a sheet, 420 px for a dialog.
    ModalOverlay(QWidget* host, Placement placement);

    // Covers the host, shows the layer and takes the focus: the last step of a subclass's
    // constructor, once the panel holds its content.
    void present();

    // Escape or a click on the backdrop; called at most once, and never after close().
    virtual void dismissed() = 0;
    // Takes the layer off the screen before its answer is acted on, so nothing the answer opens
    // shows under it; deleted later. False when it was closed already. Whoever waits for the
    // answer waits through answerOf (layer_answer.h): a queued wait would be deleted with the layer.
    bool closeOverlay();

    // The panel's height at a width: by default what its content asks for, within the host.
    virtual int panelHeight(int width) const;
    // Places the panel again, for content whose size is known only once it is polished.
    void place();

    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    Placement m_placement;
    QWidget* m_panel;
    bool m_closed = false;
};

}  // namespace morvane
