// Under the splash's logo: the percentage bar, the current step, and after a failed start the
// way on ("Try again", and "Open saved shop" when the saved data may be opened).
#pragma once

#include <QString>
#include <QWidget>

class QPushButton;

namespace morvane {

class CrossFadeText;
class GradientPercentBar;

class StartupProgressPanel final : public QWidget {
    Q_OBJECT

public:
    explicit StartupProgressPanel(QWidget* parent = nullptr);

    void setProgress(const QString& message, double fraction);
    // A failed start stalls the bar and shows "Try again"; "Open saved shop" too when allowed.
    void setFailed(bool failed, bool canOpenSaved);

    QString message() const;
    double fraction() const;

signals:
    void tryAgainPressed();
    void openSavedPressed();

private:
    GradientPercentBar* m_bar;
    CrossFadeText* m_status;
    QPushButton* m_tryAgain;
    QPushButton* m_openSaved;
};

}  // namespace morvane
