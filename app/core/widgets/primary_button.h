// The app's standard action button: full width, in the scheme's colour, with a spinner in place
// of its label (or of its icon) while busy.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

#include "core/widgets/app_icon.h"

class QGraphicsDropShadowEffect;
class QHBoxLayout;
class QLabel;
class QPushButton;

namespace morvane {

class BusySpinner;
class IconView;

class PrimaryButton final : public QWidget {
    Q_OBJECT

public:
    // Without an action the button is disabled.
    PrimaryButton(const QString& label, std::function<void()> onPressed, QWidget* parent = nullptr);

    void setLabel(const QString& label);
    void setOnPressed(std::function<void()> onPressed);
    void setIcon(std::optional<AppIconKind> icon);
    // A busy button ignores presses even with an action.
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QPushButton* button() const { return m_button; }
    QString label() const;

protected:
    void changeEvent(QEvent* event) override;

private:
    void refresh();

    QPushButton* m_button;
    QHBoxLayout* m_content;
    IconView* m_icon = nullptr;
    QLabel* m_label;
    BusySpinner* m_spinner;
    QGraphicsDropShadowEffect* m_shadow;
    std::function<void()> m_onPressed;
    bool m_busy = false;
};

}  // namespace morvane
