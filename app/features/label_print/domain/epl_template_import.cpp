/*
 * Turns a catalogue sticker's design into a label template. designText() unwraps the command text
 * from its JSON, and toTemplate() settles the label size first, because DesignReader uses it to
 * limit guessed text widths and rule lengths. The reader then takes the lines strictly in order:
 * picture heads, text boxes and code boxes are only remembered, and a later line draws on them to
 * make a field. A command that does not parse leaves no field, and a label left without fields
 * gets a title instead.
 */
#include "features/label_print/domain/epl_template_import.h"

#include <QRegularExpression>
#include <QStringDecoder>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/printer/label/jbig_image.h"
#include "core/utils/clock.h"
#include "core/utils/json_text.h"

namespace morvane {

namespace {

// One dot is about 0.125 mm, so 8 dots come to 1 mm and 200 dots to 25.02 mm.
constexpr double kMmPerDot = 25.4 / 203.0;

// Text that is not a finite number counts as 0. The regular expressions check digits before
// calling this, but textBox() passes its comma parts unchecked.
double mm(const QString& dots) {
    bool ok = false;
    const double value = dots.trimmed().toDouble(&ok);
    return ok && std::isfinite(value) ? value * kMmPerDot : 0;
}

// Missing padding is added before the strict decoder sees the text: "YWI" becomes "YWI=". A
// character outside the Base64 alphabet gives none rather than being skipped.
std::optional<QByteArray> base64Bytes(QString text) {
    text = text.trimmed();
    while (text.size() % 4 != 0) text.append(QLatin1Char('='));
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return *decoded;
}

// Stateless makes a multi-byte character cut off at the end count as an error; a stateful decoder
// would hold it back, waiting for more input.
std::optional<QString> utf8(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError()) return std::nullopt;
    return text;
}

// 0..3 are quarter turns, larger values degrees; only the three turns are kept.
int rotationOf(const QString& text) {
    bool ok = false;
    int r = text.trimmed().toInt(&ok);
    if (!ok) r = 0;
    // So 1 gives 90 and 3 gives 270, while 90 passes through unchanged; 45, 4 and -1 all end as 0.
    if (r >= 0 && r <= 3) r *= 90;
    return r == 90 || r == 180 || r == 270 ? r : 0;
}

// No quotes and an empty pair of quotes both give an empty string, which the callers treat alike.
QString firstQuoted(const QString& text) {
    static const QRegularExpression kQuoted(QStringLiteral("\"([^\"]*)\""));
    const QRegularExpressionMatch match = kQuoted.match(text);
    return match.hasMatch() ? match.captured(1) : QString();
}

struct Box {
    double x = 0, y = 0, w = 0, h = 0;
};

// "NAME x,y,w,h" with four signed integers, in millimetres.
std::optional<Box> boxAfter(const QString& line, const QString& command) {
    static const QRegularExpression kFour(
        QStringLiteral("^\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*,\\s*(-?\\d+)\\s*(,.*)?$"));
    // A fifth value and whatever follows it are accepted and ignored. "GRAPH8,8,72,48" gives a box
    // at 1, 1 of about 9 by 6 mm.
    const QRegularExpressionMatch match = kFour.match(line.mid(command.size()));
    if (!match.hasMatch()) return std::nullopt;
    return Box{mm(match.captured(1)), mm(match.captured(2)), mm(match.captured(3)), mm(match.captured(4))};
}

struct TextBox {
    double w = 0, h = 0;
    QString text{};
};

// Reads the command lines in order into fields, keeping the pending picture head, the pending
// text box and the current code box between lines.
class DesignReader {
public:
    DesignReader(double widthMm, double heightMm) : m_w(widthMm), m_h(heightMm) {}

