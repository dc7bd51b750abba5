// The printable sheet of the shop's menu link: one A5 portrait page with the shop's name, a line
// that asks guests to scan, the QR code of the link and the link under it, drawn as a PDF or on
// the printer the user chose.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class QPrinter;

namespace morvane {

struct DigitalMenuSheet {
    QString shopName;
    QString scanLine;  // "Scan to view the menu", in the language of the screens
    QString url;
    // The font files the sheet is set in, so that a Devanagari name prints; each is added to the
    // application once.
    QStringList fontFiles;
};

// The font files of the sheet: Noto Sans Devanagari for the shop's name, Noto Sans for the rest.
QStringList digitalMenuSheetFonts();

// The sheet as a PDF of one page; none when a font file cannot be read, the link makes no QR code
// or the writer fails.
std::optional<QByteArray> digitalMenuSheetPdf(const DigitalMenuSheet& sheet);

// The sheet on `printer`, whatever paper the print dialog chose: the page is asked for as A5 and
// the sheet drawn on it, or fitted in the middle of a page that cannot be A5. False when it could
// not be drawn.
bool printDigitalMenuSheet(QPrinter& printer, const DigitalMenuSheet& sheet);

}  // namespace morvane
