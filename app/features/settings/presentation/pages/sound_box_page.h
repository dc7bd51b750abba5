// The page of the Smart Sound Box, which announces UPI payments aloud from the shop's Android
// phone: on this desktop it sets nothing and says where the feature lives.
#pragma once

#include <QWidget>

#include <functional>

namespace morvane {

class SoundBoxPage final : public QWidget {
    Q_OBJECT

public:
    // `leave` returns to the previous screen, or home when there is none.
    explicit SoundBoxPage(std::function<void()> leave, QWidget* parent = nullptr);

    void showAbout();
};

}  // namespace morvane
