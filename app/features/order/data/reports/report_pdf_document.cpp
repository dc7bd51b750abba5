/*
 * Draws a report's export arguments into a PDF held in memory. One object goes down the page with
 * a cursor, m_y: heading texts, summary and table each ask makeRoom for their height, draw at the
 * cursor and move it on. A new page puts the cursor back at the top margin, and the table then
 * repeats its header. Text is measured with metrics made for the writer, so widths and heights are
 * in the same points it is drawn in. The column widths are fixed before the first row, since
 * wrapping and row heights depend on them.
 */
#include "features/order/data/reports/report_pdf_document.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>
#include <QTextOption>

#include <algorithm>
#include <numeric>
#include <optional>
#include <vector>

#include "features/order/domain/reports/report_cell_text.h"

namespace morvane {

namespace {

constexpr double kPageWidth = 841.89;
constexpr double kPageHeight = 595.28;
constexpr double kMargin = 28;
// 841.89 - 2 * 28 = 785.89 points for text and table; kBottom is 595.28 - 28 = 567.28, the lowest
// a block may reach before makeRoom turns the page.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr double kBottom = kPageHeight - kMargin;
constexpr double kPadding = 5;  // on each side of a cell's text
const QColor kGeneratedGrey(0x61, 0x61, 0x61);
const QColor kFilterGrey(0x42, 0x42, 0x42);
const QColor kHeaderShade(0xe0, 0xe0, 0xe0);

// A text broken into lines within a width: at spaces where it can, inside a word where one word
// is wider than the cell.
class Wrapped final {
public:
    Wrapped(const QString& text, const QFont& font, double width, QPaintDevice* device)
        : m_layout(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), font, device) {
        QTextOption option(Qt::AlignLeft);
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        m_layout.setTextOption(option);
        m_layout.beginLayout();
        for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
            // The width must be set before the next createLine, which goes on from the character
            // where this line ended. Each line is placed at the height so far, so the final
            // m_height is that of the whole block.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, m_height));
            m_height += line.height();
        }
        m_layout.endLayout();
    }

    double height() const { return m_height; }
    void draw(QPainter& painter, const QPointF& at) const { m_layout.draw(&painter, at); }

private:
    QTextLayout m_layout;
    double m_height = 0;
};

QFont documentFont(const QStringList& families, double points, bool bold) {
    QFont font;
    // Without families the font stays the application's default.
    if (!families.isEmpty()) font.setFamilies(families);
    font.setPointSizeF(points);
    font.setBold(bold);
    // Latin text without ligatures, so a reader that copies or searches the PDF finds "fi" as two
    // letters; Indian scripts are still shaped, as they must be.
    font.setStyleStrategy(QFont::PreferNoShaping);
    return font;
}

// The rows as the document prints them, amounts grouped; the export's own rows stay plain.
QList<QStringList> shownRows(const ReportExportBuildArgs& args) {
    QList<QStringList> rows;
    rows.reserve(args.rows.size());
    for (const QStringList& cells : args.rows) {
        QStringList shown;
        shown.reserve(cells.size());
        for (qsizetype c = 0; c < cells.size(); ++c)
            shown.append(shownReportCell(args.columns.value(c), cells[c]));
        rows.append(shown);
    }
    return rows;
}

// Good for one draw(), which ends the painter. The args and the writer are held by reference and
// must outlive the object.
class ReportDocument final {
public:
    ReportDocument(const ReportExportBuildArgs& args, QPdfWriter& writer)
        : m_args(args),
          m_writer(writer),
          m_painter(&writer),
          m_headFont(font(9, true)),
          m_bodyFont(font(8, false)),
          m_head(m_headFont, &writer),
          m_body(m_bodyFont, &writer),
          m_rows(shownRows(args)) {
        m_line.setWidthF(1);
    }

