// The sheet that slides over a screen to ask where a picture should come from, or whether to
// remove the one there is.
#pragma once

#include <QWidget>

#include <vector>

#include "core/widgets/app_icon.h"

namespace morvane {

class PictureSourceSheet final : public QWidget {
    Q_OBJECT

public:
    enum class Choice { none, camera, gallery, remove };
    Q_ENUM(Choice)

    struct Option {
        Choice choice;
        AppIconKind icon;
        QString label;
        const char* objectName;
        bool destructive = false;  // a red icon
    };

    // Covers `host` (which owns it) with a dimmed backdrop and shows the options on a white sheet
    // at its bottom; `title` may be empty. A click on the backdrop or Escape dismisses it.
    PictureSourceSheet(QWidget* host, const QString& title, const std::vector<Option>& options);

signals:
    // Sent once, after the sheet has closed: `none` when it was dismissed.
    void finished(morvane::PictureSourceSheet::Choice choice);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void finish(Choice choice);

    QWidget* m_sheet;
    bool m_closed = false;
};

}  // namespace morvane
