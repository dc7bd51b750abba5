// The Hindi and Marathi renderings of the screens' English texts, built into the program.
#pragma once

#include <QHash>
#include <QString>

#include "core/i18n/app_language_settings.h"

namespace morvane {

class AppDictionaries final {
public:
    AppDictionaries() = delete;

    // English text to its rendering in `lang`; empty for English. Read from the program's
    // resources on first use and kept for the life of the process.
    static const QHash<QString, QString>& of(AppLang lang);
};

}  // namespace morvane
