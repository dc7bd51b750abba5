// A sheet that rises over a screen with a dimmed backdrop: a handle, a bold title, the caller's
// content and, when asked, an "OK" button. A tap on the backdrop, Escape and OK close it.
#pragma once

#include <QPointer>

#include <functional>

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

    void close();
    bool isClosing() const { return isClosed(); }

signals:
    // Once, as the sheet closes. Wait for it with answerOf, which also answers for a sheet that
    // went with its host.
    void closed();

protected:
    void dismissed() override { close(); }
    // As tall as the title, the content and the button ask for, within its share of the host.
    int panelHeight(int width) const override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QScrollArea* m_scroll;
    QPointer<QWidget> m_content;
    Options m_options;
};

}  // namespace morvane
