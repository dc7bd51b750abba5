// A catalogue sticker turned into a label the editor opens. Its design is printer command text
// in dots of 203 dpi (one command a line, pictures as JBIG in Base64); a fixed set of commands is
// read into fields and every other line is ignored. Nothing of that text is ever sent to a printer.
#pragma once

#include <QString>

#include <optional>

#include "features/label_print/domain/catalog_sticker.h"
#include "features/label_print/domain/label_print_template.h"

namespace morvane {

class Clock;

class EplTemplateImport final {
public:
    EplTemplateImport() = delete;

    // Never fails: a design that does not read gives one title field with the sticker's name,
    // and lines that do not read are skipped. The id is the sticker's id, "-" and the clock's
    // microseconds.
    static LabelPrintTemplate toTemplate(const CatalogSticker& sticker, const Clock& clock);

    // The command text inside `jsonData`: Base64 bytes, inverted unless "dataEncryption" is 0,
    // as UTF-8. None when any step fails.
    static std::optional<QString> designText(const QString& jsonData);
};

}  // namespace morvane
