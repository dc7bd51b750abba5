// Drawing a decoded stream onto a paper roll.
#include "paper_roll_renderer.h"

#include <QFont>
#include <QFontDatabase>
#include <QPainter>

#include <algorithm>
#include <functional>
#include <vector>

namespace morvane::tools {

namespace {

// Draws in two passes, because the roll's height is known only once the items have been measured.
// The first pass walks the items in stream order, advances y by the dots each one takes and queues
// closures for whatever leaves a mark. The second allocates the image at the final height and runs
// the closures in that same order on one shared painter. Scaled cell sizes serve both passes, so
// measured and drawn text agree.
constexpr int kCutGap = 24;

struct Cell {
    int width;
    int height;
};

Cell cellOf(const EscPosTextStyle& style) {
    const Cell base = style.smallFont ? Cell{9, 17} : Cell{12, 24};
    return {base.width * style.widthScale, base.height * style.heightScale};
}

// Content wider than the paper starts at 0 and runs off the right edge. Five double-width font A
// characters take 5 * 24 = 120 dots, so centred on 384 they start at 132.
int alignedX(int align, int paper, int width) {
    if (align == 1) return std::max(0, (paper - width) / 2);
    if (align == 2) return std::max(0, paper - width);
    return 0;
}

void drawText(QPainter& painter, const EscPosStreamItem& item, int paper, int y) {
    const Cell cell = cellOf(item.style);
    const int baseHeight = item.style.smallFont ? 17 : 24;
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(int(baseHeight * 0.8));
    font.setBold(item.style.bold || item.style.doubleStrike);
    painter.setFont(font);
    const int x0 = alignedX(item.style.align, paper, int(item.text.size()) * cell.width);
    // Back to the unscaled width, since the painter's scale below applies the multiplier again.
    const int baseWidth = cell.width / item.style.widthScale;
    for (qsizetype i = 0; i < item.text.size(); ++i) {
        // Without the save and restore, each character's translation and scale would pile onto the
        // last one's.
        painter.save();
        painter.translate(x0 + int(i) * cell.width, y);
        painter.scale(item.style.widthScale, item.style.heightScale);
        painter.drawText(QRect(0, 0, baseWidth, baseHeight), Qt::AlignCenter, QString(item.text[i]));
        painter.restore();
    }
}

}  // namespace

QImage PaperRollRenderer::render(const EscPosStream& stream, int paperDots) {
    const int paper = paperDots > 0 ? paperDots : stream.impliedPaperDots();
    std::vector<std::function<void(QPainter&)>> steps;
    int y = 0;
    for (const EscPosStreamItem& item : stream.items()) {
        const int top = y;
        switch (item.kind) {
            case EscPosStreamItem::Kind::text: {
                const Cell cell = cellOf(item.style);
                // Captures by value: the step runs after the loop, when y has already moved on to
                // the end of the roll.
                steps.emplace_back([item, paper, top](QPainter& p) { drawText(p, item, paper, top); });
                // Line spacing is a minimum: 24 dots of spacing under a 48-dot cell still advances
                // 48.
                y += std::max(item.dots, cell.height);
                break;
            }
            case EscPosStreamItem::Kind::raster: {
                const int x = alignedX(item.style.align, paper, item.raster.width());
                steps.emplace_back([item, x, top](QPainter& p) { p.drawImage(x, top, item.raster); });
                y += item.raster.height();
                break;
            }
            case EscPosStreamItem::Kind::feed:
                y += item.dots;
                break;
            case EscPosStreamItem::Kind::cut:
            case EscPosStreamItem::Kind::nextLabel:
                steps.emplace_back([paper, top](QPainter& p) {
                    p.setPen(QPen(Qt::gray, 2, Qt::DashLine));
                    p.drawLine(0, top + kCutGap / 2, paper, top + kCutGap / 2);
                });
                y += kCutGap;
                break;
            case EscPosStreamItem::Kind::barcode:
                steps.emplace_back([item, paper, top](QPainter& p) {
                    p.setPen(Qt::black);
                    p.drawText(QRect(0, top, paper, 24), Qt::AlignCenter, QStringLiteral("|||| ") + item.text);
                });
                y += 24;
                break;
        }
    }
    // An empty stream still gets one row, as a QImage of height 0 is null and cannot be painted
    // on.
    QImage roll(paper, std::max(y, 1), QImage::Format_RGB32);
    roll.fill(Qt::white);
    QPainter painter(&roll);
    painter.setPen(Qt::black);
    for (const auto& step : steps) step(painter);
    painter.end();
    return roll;
}

}  // namespace morvane::tools