    void read(const QString& raw) {
        const QString line = raw.trimmed();
        // This test must stay first: the line after a picture head is data whatever it starts
        // with, and Base64 may well begin like a command. The head is cleared before the data is
        // tried, so a bad picture costs exactly one line.
        if (m_picture) {
            picture(*std::exchange(m_picture, std::nullopt), line);
        } else if (line.startsWith(QLatin1String("GRAPH"))) {
            // An unreadable head stores none, and the next line is then read as an ordinary
            // command.
            m_picture = boxAfter(line, QStringLiteral("GRAPH"));
        } else if (line.startsWith(QLatin1String("GV"))) {
            textBox(line);
        } else if (line.startsWith(QLatin1String("BARCENTER"))) {
            // The code box outlives the code that uses it and serves later codes until the next
            // BARCENTER line, which clears it if unreadable.
            m_codeBox = boxAfter(line, QStringLiteral("BARCENTER"));
        } else if (line.startsWith(QLatin1String("AT"))) {
            boxedText(line);
        } else if (line.size() > 1 && line[0] == QLatin1Char('A') && line[1].isDigit()) {
            placedText(line);
            // The text box serves one placed text only. It is dropped even when that line made no
            // field, so its text cannot land on a later one.
            m_textBox.reset();
        } else if (line.startsWith(QLatin1Char('b')) ||
                   (line.size() > 1 && line[0] == QLatin1Char('B') && line[1].isDigit())) {
            code(line);
        } else if (line.startsWith(QLatin1String("LS"))) {
            rule(line);
        }
    }

    std::vector<LabelField> fields() const { return m_fields; }

private:
    // One counter runs across all prefixes, giving ids such as t0, l1, c2, so a number never
    // repeats within a label. Call it only when a field is really added.
    QString nextId(const char* prefix) { return QString::fromLatin1(prefix) + QString::number(m_count++); }

    void picture(const Box& head, const QString& data) {
        const std::optional<QString> png = JbigImage::pngBase64(data);
        // A picture under 0.3 mm on either side is dropped: 2 dots are 0.25 mm and go, 3 dots are
        // 0.375 mm and stay.
        if (!png || head.w < 0.3 || head.h < 0.3) return;
        m_fields.push_back({.id = nextId("g"),
                            .kind = LabelFieldKind::logo,
                            .xMm = head.x,
                            .yMm = head.y,
                            .wMm = head.w,
                            .hMm = head.h,
                            .content = QStringLiteral("png:") + *png});
    }

    void textBox(const QString& line) {
        const QStringList parts = line.mid(2).split(QLatin1Char(','));
        if (parts.size() < 4) {
            m_textBox.reset();
            return;
        }
        const std::optional<QByteArray> bytes = base64Bytes(parts.last());
        const std::optional<QString> text = bytes ? utf8(*bytes) : std::nullopt;
        // Text that fails to decode leaves an empty string but keeps the size, so a quoted text on
        // the following placed line still gets this width and height.
        m_textBox = TextBox{mm(parts[2]), mm(parts[3]), text ? text->trimmed() : QString()};
    }

    void placedText(const QString& line) {
        static const QRegularExpression kPlaced(
            QStringLiteral("^A(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(.*)$"));
        const QRegularExpressionMatch match = kPlaced.match(line);
        if (!match.hasMatch()) return;
        const QString rest = match.captured(7);
        QString text = firstQuoted(rest);
        // Text quoted on the line itself wins over the text of the pending box.
        if (text.isEmpty() && m_textBox) text = m_textBox->text;
        text = text.trimmed();
        if (text.isEmpty()) return;

        double font = match.captured(4).toDouble();
        // Numbers below 16 are not taken as a dot height and become 24 dots. "A50,20,0,3,1,1,N"
        // therefore gives 24 x 1 dots, or 3.0 mm.
        if (font < 16) font = 24;
        const int times = match.captured(6).toInt();
        const double fontMm = std::clamp(font * (times > 0 ? times : 1) * kMmPerDot, 1.2, 18.0);
        // Bold needs a comma-separated part that is exactly "B"; a B inside a longer part does not
        // count.
        const bool bold = rest.split(QLatin1Char(',')).contains(QStringLiteral("B"));
        // Without a usable box the width is estimated as 0.62 of the font height per character:
        // four characters at 3.0 mm give 7.45 mm. The inner max keeps the upper bound from falling
        // below 4, as std::clamp requires.
        const double width = m_textBox && m_textBox->w >= 2
                                 ? m_textBox->w
                                 : std::clamp(text.size() * fontMm * 0.62, 4.0, std::max(4.0, m_w));
        const double height = m_textBox && m_textBox->h >= 1.2 ? m_textBox->h : 1.2 * fontMm;
        m_fields.push_back({.id = nextId("t"),
                            .kind = LabelFieldKind::text,
                            .xMm = mm(match.captured(1)),
                            .yMm = mm(match.captured(2)),
                            .wMm = width,
                            .hMm = height,
                            .fontMm = fontMm,
                            .fontStyle = bold ? LabelFontStyle::bold : LabelFontStyle::sans,
                            .rotation = rotationOf(match.captured(3)),
                            .bold = bold,
                            .content = text});
    }

