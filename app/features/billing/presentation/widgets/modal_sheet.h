// A sheet that rises over a screen with a dimmed backdrop: a handle, a bold title, the caller's
// content and, when asked, an "OK" button. A tap on the backdrop, Escape and OK close it.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "core/utils/one_shot.h"

class QScrollArea;

namespace morvane {

class ModalSheet final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxWidth = 720;  // a form's readable width on a wide desktop

    struct Options {
        QString title;
        bool okButton = true;
        double heightShare = 0.9;  // of the host, at most
        // Hears the content back as the sheet closes, to keep it for the next opening; without
        // it the content goes with the sheet.
        std::function<void(QWidget* content)> giveBack = {};
    };

    // Covers `host` (which owns it) and shows `content` on the sheet at once.
    ModalSheet(QWidget* host, QWidget* content, Options options);
    // A sheet that goes with its host still tells whoever waits for it that it closed.
    ~ModalSheet() override;

    void close();
    bool isClosing() const { return m_closed; }
    // Settles, at once, as the sheet closes or goes with its host: `co_await
    // OneShot<bool>::wait(sheet->closing())`, taken before the wait.
    std::shared_ptr<OneShot<bool>> closing() const { return m_closing; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void place();

    QWidget* m_panel;
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
    Options m_options;
    bool m_closed = false;
    std::shared_ptr<OneShot<bool>> m_closing = std::make_shared<OneShot<bool>>();
};

}  // namespace morvane
