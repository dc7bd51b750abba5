// What the preview address shows when its bill cannot be opened: why, and the way to the history.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

#include "core/navigation/page_navigation.h"

namespace morvane {

class BillPreviewMissingPage final : public QWidget {
    Q_OBJECT

public:
    // No message: "This bill could not be opened.".
    BillPreviewMissingPage(std::optional<QString> message, PageNavigation navigation, QWidget* parent = nullptr);
};

}  // namespace morvane