    // The gaps are added to m_y without asking for room; the block that follows checks the sum, so
    // a gap that runs past the bottom just leads to a new page.
    void draw() {
        text(m_args.title, font(18, true), Qt::black);
        if (!m_args.shopName.isEmpty()) {
            m_y += 4;
            text(m_args.shopName, font(11, false), Qt::black);
        }
        m_y += 6;
        text(QStringLiteral("Generated: ") + m_args.generatedAt, font(9, false), kGeneratedGrey);
        m_y += 8;
        text(QStringLiteral("Filters:"), font(10, true), Qt::black);
        for (const QString& line : m_args.filterLines) text(line, font(9, false), kFilterGrey);
        m_y += 14;
        if (!m_args.summary.isEmpty()) {
            summary();
            m_y += 14;
        }
        if (m_args.rows.isEmpty())
            text(QStringLiteral("No data for selected filters."), font(11, false), Qt::black);
        else
            table();
        // Ends the painting, which completes the document, while the writer still exists.
        m_painter.end();
    }

private:
    QFont font(double points, bool bold) const { return documentFont(m_args.fontFamilies, points, bold); }

    // Starts a new page when `height` more does not fit below the current line (unless the page
    // is still empty: what is taller than a page is drawn cut).
    bool makeRoom(double height) {
        // With m_y at 560 a row of 20 would end at 580, past 567.28, so a page is started and true
        // returned, the sign for table() to repeat the header. At the top margin the answer is
        // false whatever the height, or an oversized block would turn pages without being drawn.
        if (m_y + height <= kBottom || m_y <= kMargin) return false;
        m_writer.newPage();
        m_y = kMargin;
        return true;
    }

    void text(const QString& line, const QFont& font, const QColor& color) {
        // The text is one block: it moves to the next page whole and is not split between two.
        const Wrapped wrapped(line, font, kContentWidth, &m_writer);
        makeRoom(wrapped.height());
        m_painter.setPen(color);
        wrapped.draw(m_painter, QPointF(kMargin, m_y));
        m_y += wrapped.height();
    }

    // "Key: value" entries side by side, wrapped onto further lines.
    void summary() {
        const QFont bold = font(10, true);
        const QFontMetricsF metrics(bold, &m_writer);
        m_painter.setFont(bold);
        m_painter.setPen(Qt::black);
        double x = kMargin;
        makeRoom(metrics.height());
        for (const auto& [key, value] : m_args.summary) {
            const QString entry = key + QStringLiteral(": ") + shownReportCell(key, value);
            const double width = metrics.horizontalAdvance(entry);
            // An entry moves to a new line when its end would pass the right margin at 813.89. The
            // first on a line stays even if it is too wide, as a fresh line would give it no more
            // room.
            if (x > kMargin && x + width > kMargin + kContentWidth) {
                x = kMargin;
                m_y += metrics.height() + 6;
                makeRoom(metrics.height());
            }
            // drawText takes the baseline, while m_y is the top of the line, hence the added
            // ascent.
            m_painter.drawText(QPointF(x, m_y + metrics.ascent()), entry);
            x += width + 16;
        }
        m_y += metrics.height();
    }

    // Each column's natural width (its widest unwrapped line and the padding), all scaled by one
    // factor so that the table spans the page between the margins.
    void measureColumns() {
        m_widths.assign(std::size_t(m_args.columns.size()), 0);
        const auto widen = [this](const QStringList& cells, const QFontMetricsF& metrics) {
            for (qsizetype c = 0; c < std::min(m_args.columns.size(), cells.size()); ++c)
                for (const QString& line : cells[c].split(QLatin1Char('\n')))
                    m_widths[std::size_t(c)] = std::max(m_widths[std::size_t(c)], metrics.horizontalAdvance(line));
        };
        widen(m_args.columns, m_head);
        for (const QStringList& row : m_rows) widen(row, m_body);
        for (double& width : m_widths) width += 2 * kPadding;
        const double natural = std::accumulate(m_widths.begin(), m_widths.end(), 0.0);
        // The padding gives each column at least 10 points, so this holds only for a table without
        // columns; it keeps the next line from dividing by zero.
        if (natural <= 0) return;
        // Columns that add up to 1000 points shrink by 785.89 / 1000, and their longest cells then
        // wrap; columns that add up to 400 widen by about 1.96.
        for (double& width : m_widths) width *= kContentWidth / natural;
    }

