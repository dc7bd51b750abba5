// Loading the receipt fonts.
#include "core/printer/escpos/receipt_fonts.h"

#include <QFontDatabase>

namespace morvane {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/noto/";
constexpr const char* kFontFiles[] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansDevanagari-Regular.ttf",
                                      "NotoSansDevanagari-Bold.ttf"};

QStringList loadFamilies() {
    // The returned id is ignored, so one file failing to load doesn't stop the others.
    for (const QString& file : ReceiptFonts::files()) QFontDatabase::addApplicationFont(file);
    // Fixed names, not read from the loaded files: a change to kFontFiles must be matched here.
    return {QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans")};
}

}  // namespace

QStringList ReceiptFonts::files() {
    QStringList paths;
    for (const char* file : kFontFiles) paths.append(QString::fromLatin1(kFontFolder) + QString::fromLatin1(file));
    return paths;
}

const QStringList& ReceiptFonts::families() {
    // The static's initialiser runs on the first call only; later calls get the same list.
    static const QStringList families = loadFamilies();
    return families;
}

}  // namespace morvane
