// What covers the menu photo scan while a page is read: the page's photo and number, a progress
// banner, a way to abandon the scan, and the field for the user's reading instructions.
#pragma once

#include <QByteArray>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVariantAnimation;

namespace morvane {

class BusySpinner;
class IconView;

class AiScanOverlay final : public QWidget {
    Q_OBJECT

public:
    struct State {
        std::optional<QByteArray> preview{};  // the photo of the page being read
        bool done = false;                    // the scan ended with items
        std::function<void()> cancel{};       // absent once done
        std::optional<QString> status{};      // the screen's progress line
        int pageIndex = 1;                    // 1-based
        int pageCount = 1;
    };

    // Covers `host`, which owns it, and follows its size. The instructions start as the screen's
    // and every edit goes back to the screen, for this page and the ones after.
    AiScanOverlay(QWidget* host, const QString& instructions, std::function<void(const QString&)> onInstructions);

    void setState(State state);

    // "1 page selected" up to one page, else "{count} pages selected".
    static QString pagesLine(int pageCount);
    // The page number shown on the photo: two digits at least, within 1..count.
    static QString pageBadge(int pageIndex, int pageCount);
    QString bannerText() const;
    // What assistive technology hears: the status line when there is one, else the banner.
    QString announcedText() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void placeBanner();
    QWidget* buildExtractHeader(QWidget* parent);
    QWidget* buildPreviewCard(QWidget* parent);
    QWidget* buildPromptCard(QWidget* parent, const QString& instructions,
                             std::function<void(const QString&)> onInstructions);

    State m_state;
    QLabel* m_pagesLine = nullptr;
    QPushButton* m_clearAll = nullptr;
    QLabel* m_preview = nullptr;
    QLabel* m_badge = nullptr;
    QWidget* m_banner = nullptr;
    BusySpinner* m_spinner = nullptr;
    IconView* m_readyMark = nullptr;
    QLabel* m_bannerText = nullptr;
    QVariantAnimation* m_fade = nullptr;
};

}  // namespace morvane
