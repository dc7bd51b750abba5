/*
 * Asks each checkout question through a dialog built on the spot and returns the answer from a
 * coroutine. The public functions share one path: give up at once without a parent, lay out the
 * widgets, wire the buttons to accept or reject, then await resultOf. That helper opens the dialog
 * and, once it is answered, detaches it and schedules its deletion. Code after the await therefore
 * must not rely on the dialog's widgets, which is why the typed price travels in a separate
 * holder.
 */
#include "features/billing/presentation/widgets/checkout_dialogs.h"

#include <QAction>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_fixed_colors.h"
#include "core/theme/app_fonts.h"
#include "core/theme/contrast.h"
#include "core/utils/money_text.h"
#include "core/utils/plain_decimal.h"
#include "core/utils/upi_pay_helper.h"
#include "core/utils/upi_qr_image.h"
#include "core/widgets/layer_answer.h"
#include "core/widgets/product_thumbnail.h"
#include "features/billing/presentation/widgets/checkout_look.h"

namespace morvane {
namespace {

constexpr int kQrSide = 260;

QDialog* newDialog(QWidget* parent, const QString& objectName, const QString& title) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(title);
    // Closing must not delete the dialog, because resultOf still handles it after the answer and
    // disposes of it itself.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setWindowModality(Qt::WindowModal);
    dialog->setMinimumWidth(420);
    return dialog;
}

QLabel* textLine(const QString& text, QWidget* parent, bool bold = false) {
    auto* label = new QLabel(text, parent);
    // Titles and names are shown literally: without this, a text holding tags could be taken for
    // rich text and lose characters.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    if (bold) {
        QFont font = AppFonts::scaled(label->font(), 1.15);
        font.setBold(true);
        label->setFont(font);
    }
    return label;
}

QPushButton* button(const QString& label, const QString& objectName, bool raised, QWidget* parent) {
    auto* pushButton = new QPushButton(label, parent);
    pushButton->setObjectName(objectName);
    pushButton->setFlat(!raised);
    // Inside a QDialog push buttons are auto-default unless told otherwise, so Enter in the price
    // field would also click one of them. With this off, Enter there acts only through the field's
    // returnPressed.
    pushButton->setAutoDefault(false);
    return pushButton;
}

// Runs the dialog without blocking, and answers its result; rejected when the dialog went with its
// parent.
QCoro::Task<int> resultOf(QDialog* dialog) {
    // The dialog can be destroyed with its parent while the coroutine is suspended. The guarded
    // pointer then turns null, and the clean-up below is skipped instead of touching freed memory.
    const QPointer<QDialog> watched(dialog);
    dialog->open();
    const int result = (co_await answerOf(dialog, &QDialog::finished)).value_or(QDialog::Rejected);
    // Answered, it leaves its parent at once: the next question of the same name is the only one.
    if (watched) {
        watched->setParent(nullptr);
        // Deletion waits for the event loop, since the coroutine may be resumed from within the
        // dialog's own finished signal.
        watched->deleteLater();
    }
    co_return result;
}

}  // namespace

// The question is taken by value because the coroutine outlives the call: a reference to a
// caller's temporary would dangle after the first suspension.
QCoro::Task<bool> askYesNo(QWidget* parent, YesNoQuestion question) {
    if (!parent) co_return false;
    QDialog* dialog = newDialog(parent, question.objectName, question.title);
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    column->addWidget(textLine(question.title, dialog, true));
    column->addWidget(textLine(question.text, dialog));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* no = button(question.noLabel, question.objectName + QStringLiteral("No"), false, dialog);
    QPushButton* yes = button(question.yesLabel, question.objectName + QStringLiteral("Yes"), true, dialog);
    buttons->addWidget(no);
    buttons->addWidget(yes);
    column->addLayout(buttons);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    co_return co_await resultOf(dialog) == QDialog::Accepted;
}

