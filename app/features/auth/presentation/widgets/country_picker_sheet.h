// The sheet that rises from the bottom of the sign-up screen to pick the number's country.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace morvane {

// Covers its host and follows its size; closes itself (deleteLater) on a pick or a tap beside
// the sheet. `done` hears the country's code, or none when the sheet was dismissed.
class CountryPickerSheet final : public QWidget {
public:
    static constexpr int kMaxWidth = 480;  // the sign-up pages' width

    CountryPickerSheet(QWidget* host, std::function<void(std::optional<QString> code)> done);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void finish(std::optional<QString> code);

    std::function<void(std::optional<QString>)> m_done;
    QWidget* m_sheet;
};

}  // namespace morvane
