// A PDF read back as a person would see it, through poppler's tools (scripts/setup installs
// poppler-utils): its page count and size, its text, and a page drawn as a picture.
#pragma once

#include <QImage>
#include <QString>

namespace morvane::test {

// What pdfinfo says of the file ("Pages:", "Page size:", ...). Throws std::runtime_error when the
// tool fails, saying so.
QString pdfInfo(const QString& path);
// The text of every page, laid out as on the page; pages end with a form feed.
QString pdfText(const QString& path);
// Page `page` (from 1) drawn at `dotsPerInch` by pdftoppm, also saved beside the PDF as a PNG.
QImage pdfPagePicture(const QString& path, int page, int dotsPerInch);

}  // namespace morvane::test
