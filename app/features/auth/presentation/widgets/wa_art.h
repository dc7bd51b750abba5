// A picture from the app's onboarding art, drawn at the height it is given or across its width.
#pragma once

#include <QString>
#include <QWidget>

namespace morvane {

class WaArt final : public QWidget {
public:
    // `name` is the file under assets/onboarding without its extension ("whatsapp_phone").
    // With a height of 0 the picture fills the width and takes the height its shape asks for.
    WaArt(const QString& name, int height, QWidget* parent = nullptr);

    QString name() const { return m_name; }

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return m_height == 0; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_name;
    int m_height;
    QSize m_natural;  // the picture's own size; empty when the file cannot be read
};

// The resource path of an onboarding picture.
QString onboardingArtPath(const QString& name);

}  // namespace morvane