// The dialog is accepted only by submit, and only after it has stored a price, so an accepted
// result always comes with a value. The saved price is merely displayed; the typed one is not
// compared with it.
QCoro::Task<std::optional<double>> askBillPrice(QWidget* parent, QString lineTitle, double savedPrice,
                                                QString startText) {
    if (!parent) co_return std::nullopt;
    QDialog* dialog = newDialog(parent, QStringLiteral("billPriceDialog"), t("Price for this bill"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(textLine(t("Price for this bill"), dialog, true));
    column->addWidget(textLine(lineTitle, dialog, true));
    column->addWidget(textLine(t("Saved price stays ₹{n}. This bill can use a different price.",
                                 {{QStringLiteral("n"), groupedAmountText(savedPrice, 2)}}),
                               dialog));
    auto* field = new QLineEdit(startText, dialog);
    field->setObjectName(QStringLiteral("billPriceField"));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    addFieldAffixes(field, QStringLiteral("₹"));
    column->addWidget(field);
    auto* error = textLine(QString(), dialog);
    error->setObjectName(QStringLiteral("billPriceError"));
    QPalette red = error->palette();
    red.setColor(QPalette::WindowText, AppFixedColors::color(AppFixedColors::kError));
    error->setPalette(red);
    error->hide();
    column->addWidget(error);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* cancel = button(t("Cancel"), QStringLiteral("billPriceCancel"), false, dialog);
    QPushButton* save = button(t("Save"), QStringLiteral("billPriceSave"), true, dialog);
    buttons->addWidget(cancel);
    buttons->addWidget(save);
    column->addLayout(buttons);

    // Both connections hold their own copy of submit, and the coroutine reads the result after the
    // dialog is closed. The shared pointer gives them all one holder that lives as long as any of
    // them needs it.
    auto price = std::make_shared<std::optional<double>>();
    const auto submit = [dialog, field, error, price] {
        const std::optional<double> typed = parsePlainDecimal(field->text(), moneyEntry());
        // No value means the text did not parse, while a parsed value below 0 gets its own
        // message; 0 itself passes. Either failure returns before accept(), so the dialog stays
        // open for another try.
        if (!typed || *typed < 0) {
            error->setText(typed ? t("Price cannot be negative") : t("Please enter a valid number"));
            error->show();
            field->setProperty("error", true);
            // Style sheet rules that depend on a property are not re-evaluated when it changes;
            // unpolishing and polishing again makes the field pick up its error look.
            field->style()->unpolish(field);
            field->style()->polish(field);
            return;
        }
        *price = *typed;
        dialog->accept();
    };
    QObject::connect(cancel, &QPushButton::clicked, dialog, &QDialog::reject);
    QObject::connect(save, &QPushButton::clicked, dialog, submit);
    QObject::connect(field, &QLineEdit::returnPressed, dialog, submit);
    field->setFocus();
    // With the starting text selected, the first key typed replaces it.
    field->selectAll();
    if (co_await resultOf(dialog) != QDialog::Accepted) co_return std::nullopt;
    co_return *price;
}

// A non-blank UPI id wins over the shop's picture. With an id of only spaces and a picture path,
// the picture is shown; with both blank, only the heading with the amount and the OK button
// remain.
QCoro::Task<> showUpiQrDialog(QWidget* parent, QString qrImagePath, QString payeeName, QString upiId, double amount) {
    if (!parent) co_return;
    QDialog* dialog = newDialog(parent, QStringLiteral("upiQrDialog"), t("Scan UPI"));
    auto* column = new QVBoxLayout(dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(12);
    auto* heading =
        textLine(t("Scan UPI") + QStringLiteral(" · ₹") + groupedAmountText(amount, 2), dialog, true);
    heading->setAlignment(Qt::AlignCenter);
    column->addWidget(heading);
    if (!upiId.trimmed().isEmpty()) {
        const std::optional<QImage> qr = UpiQrImage::render(UpiPayHelper::buildUri(payeeName, upiId, amount), kQrSide);
        auto* picture = new QLabel(dialog);
        picture->setObjectName(QStringLiteral("upiQrCode"));
        // Drawn at the size it was made, whole pixels a module, so every module stays square.
        if (qr) picture->setPixmap(QPixmap::fromImage(*qr));
        // If no code could be rendered, the label stays empty but still takes up a square of 260
        // by 260.
        picture->setFixedSize(qr ? qr->size() : QSize(kQrSide, kQrSide));
        column->addWidget(picture, 0, Qt::AlignHCenter);
    } else if (!qrImagePath.trimmed().isEmpty()) {
        auto* picture = new ProductThumbnail(qrImagePath, {.side = kQrSide, .cornerRadius = 8}, dialog);
        picture->setObjectName(QStringLiteral("shopPayQr"));
        column->addWidget(picture, 0, Qt::AlignHCenter);
        auto* reminder = textLine(t("Amount is not inside this QR. Collect ₹{amount}.",
                                    {{QStringLiteral("amount"), groupedAmountText(amount, 2)}}),
                                  dialog);
        reminder->setObjectName(QStringLiteral("upiQrReminder"));
        reminder->setAlignment(Qt::AlignCenter);
        QPalette warning = reminder->palette();
        warning.setColor(QPalette::WindowText, readableOn(AppFixedColors::color(AppFixedColors::kWarning),
                                                          AppFixedColors::color(AppFixedColors::kSurface)));
        reminder->setPalette(warning);
        column->addWidget(reminder);
    }
    QPushButton* ok = button(t("OK"), QStringLiteral("upiQrOk"), true, dialog);
    column->addWidget(ok, 0, Qt::AlignRight);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    // The result is dropped because there is nothing to decide: OK and Escape end the dialog
    // alike.
    co_await resultOf(dialog);
}

}  // namespace morvane
