// The round mark of pull to refresh: while the list is pulled, an arc that grows to show how far
// is left before the pull counts; once it counts, a turning arc until the refresh ends. Both in
// the accent colour of the scheme in force when the list was built.
#pragma once

#include <QColor>
#include <QWidget>

namespace morvane {

class BusySpinner;

class RefreshIndicator final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kSize = 40;
    static constexpr double kStroke = 2.5;

    explicit RefreshIndicator(QWidget* parent = nullptr);

    // 0 to 1 of the pull needed; the turning arc stops.
    void setProgress(double progress);
    void startSpinning();
    bool spinning() const;
    double progress() const { return m_progress; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_accent;
    double m_progress = 0;
    BusySpinner* m_spinner = nullptr;
};

}  // namespace morvane
