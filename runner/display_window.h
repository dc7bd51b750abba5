// The kitchen display's window: a second top-level window of this process that runs a fresh
// display app for one port of the counter's loopback server. It reaches the rest of the program
// only over that server.
#pragma once

#include <QRect>
#include <QWidget>

namespace morvane {

class DisplayWindow final : public QWidget {
    Q_OBJECT

public:
    explicit DisplayWindow(int port);

    int port() const { return m_port; }
    // Borderless full screen on the screen of `rect` when `fill`, else a framed window exactly at
    // `rect`; titled for the kitchen or for the guests.
    void place(const QRect& rect, bool fill, bool kitchen);

signals:
    // The user closed the window.
    void closedByUser();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    int m_port;
};

}  // namespace morvane
