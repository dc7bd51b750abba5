// Decoding ESC/POS streams.
#include "esc_pos_stream.h"

#include <QStringDecoder>

#include <algorithm>

namespace morvane::tools {

namespace {

// Text as the printer prints it: nothing selects a code page, so the one it starts in, PC437
// (Qt reads it through ICU).
QString printedText(const QByteArray& bytes) {
    QStringDecoder pc437("IBM437");
    return pc437.decode(bytes);
}

constexpr unsigned char LF = 10, ESC = 27, GS = 29, FS = 28;
constexpr int kDefaultLineSpacing = 30;

class Decoder final {
public:
    explicit Decoder(const QByteArray& bytes) : m_bytes(bytes) {}

    void decode(QList<EscPosStreamItem>& items, QStringList& problems) {
        m_items = &items;
        m_problems = &problems;
        while (m_pos < m_bytes.size()) step();
        if (!m_line.isEmpty()) {
            problems.append(QStringLiteral("text without a line feed at the end"));
            flushLine();
        }
    }

private:
    int byteAt(qsizetype i) const { return static_cast<unsigned char>(m_bytes[i]); }
    bool need(qsizetype count, const char* what) {
        if (m_pos + count <= m_bytes.size()) return true;
        m_problems->append(QStringLiteral("%1 cut short at byte %2").arg(QLatin1String(what)).arg(m_pos));
        m_pos = m_bytes.size();
        return false;
    }
    int take() { return byteAt(m_pos++); }

    void push(EscPosStreamItem::Kind kind) {
        EscPosStreamItem item;
        item.kind = kind;
        item.style = m_style;
        m_items->append(item);
    }

    void flushLine() {
        EscPosStreamItem item;
        item.kind = EscPosStreamItem::Kind::text;
        item.style = m_lineStyle;
        item.text = printedText(m_line);
        item.dots = m_lineSpacing;
        m_items->append(item);
        m_line.clear();
    }

    void step() {
        const int byte = take();
        if (byte == LF) {
            if (m_line.isEmpty()) m_lineStyle = m_style;
            flushLine();
        } else if (byte == ESC) {
            escape();
        } else if (byte == GS) {
            group();
        } else if (byte == FS) {
            if (!need(2, "FS command")) return;
            const int command = take();
            take();
            if (command != '%') m_problems->append(QStringLiteral("unknown FS %1").arg(command));
        } else if (byte >= 32) {
            if (m_line.isEmpty()) m_lineStyle = m_style;
            m_line.append(char(byte));
        } else {
            m_problems->append(QStringLiteral("control byte %1 at %2").arg(byte).arg(m_pos - 1));
        }
    }

    void escape() {
        if (!need(1, "ESC command")) return;
        const int command = take();
        switch (command) {
            case '@':
                m_style = {};
                m_lineSpacing = kDefaultLineSpacing;
                return;
            case '2':
                m_lineSpacing = kDefaultLineSpacing;
                return;
            case 'i':
                push(EscPosStreamItem::Kind::nextLabel);
                return;
            case '7':
                if (need(3, "ESC 7")) m_pos += 3;
                return;
            case ')':
                if (need(7, "ESC )")) m_pos += 7;
                return;
            default:
                break;
        }
        if (!need(1, "ESC command")) return;
        const int n = take();
        switch (command) {
            case 'a':
                m_style.align = std::clamp(n % 48, 0, 2);
                return;
            case 'E':
                m_style.bold = n & 1;
                return;
            case 'G':
                m_style.doubleStrike = n & 1;
                return;
            case 'M':
                m_style.smallFont = n % 48 == 1;
                return;
            case '3':
                m_lineSpacing = n;
                return;
            case 'J': {
                EscPosStreamItem item;
                item.kind = EscPosStreamItem::Kind::feed;
                item.style = m_style;
                item.dots = n;
                m_items->append(item);
                return;
            }
            default:
                m_problems->append(QStringLiteral("unknown ESC %1").arg(command));
        }
    }

