// An ESC/POS byte stream read back into what the printer would do: lines of text in their
// style, raster pictures, feeds and cuts. For the roll viewer and for tests of printed layouts.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace morvane::tools {

struct EscPosTextStyle {
    int align = 0;  // 0 left, 1 centre, 2 right
    bool bold = false;
    bool doubleStrike = false;
    bool smallFont = false;  // font B
    int widthScale = 1;      // GS ! multipliers, 1..8
    int heightScale = 1;

    bool operator==(const EscPosTextStyle&) const = default;
};

struct EscPosStreamItem {
    enum class Kind { text, raster, feed, cut, barcode, nextLabel };

    Kind kind = Kind::text;
    EscPosTextStyle style{};  // in force when the item began
    QString text{};           // text: the line without its LF; barcode: the data
    QImage raster{};          // raster: black dots set, one bit per dot (Format_Mono)
    int dots = 0;             // text: the line spacing in force; feed: dots fed
};

class EscPosStream final {
public:
    // Commands it does not know, and truncated ones, are noted in `problems` and skipped.
    static EscPosStream decode(const QByteArray& bytes);

    const QList<EscPosStreamItem>& items() const { return m_items; }
    const QStringList& problems() const { return m_problems; }

    // The text items' lines in order; blank lines included.
    QStringList textLines() const;
    QList<QImage> rasters() const;
    // The paper the stream was built for: 576 dots when a raster or a normal-size line is wider
    // than 58 mm paper takes, else 384.
    int impliedPaperDots() const;

private:
    QList<EscPosStreamItem> m_items;
    QStringList m_problems;
};

}  // namespace morvane::tools
