// The characters a thermal printer prints from its own font: those of the code page it is in.
#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace morvane {

// The printer is never told to change its code page, so it prints in the one it starts in after
// ESC @: PC437 on the receipt printers sold here. A byte means what that table says; the same
// byte read as ISO 8859-1 is often another character (0xB7, "·" there, prints "╖").
//
// The byte of `code` in that table: printable ASCII as itself, the table's upper half by its
// glyphs; none for a control character or a character the table lacks.
std::optional<char> printerCodePageByte(char32_t code);
// Whether every character of `text` is in the table, so the printer's font prints it as written.
bool printerCodePageHolds(const QString& text);
// The bytes of `text`, which the table must hold.
QByteArray printerCodePageBytes(const QString& text);

}  // namespace morvane
