// A word-wrapped label that remembers its height for the last few widths it was asked about: a
// long column of rows is measured at two widths on every change of any row, and a plain label
// shapes its whole text again for each question.
#pragma once

#include <QFont>
#include <QLabel>
#include <QString>

#include <array>
#include <cstddef>

namespace morvane {

class WrappingLabel final : public QLabel {
public:
    explicit WrappingLabel(const QString& text, QWidget* parent = nullptr);

    int heightForWidth(int width) const override;

protected:
    void changeEvent(QEvent* event) override;

private:
    // What a height depends on besides the width and the contents margins.
    struct Look {
        QString text;
        QFont font;
        int margin = 0;
        int indent = -1;
        bool wordWrap = true;

        bool operator==(const Look&) const = default;
    };
    struct Measured {
        int width = -1;
        int height = 0;
    };

    Look look() const;
    void forget() const;

    mutable Look m_measuredLook;
    mutable std::array<Measured, 4> m_heights{};
    mutable std::size_t m_next = 0;  // the entry the next new width takes
};

}  // namespace morvane