    void boxedText(const QString& line) {
        // The last group takes the rest of the line, so commas inside the text survive. Group 7 is
        // the font height in dots and may have decimals, group 11 the turn and group 12 the
        // alignment letter, in either case.
        static const QRegularExpression kBoxed(QStringLiteral(
            "^AT(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+),(-?\\d+(?:\\.\\d+)?),(\\d+),(\\d+),(\\d+),"
            "(-?\\d+),([A-Za-z]),([^,]*),(.*)$"));
        const QRegularExpressionMatch match = kBoxed.match(line);
        if (!match.hasMatch()) return;
        QString text = match.captured(14);
        // The quotes are optional, and at most one is taken off each end.
        if (text.startsWith(QLatin1Char('"'))) text.remove(0, 1);
        if (text.endsWith(QLatin1Char('"'))) text.chop(1);
        text = text.trimmed();
        if (text.isEmpty()) return;
        const QChar align = match.captured(12).at(0).toUpper();
        m_fields.push_back({.id = nextId("t"),
                            .kind = LabelFieldKind::text,
                            .xMm = mm(match.captured(1)),
                            .yMm = mm(match.captured(2)),
                            .wMm = mm(match.captured(3)),
                            .hMm = mm(match.captured(4)),
                            .fontMm = std::clamp(mm(match.captured(7)), 1.4, 16.0),
                            .align = align == QLatin1Char('C')   ? TextAlignMode::center
                                     : align == QLatin1Char('R') ? TextAlignMode::right
                                                                 : TextAlignMode::left,
                            .rotation = rotationOf(match.captured(11)),
                            .content = text});
    }

    void code(const QString& line) {
        const QString data = firstQuoted(line).trimmed();
        // Position and size come from the remembered box, not from the coordinates on the code
        // line, so a code without a preceding BARCENTER line is dropped.
        if (data.isEmpty() || !m_codeBox) return;
        const bool qr = line.contains(QLatin1String(",Q,"));
        Box box = *m_codeBox;
        if (!qr) {
            static const QRegularExpression kTurned(QStringLiteral("^B\\d+,\\d+,(-?\\d+),"));
            const QRegularExpressionMatch match = kTurned.match(line);
            const int r = match.hasMatch() ? match.captured(1).toInt() : 0;
            // The box is placed anew for the turn: quarter turns swap width and height, and the
            // origin moves to another corner. In dots, 16,40,200,40 becomes 216,40,40,200 for turn
            // 1, 216,80,200,40 for turn 2 and 16,80,40,200 for turn 3.
            if (r == 1) box = {box.x + box.w, box.y, box.h, box.w};
            else if (r == 2) box = {box.x + box.w, box.y + box.h, box.w, box.h};
            else if (r == 3) box = {box.x, box.y + box.h, box.h, box.w};
        }
        static const QRegularExpression kThirteenDigits(QStringLiteral("^\\d{13}$"));
        m_fields.push_back({.id = nextId("c"),
                            .kind = qr ? LabelFieldKind::qr : LabelFieldKind::barcode,
                            .xMm = box.x,
                            .yMm = box.y,
                            .wMm = box.w,
                            .hMm = box.h,
                            .showCodeText = !qr && !line.contains(QLatin1String(",N,")),
                            .content = data,
                            .symbology = qr                                 ? QStringLiteral("qr")
                                         : kThirteenDigits.match(data).hasMatch() ? QStringLiteral("ean13")
                                                                                 : QStringLiteral("code128")});
    }

    void rule(const QString& line) {
        // The order is x1, y1, thickness, x2, y2, with the thickness between the two points.
        static const QRegularExpression kRule(QStringLiteral("^LS(\\d+),(\\d+),(\\d+),(\\d+),(\\d+)"));
        const QRegularExpressionMatch match = kRule.match(line);
        if (!match.hasMatch()) return;
        const double x1 = mm(match.captured(1)), y1 = mm(match.captured(2)), x2 = mm(match.captured(4)),
                     y2 = mm(match.captured(5));
        const double thickness = std::clamp(mm(match.captured(3)), 0.3, 2.0);
        const double dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
        const bool across = dx >= dy;
        m_fields.push_back({.id = nextId("l"),
                            .kind = LabelFieldKind::line,
                            .xMm = std::min(x1, x2),
                            .yMm = std::min(y1, y2),
                            .wMm = across ? std::clamp(dx, 1.0, std::max(1.0, m_w)) : thickness,
                            .hMm = across ? thickness : std::clamp(dy, 1.0, std::max(1.0, m_h))});
    }

