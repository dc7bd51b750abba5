// A sheet that rises over a screen with a dimmed backdrop: a handle, a bold title, the caller's
// content and, when asked, an "OK" button. A tap on the backdrop, Escape and OK close it.
#pragma once

#include <QPointer>

#include <functional>
#include <memory>

#include "core/utils/one_shot.h"
#include "core/widgets/modal_overlay.h"

class QScrollArea;

namespace morvane {

class ModalSheet final : public ModalOverlay {
    Q_OBJECT

public:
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
    bool isClosing() const { return isClosed(); }
    // Settles, at once, as the sheet closes or goes with its host: `co_await
    // OneShot<bool>::wait(sheet->closing())`, taken before the wait.
    std::shared_ptr<OneShot<bool>> closing() const { return m_closing; }

protected:
    void dismissed() override { close(); }
    // As tall as the title, the content and the button ask for, within its share of the host.
    int panelHeight(int width) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
    Options m_options;
    std::shared_ptr<OneShot<bool>> m_closing = std::make_shared<OneShot<bool>>();
};

}  // namespace morvane
