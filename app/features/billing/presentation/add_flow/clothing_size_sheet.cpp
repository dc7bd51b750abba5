/*
 * Offers an article's sizes as a grid of chips on a bottom sheet and returns the picked product to
 * an awaiting coroutine. The constructor turns each choice into a SizeChip whose click reports
 * that choice's index, and dismissal reports -1. Both go through finish, which closes the overlay
 * and emits finished. showClothingSizeSheet keeps its own list and maps the index back to a
 * product, so the chips must be numbered in list order.
 */
#include "features/billing/presentation/add_flow/clothing_size_sheet.h"

#include <QAbstractButton>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include <cmath>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_palette.h"
#include "core/utils/money_text.h"
#include "core/utils/number_text.h"
#include "core/widgets/layer_answer.h"
#include "features/product/domain/clothing_sizes.h"

namespace morvane {
namespace {

constexpr int kChipsPerRow = 4;

// A stock within 1e-9 of a whole number prints without decimals, so binary noise does not turn 3
// into 3.0; 2.5 keeps its one decimal.
QString stockText(double stock) {
    const bool whole = std::abs(stock - std::round(stock)) < 1e-9;
    return fixedNumberText(stock, whole ? 0 : 1);
}

// A size in bold over its price and stock; a size that is out is greyed and takes no press.
class SizeChip final : public QAbstractButton {
public:
    SizeChip(const QString& size, const QString& detail, bool out, QWidget* parent)
        : QAbstractButton(parent), m_size(size), m_detail(detail) {
        // A disabled button emits no click, which is what keeps a size that is out from being
        // chosen. paintEvent reads the same flag for its grey look.
        setEnabled(!out);
        setCursor(out ? Qt::ArrowCursor : Qt::PointingHandCursor);
        // The texts are painted by hand and never set as the button's text, so screen readers need
        // them given here.
        setAccessibleName(size + QLatin1Char(' ') + detail);
    }

    QSize sizeHint() const override { return {132, 64}; }

protected:
    void paintEvent(QPaintEvent*) override {
        using C = AppFixedColors;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool out = !isEnabled();
        const QColor accent = AppPalette::primary();
        painter.setPen(QPen(out ? C::color(C::kBorder) : accent, isDown() ? 2 : 1));
        painter.setBrush(out ? C::color(C::kPageBackground) : (isDown() ? AppPalette::primarySoft() : C::color(C::kSurface)));
        // The inset of 1 leaves room for the outer half of the 2 pixel border drawn while pressed,
        // which the widget's edge would otherwise clip.
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 12, 12);

        QFont sizeFont = AppFonts::scaled(font(), 1.2);
        sizeFont.setBold(true);
        painter.setFont(sizeFont);
        painter.setPen(out ? C::color(C::kSecondaryText) : C::color(C::kText));
        // At a height of 64 this covers rows 6 to 33 and the lower rectangle starts at 34. The
        // size is aligned to the bottom and the detail to the top, so the two lines meet at the
        // middle.
        const QRect upper = rect().adjusted(6, 6, -6, -height() / 2 + 2);
        painter.drawText(upper, Qt::AlignHCenter | Qt::AlignBottom, m_size);

        painter.setFont(AppFonts::scaled(font(), 0.9));
        painter.setPen(C::color(C::kSecondaryText));
        const QRect lower = rect().adjusted(6, height() / 2 + 2, -6, -6);
        painter.drawText(lower, Qt::AlignHCenter | Qt::AlignTop, m_detail);
    }

private:
    QString m_size;
    QString m_detail;
};

}  // namespace

ClothingSizeSheet::ClothingSizeSheet(QWidget* host, std::vector<Product> choices, bool blockOversell)
    : ModalOverlay(host, Placement::bottomSheet) {
    setObjectName(QStringLiteral("clothingSizeSheet"));
    auto* column = new QVBoxLayout(panel());
    column->setContentsMargins(20, 30, 20, 20);
    column->setSpacing(4);

    // Calling front() on an empty vector is undefined, so an empty list gets a blank title.
    auto* title = new QLabel(choices.empty() ? QString() : choices.front().name, panel());
    title->setObjectName(QStringLiteral("clothingSizeTitle"));
    title->setTextFormat(Qt::PlainText);
    QFont bold = AppFonts::scaled(title->font(), 1.15);
    bold.setBold(true);
    title->setFont(bold);
    column->addWidget(title);

    auto* prompt = new QLabel(t(QStringLiteral("Choose size")), panel());
    prompt->setObjectName(QStringLiteral("clothingSizePrompt"));
    QPalette grey = prompt->palette();
    grey.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kSecondaryText));
    prompt->setPalette(grey);
    column->addWidget(prompt);
    column->addSpacing(12);

    auto* chips = new QGridLayout;
    chips->setSpacing(10);
    for (int i = 0; i < static_cast<int>(choices.size()); ++i) {
        const Product& choice = choices[static_cast<std::size_t>(i)];
        // One result drives both the chip's text and its enabled state, so they cannot disagree.
        // Where overselling is allowed, a size with stock 0 stays pressable and shows its price
        // and stock.
        const bool out = isOut(choice, blockOversell);
        auto* chip = new SizeChip(ClothingSizes::sizeOf(choice), chipDetail(choice, out), out, panel());
        chip->setObjectName(QStringLiteral("sizeChip_%1").arg(i));
        // The index is captured by value because the click comes after the loop and the
        // constructor's `choices` are gone.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { finish(i); });
        // Fills row by row: index 5 goes to row 1, column 1, counting from 0.
        chips->addWidget(chip, i / kChipsPerRow, i % kChipsPerRow);
    }
    column->addLayout(chips);
    present();
}

QString ClothingSizeSheet::chipDetail(const Product& choice, bool out) {
    if (out) return t(QStringLiteral("Out"));
    return moneyText(choice.price, 0) + QStringLiteral(" \u00b7 ") + stockText(choice.stock);
}

void ClothingSizeSheet::dismissed() {
    // -1 lies outside the list, so a dismissal cannot be mistaken for the first size, index 0.
    finish(-1);
}

void ClothingSizeSheet::finish(int index) {
    if (closeOverlay()) emit finished(index);
}

QCoro::Task<std::optional<Product>> showClothingSizeSheet(QWidget* context, std::vector<Product> choices,
                                                          bool blockOversell) {
    if (!context) co_return std::nullopt;
    // The list is passed without being moved from, because the chosen product is read out of it
    // after the wait.
    auto* sheet = new ClothingSizeSheet(context->window(), choices, blockOversell);
    const std::optional<int> index = co_await answerOf(sheet, &ClothingSizeSheet::finished);
    // Covers a missing answer and the -1 of a dismissal before the index is used.
    if (!index || *index < 0 || *index >= static_cast<int>(choices.size())) co_return std::nullopt;
    co_return choices[static_cast<std::size_t>(*index)];
}

}  // namespace morvane