    double m_w, m_h;
    int m_count = 0;
    std::optional<Box> m_picture;
    std::optional<TextBox> m_textBox;
    std::optional<Box> m_codeBox;
    std::vector<LabelField> m_fields;
};

// The first ";mmw" or ";mmh" followed by a number, in the text.
std::optional<double> sizeMark(const QString& text, const char* mark) {
    const QRegularExpression pattern(QRegularExpression::escape(QString::fromLatin1(mark)) +
                                     QStringLiteral("([0-9.]+)"));
    const QRegularExpressionMatch match = pattern.match(text);
    // Only the first mark counts. If its number is malformed, as in "1.2.3", the result is none
    // even when a good mark follows.
    if (!match.hasMatch()) return std::nullopt;
    bool ok = false;
    const double value = match.captured(1).toDouble(&ok);
    return ok && std::isfinite(value) ? std::optional(value) : std::nullopt;
}

// The field is 8 mm high, so h / 2 - 4 centres it: a height of 30 gives y 11. The inner max calls
// keep each clamp's upper bound at or above its lower one.
LabelField titleField(const QString& name, double w, double h) {
    return {.id = QStringLiteral("title"),
            .kind = LabelFieldKind::text,
            .xMm = 2,
            .yMm = std::clamp(h / 2 - 4, 1.0, std::max(1.0, h - 4)),
            .wMm = std::clamp(w - 4, 8.0, std::max(8.0, w)),
            .hMm = 8,
            .fontMm = 4,
            .align = TextAlignMode::center,
            .bold = true,
            .content = name};
}

}  // namespace

std::optional<QString> EplTemplateImport::designText(const QString& jsonData) {
    const std::optional<nlohmann::ordered_json> document = readJsonText(jsonData);
    if (!document || !document->is_object()) return std::nullopt;
    const auto data = document->find("dataBase64");
    if (data == document->end() || !data->is_string()) return std::nullopt;
    const QString base64 = QString::fromStdString(data->get<std::string>());
    if (base64.trimmed().isEmpty()) return std::nullopt;
    std::optional<QByteArray> bytes = base64Bytes(base64);
    if (!bytes) return std::nullopt;
    const auto encryption = document->find("dataEncryption");
    const bool plain = encryption != document->end() && encryption->is_number() && encryption->get<double>() == 0;
    // Bytes are inverted by default: a missing "dataEncryption", or one that is not a number,
    // counts as inverted. 'A' (0x41) is then stored as 0xBE.
    if (!plain)
        for (char& byte : *bytes) byte = static_cast<char>(255 - static_cast<unsigned char>(byte));
    return utf8(*bytes);
}

LabelPrintTemplate EplTemplateImport::toTemplate(const CatalogSticker& sticker, const Clock& clock) {
    const std::optional<QString> design = designText(sticker.jsonData);
    double w = sticker.widthMm, h = sticker.heightMm;
    if (design) {
        w = sizeMark(*design, ";mmw").value_or(w);
        h = sizeMark(*design, ";mmh").value_or(h);
    }
    // Clamping comes after the marks are read and before the reader is built, so marks and
    // catalogue sizes obey the same limits and the reader works with the final size.
    w = std::clamp(w, 15.0, 120.0);
    h = std::clamp(h, 10.0, 200.0);

    std::vector<LabelField> fields;
    if (design) {
        DesignReader reader(w, h);
        for (const QString& line : design->split(QRegularExpression(QStringLiteral("\r?\n")))) reader.read(line);
        fields = reader.fields();
    }
    if (fields.empty()) fields.push_back(titleField(sticker.name, w, h));
    const LabelLayout layout{.templateId = LabelTemplateId::custom, .widthMm = w, .heightMm = h, .fields = fields};
    return {.id = sticker.id + QLatin1Char('-') + QString::number(clock.nowUs()),
            .name = sticker.name,
            .gapPaper = true,
            .copies = 1,
            .layout = layout.fitFields()};
}

}  // namespace morvane
