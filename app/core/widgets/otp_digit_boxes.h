// A six-digit one-time code shown as six boxes. The digits really go into one hidden field over
// the boxes, so typing, deleting, pasting and a code set by the screen all take the same path.
#pragma once

#include <QColor>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QLineEdit;

namespace morvane {

class OtpDigitBoxes final : public QWidget {
public:
    static constexpr int kLength = 6;

    struct Setup {
        // Called once for each complete code that differs from the last one reported, after the
        // boxes have redrawn, and only while they still exist.
        std::function<void(const QString& code)> onCompleted{};
        bool enabled = true;  // false while the screen verifies
        int boxHeight = 52;
        std::optional<QColor> borderColor{};        // of boxes that are not active
        std::optional<QColor> activeBorderColor{};  // none: the scheme's primary colour
    };

    explicit OtpDigitBoxes(Setup setup, QWidget* parent = nullptr);

    // The field that holds the code, named "otp_digits": the screen reads it and may set its text.
    QLineEdit* field() const { return m_field; }
    // The field's text without anything that is not a decimal digit.
    QString digits() const;
    // The box that takes the next digit, or the last one when all six are there; -1 while the
    // field does not have the focus.
    int activeBox() const;
    void setInputEnabled(bool enabled);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void onTextChanged();

    Setup m_setup;
    QLineEdit* m_field;
    QString m_lastReported;  // empty until a complete code was reported
    bool m_shownOnce = false;
};

}  // namespace morvane
