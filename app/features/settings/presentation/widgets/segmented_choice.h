// A row of two or three joined buttons of which exactly one is chosen, in the scheme's colour.
#pragma once

#include <QStringList>
#include <QWidget>

#include <functional>

class QPushButton;

namespace morvane {

class SegmentedChoice final : public QWidget {
    Q_OBJECT

public:
    // Each button is named `name` + "_" + its index.
    SegmentedChoice(const QStringList& labels, const QString& name, QWidget* parent = nullptr);

    void setCurrent(int index);
    int current() const;
    QPushButton* button(int index) const { return m_buttons.value(index); }
    // Told the index of every button pressed, the chosen one too.
    void setOnChosen(std::function<void(int)> onChosen) { m_onChosen = std::move(onChosen); }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    QList<QPushButton*> m_buttons;
    std::function<void(int)> m_onChosen;
};

}  // namespace morvane