    void table() {
        measureColumns();
        // Room for a header and one row, each a single line with padding above and below, so that
        // a header does not usually stand alone at the foot of a page.
        makeRoom(m_head.height() + m_body.height() + 4 * kPadding);
        header();
        for (const QStringList& cells : m_rows) {
            const double height = rowHeight(cells, false);
            // The height is worked out first, since the row must move as a whole. After a repeated
            // header the row is drawn without asking again, so one taller than the rest of the
            // page is cut instead of turning pages endlessly.
            if (makeRoom(height)) header();
            row(cells, false, height);
        }
    }

    // Most cells fit on one line; only the others are laid out line by line.
    std::optional<Wrapped> wrappedCell(const QString& cell, std::size_t column, bool header) const {
        const QFontMetricsF& metrics = header ? m_head : m_body;
        const double room = m_widths[column] - 2 * kPadding;
        if (!cell.contains(QLatin1Char('\n')) && metrics.horizontalAdvance(cell) <= room) return std::nullopt;
        // Built in place because a Wrapped holds a QTextLayout, which cannot be copied or moved.
        return std::optional<Wrapped>(std::in_place, cell, header ? m_headFont : m_bodyFont, room, &m_writer);
    }

    double rowHeight(const QStringList& cells, bool header) const {
        double height = (header ? m_head : m_body).height();
        // Starts from one line's height and takes the tallest wrapped cell; cells beyond the last
        // column count for nothing, as row() does not draw them.
        for (qsizetype c = 0; c < std::min(m_args.columns.size(), cells.size()); ++c)
            if (const std::optional<Wrapped> text = wrappedCell(cells[c], std::size_t(c), header))
                height = std::max(height, text->height());
        return height + 2 * kPadding;
    }

    void header() { row(m_args.columns, true, rowHeight(m_args.columns, true)); }

    void row(const QStringList& cells, bool header, double height) {
        m_painter.setFont(header ? m_headFont : m_bodyFont);
        double x = kMargin;
        // Goes by columns, not cells, so a row with too few cells still gets its empty boxes and
        // the grid stays whole.
        for (qsizetype c = 0; c < m_args.columns.size(); ++c) {
            const std::size_t column = std::size_t(c);
            const QRectF box(x, m_y, m_widths[column], height);
            // The shade goes first, as it would otherwise cover the border and the text.
            if (header) m_painter.fillRect(box, kHeaderShade);
            m_painter.setPen(m_line);
            m_painter.drawRect(box);
            m_painter.setPen(Qt::black);
            const QRectF inside = box.adjusted(kPadding, kPadding, -kPadding, -kPadding);
            if (c < cells.size()) {
                // The padding is taken off the box on both sides, so its inner width is the room
                // wrappedCell wrapped to. A block shorter than the row is centred by half of what
                // is left over.
                if (const std::optional<Wrapped> text = wrappedCell(cells[c], column, header))
                    text->draw(m_painter, QPointF(inside.left(), inside.top() + (inside.height() - text->height()) / 2));
                else
                    m_painter.drawText(inside, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, cells[c]);
            }
            x += m_widths[column];
        }
        m_y += height;
    }

    const ReportExportBuildArgs& m_args;
    QPdfWriter& m_writer;
    QPainter m_painter;
    const QFont m_headFont;
    const QFont m_bodyFont;
    const QFontMetricsF m_head;
    const QFontMetricsF m_body;
    const QList<QStringList> m_rows;  // m_args' rows as printed
    QPen m_line{Qt::black};
    std::vector<double> m_widths;  // points, one per column
    double m_y = kMargin;          // points from the page's top to the next free line
};

}  // namespace

QByteArray buildReportPdfBytes(const ReportExportBuildArgs& args) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        // Page layout and resolution come before the ReportDocument, whose constructor starts a
        // painter on the writer and measures fonts with it. The zero margins put the origin at the
        // paper's corner, as kMargin is already part of each position.
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0),
                                         QPageLayout::Point));
        writer.setResolution(72);  // one unit is one point
        writer.setCreator(QStringLiteral("Morvane POS"));
        writer.setTitle(args.title);
        ReportDocument(args, writer).draw();
    }
    return bytes;
}

}  // namespace morvane
