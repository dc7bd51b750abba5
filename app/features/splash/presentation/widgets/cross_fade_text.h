// A centred line of text that fades the old words out and the new ones in whenever it changes.
#pragma once

#include <QString>
#include <QWidget>

class QVariantAnimation;

namespace morvane {

class CrossFadeText final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kFadeMs = 280;

    explicit CrossFadeText(QWidget* parent = nullptr);

    // The same text again starts no fade.
    void setText(const QString& text);
    QString text() const { return m_text; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVariantAnimation* m_fade;  // 0: the previous text; 1: the current one
    QString m_text;
    QString m_previous;
};

}  // namespace morvane