    void group() {
        if (!need(1, "GS command")) return;
        const int command = take();
        switch (command) {
            case '!': {
                if (!need(1, "GS !")) return;
                const int n = take();
                m_style.widthScale = ((n >> 4) & 7) + 1;
                m_style.heightScale = (n & 7) + 1;
                return;
            }
            case 'V': {
                if (!need(1, "GS V")) return;
                const int mode = take();
                if (mode == 65 || mode == 66) {
                    if (!need(1, "GS V")) return;
                    take();
                }
                push(EscPosStreamItem::Kind::cut);
                return;
            }
            case 'v':
                raster();
                return;
            case 'h':
            case 'w':
            case 'H':
                if (need(1, "GS barcode setting")) take();
                return;
            case 'k':
                barcode();
                return;
            default:
                m_problems->append(QStringLiteral("unknown GS %1").arg(command));
        }
    }

    void raster() {
        if (!need(6, "GS v 0")) return;
        if (take() != '0') m_problems->append(QStringLiteral("GS v without 0"));
        take();  // density
        const int rowBytes = take() | (take() << 8);
        const int rows = take() | (take() << 8);
        if (!need(qsizetype(rowBytes) * rows, "raster data")) return;
        QImage image(rowBytes * 8, rows, QImage::Format_Mono);
        image.setColor(0, qRgb(255, 255, 255));
        image.setColor(1, qRgb(0, 0, 0));
        for (int y = 0; y < rows; ++y) {
            uchar* line = image.scanLine(y);
            for (int b = 0; b < rowBytes; ++b) line[b] = uchar(take());
        }
        EscPosStreamItem item;
        item.kind = EscPosStreamItem::Kind::raster;
        item.style = m_style;
        item.raster = image;
        m_items->append(item);
    }

    void barcode() {
        if (!need(1, "GS k")) return;
        const int system = take();
        QByteArray data;
        if (system >= 65) {
            if (!need(1, "GS k")) return;
            const int count = take();
            if (!need(count, "barcode data")) return;
            data = m_bytes.mid(m_pos, count);
            m_pos += count;
        } else {
            while (m_pos < m_bytes.size() && byteAt(m_pos) != 0) data.append(char(take()));
            if (m_pos < m_bytes.size()) ++m_pos;
        }
        EscPosStreamItem item;
        item.kind = EscPosStreamItem::Kind::barcode;
        item.style = m_style;
        item.text = QString::fromLatin1(data);
        m_items->append(item);
    }

    const QByteArray& m_bytes;
    qsizetype m_pos = 0;
    QList<EscPosStreamItem>* m_items = nullptr;
    QStringList* m_problems = nullptr;
    EscPosTextStyle m_style{};
    EscPosTextStyle m_lineStyle{};  // the style of the line's first character
    QByteArray m_line;
    int m_lineSpacing = kDefaultLineSpacing;
};

}  // namespace

EscPosStream EscPosStream::decode(const QByteArray& bytes) {
    EscPosStream stream;
    Decoder(bytes).decode(stream.m_items, stream.m_problems);
    return stream;
}

QStringList EscPosStream::textLines() const {
    QStringList lines;
    for (const EscPosStreamItem& item : m_items)
        if (item.kind == EscPosStreamItem::Kind::text) lines.append(item.text);
    return lines;
}

QList<QImage> EscPosStream::rasters() const {
    QList<QImage> images;
    for (const EscPosStreamItem& item : m_items)
        if (item.kind == EscPosStreamItem::Kind::raster) images.append(item.raster);
    return images;
}

int EscPosStream::impliedPaperDots() const {
    for (const EscPosStreamItem& item : m_items) {
        if (item.kind == EscPosStreamItem::Kind::raster && item.raster.width() > 384) return 576;
        if (item.kind == EscPosStreamItem::Kind::text && !item.style.smallFont &&
            item.text.size() * item.style.widthScale > 32)
            return 576;
    }
    return 384;
}

}  // namespace morvane::tools
