// The button that offers to add catalogue items from a photo: an accent-to-violet pill with a
// sparkle, whose light band sweeps across it now and then to catch the eye.
#pragma once

#include <QAbstractButton>

#include <functional>

class QVariantAnimation;

namespace morvane {

class AddItemsWithAIButton final : public QAbstractButton {
    Q_OBJECT

public:
    // Without an action a tap does nothing; an empty label shows "Add Item with AI". The compact
    // form fits a toolbar: lower, smaller type, no chevron.
    AddItemsWithAIButton(std::function<void()> onTap, const QString& label = {}, bool compact = false,
                         QWidget* parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_compact;
    QVariantAnimation* m_loop;
    bool m_sweepPainted = false;  // the last paint the loop asked for showed the sweep
};

}  // namespace morvane
