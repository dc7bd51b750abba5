// A centred notice in place of a module that the shop has switched off or this build lacks.
#pragma once

#include <QWidget>

namespace morvane {

class ModuleDisabled final : public QWidget {
public:
    // Both texts are shown as given; callers translate.
    ModuleDisabled(const QString& title, const QString& message, QWidget* parent = nullptr);
};

}  // namespace morvane
