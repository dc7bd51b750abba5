// Loading the receipt fonts.
#include "core/printer/escpos/receipt_fonts.h"

#include <QFontDatabase>

namespace morvane {

namespace {

constexpr const char* kFontFolder = "/usr/share/fonts/truetype/noto/";
constexpr const char* kFontFiles[] = {"NotoSans-Regular.ttf", "NotoSans-Bold.ttf", "NotoSansDevanagari-Regular.ttf",
                                      "NotoSansDevanagari-Bold.ttf"};

QStringList loadFamilies() {
    for (const char* file : kFontFiles)
        QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFolder) + QString::fromLatin1(file));
    return {QStringLiteral("Noto Sans Devanagari"), QStringLiteral("Noto Sans")};
}

}  // namespace

const QStringList& ReceiptFonts::families() {
    static const QStringList families = loadFamilies();
    return families;
}

}  // namespace morvane
