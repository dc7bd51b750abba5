// The home page's bottom bar on a narrow window: Home, Items, Reports, Printer (only with the
// printer permission) and More. The indexes stay 0..4 whether or not Printer is there.
#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace morvane {

class AppBottomNav final : public QWidget {
public:
    static constexpr int kHeight = 64;

    // The printer permission is read once, here: the bar is rebuilt with the page.
    AppBottomNav(int currentIndex, std::function<void(int index)> onTap, QWidget* parent = nullptr);

    void setCurrentIndex(int index);
    // The entries present, in order, each with its tab index.
    QList<QAbstractButton*> entries() const { return m_entries; }

private:
    void select(int index, bool animated);

    QList<QAbstractButton*> m_entries;
};

}  // namespace morvane
