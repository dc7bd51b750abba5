// The shop's logo in the header of the home dashboard, or the shop's initials without one.
#pragma once

#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

namespace morvane {

class ShopLogoAvatar final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSide = 40;  // logical px

    // The first letters of the first two words, upper case; "S" for a name without letters.
    static QString initialsFor(const QString& shopName);

    ShopLogoAvatar(const QString& logoPath, const QString& shopName, QWidget* parent = nullptr);
    Q_DISABLE_COPY_MOVE(ShopLogoAvatar)

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QImage> m_logo;  // none: the initials are shown
    QString m_initials;
};

}  // namespace morvane
