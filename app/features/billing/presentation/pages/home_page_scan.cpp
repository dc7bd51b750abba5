// Scanning at the catalogue counter: the camera overlay with its torch, the duplicate filter of
// the camera's reports, and codes typed by a barcode scanner into the search field.
#include "features/billing/presentation/pages/home_page.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "core/camera/vibrator.h"
#include "core/i18n/app_language_settings.h"
#include "core/sound/pos_sound_service.h"
#include "core/theme/app_palette.h"
#include "core/widgets/app_icon.h"
#include "core/widgets/app_toast.h"
#include "features/billing/presentation/add_flow/counter_add_flow.h"
#include "features/billing/presentation/bloc/billing_bloc.h"
#include "features/billing/presentation/widgets/counter_search_field.h"

namespace morvane {
namespace {

// Sizes of the aiming frame in widget pixels: a square of 250, with two arms of 32 at each corner
// drawn 4 thick.
constexpr int kFrameSide = 250;
constexpr int kCornerSide = 32;
constexpr int kCornerThickness = 4;

// A lightning bolt, struck through while `off`.
QIcon torchIcon(bool off) {
    QPixmap picture(44, 44);
    // A new pixmap has undefined contents, so it must be filled before the shape is painted on it.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    // Lets the shape be written on a grid of 24 units and drawn on 44 pixels, a factor of about
    // 1.83: the tip at y = 22 lands near pixel 40. It must be set before the drawing calls.
    painter.scale(44 / 24.0, 44 / 24.0);
    QPainterPath bolt;
    bolt.moveTo(13, 2);
    bolt.lineTo(5, 13.5);
    bolt.lineTo(11, 13.5);
    bolt.lineTo(10, 22);
    bolt.lineTo(19, 10);
    bolt.lineTo(13, 10);
    bolt.closeSubpath();
    painter.fillPath(bolt, Qt::white);
    if (off) {
        painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap));
        // Uses the same grid, and the pen is scaled with it, so a width of 2 comes out at about
        // 3.7 pixels.
        painter.drawLine(QPointF(3, 3), QPointF(21, 21));
    }
    return QIcon(picture);
}

// The aiming frame over the live picture, and the line under it.
class ScanFrame final : public QWidget {
public:
    explicit ScanFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred in whatever size the widget has: at a width of 800 the left edge lies at 400 -
        // 125 = 275.
        const QRectF frame(width() / 2.0 - kFrameSide / 2.0, height() / 2.0 - kFrameSide / 2.0, kFrameSide, kFrameSide);
        painter.setPen(QPen(QColor(255, 255, 255, 90), 1.5));
        painter.drawRoundedRect(frame, 16, 16);
        painter.setPen(QPen(QColor(0x22, 0xC5, 0x5E), kCornerThickness, Qt::SolidLine, Qt::SquareCap));
        const double t = kCornerThickness / 2.0;
        const double c = kCornerSide;
        // A stroke is centred on its line. Moving the lines inwards by half the thickness, 2
        // pixels, keeps the corner strokes inside the frame.
        const QRectF in = frame.adjusted(t, t, -t, -t);
        // dx and dy point from each corner towards the middle. At the top right they are -1 and 1,
        // so one arm runs left and the other down.
        for (const auto& [corner, dx, dy] : {std::tuple{in.topLeft(), 1, 1}, std::tuple{in.topRight(), -1, 1},
                                             std::tuple{in.bottomLeft(), 1, -1}, std::tuple{in.bottomRight(), -1, -1}}) {
            painter.drawLine(corner, corner + QPointF(dx * c, 0));
            painter.drawLine(corner, corner + QPointF(0, dy * c));
        }
    }
};

}  // namespace

// The frame and the hint share one grid cell and so lie on top of each other. The live picture is
// missing here: startScanning puts it into the same cell on the first scan.
QWidget* HomePage::buildScanOverlay() {
    auto* overlay = new QWidget(this);
    overlay->setObjectName(QStringLiteral("homeScanOverlay"));
    overlay->setAttribute(Qt::WA_StyledBackground);
    overlay->setStyleSheet(QStringLiteral("QWidget#homeScanOverlay { background: black; }"));
    auto* stack = new QGridLayout(overlay);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->addWidget(new ScanFrame(overlay), 0, 0);
    auto* hint = new QLabel(t(QStringLiteral("Point the camera at a barcode")), overlay);
    hint->setObjectName(QStringLiteral("homeScanHint"));
    hint->setStyleSheet(QStringLiteral("color: white; background: transparent; padding-bottom: 28px;"));
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    stack->addWidget(hint, 0, 0);
    return overlay;
}

void HomePage::startScanning() {
    if (m_scanning) return;
    m_scanning = true;
    // A field that kept the focus would send no FocusIn when tapped, and eventFilter relies on
    // that event to stop the scanning.
    m_search->clearFocus();
    // The camera is created at the first scan and kept for later ones. Connecting inside this
    // branch matters: a second connection would deliver each report twice.
    if (!m_camera) {
        m_camera = m_services.camera(BarcodeDetection::normal);
        connect(m_camera.get(), &BarcodeCamera::barcodesFound, this,
                [this](const QList<DetectedBarcode>& codes) { onDetection(codes); });
    }
    if (!m_preview) {
        m_preview = m_camera->createPreview(m_scanOverlay);
        // The cast holds as long as buildScanOverlay gives the overlay a grid layout; changing the
        // layout there means changing this line too.
        auto* stack = static_cast<QGridLayout*>(m_scanOverlay->layout());
        stack->addWidget(m_preview, 0, 0);
        // As the latest child the picture would cover the aiming frame and the hint, so it is sent
        // to the back.
        m_preview->lower();
    }
    m_catalogBody->hide();
    m_scanOverlay->show();
    m_scanButton->setIcon(appIcon(AppIconKind::close, Qt::white, 22));
    m_scanButton->setToolTip(t(QStringLiteral("Stop scanning")));
    m_scanButton->setStyleSheet(QStringLiteral("QToolButton { background: #DC2626; }"));
    m_torchButton->setIcon(torchIcon(m_torch));
    m_torchButton->show();
    // Started last, with the overlay already in place. On failure showIdle takes back all the
    // changes above, so the cashier is left with the catalogue and a message.
    if (!m_camera->start()) {
        showIdle();
        AppToast::error(this, t(QStringLiteral("Could not start the camera")));
    }
}

void HomePage::stopScanning() {
    if (m_camera && (m_scanning || m_torch)) {
        // The camera offers a toggle and no plain "off", so it is used when m_torch says the light
        // is on. This must come before showIdle, which forgets that.
        if (m_torch) m_camera->toggleTorch();
        m_camera->stop();
    }
    showIdle();
}

// Changes the page and leaves the camera alone. It undoes the widget changes of startScanning and
// serves both a normal stop and a failed start; a repeated call ends in the same state.
void HomePage::showIdle() {
    m_scanning = false;
    m_torch = false;
    m_scanOverlay->hide();
    m_catalogBody->show();
    m_torchButton->hide();
    m_scanButton->setIcon(appIcon(AppIconKind::barcodeScan, Qt::white, 22));
    m_scanButton->setToolTip(t("Scan barcode"));
    m_scanButton->setStyleSheet(QString());
}

// The page keeps its own record of the light, so m_torch and the camera must be flipped together
// or the two would disagree from then on.
void HomePage::toggleTorch() {
    if (!m_scanning || !m_camera) return;
    m_torch = !m_torch;
    m_camera->toggleTorch();
    m_torchButton->setIcon(torchIcon(m_torch));
}

// At most one code is taken from a report: the first that has text and is not a repeat. The sound
// and the buzz follow that choice, so a report made up of repeats is silent.
QCoro::Task<> HomePage::onDetection(QList<DetectedBarcode> barcodes) {
    const std::int64_t now = m_services.timers.nowMs();
    std::optional<QString> accepted;
    for (const DetectedBarcode& barcode : barcodes) {
        if (!barcode.text) continue;
        // Holds the time a code was last accepted, not last seen. Skipped reports do not move it,
        // so a pack left before the camera counts again once the gap has passed.
        const auto last = m_acceptedAt.constFind(*barcode.text);
        // Whole seconds, as the cashier counts them: 1.9 s after is still the same scan.
        if (last != m_acceptedAt.cend() && (now - *last) / 1000 < kRepeatScanGapMs / 1000) continue;
        accepted = barcode.text;
        break;
    }
    if (!accepted) co_return;
    // Taken before any wait, so a report of the same code while a sheet is open is a repeat.
    m_acceptedAt.insert(*accepted, now);
    PosSoundService::instance().playItemClick();
    if (m_services.vibrator.hasVibrator()) m_services.vibrator.vibrate(kScanBuzzMs);
    const QPointer<HomePage> self(this);
    const QString code = *accepted;
    co_await addScannedCode(code);
    // Adding may wait on the cashier, and the page may be closed meanwhile; a page that is gone
    // has no strip to scroll.
    if (self) revealNewestLine();
}

// Looks for an exact match in the page's own index, refreshed first so that it reflects the
// current catalogue. A match goes through the add flow. Without a match, or without an index, the
// code goes to the sale engine, and a refusal such as "Product not found: 000" comes back through
// onSaleState.
QCoro::Task<> HomePage::addScannedCode(QString code) {
    refreshIndex();
    const std::optional<Product> found = m_index ? m_index->resolveExactCode(code) : std::nullopt;
    if (!found) {
        m_services.billing.add(ScanBarcodeEvent{code});
        co_return;
    }
    const Product product = *found;
    const PosCartAddOptions options{.chooseSize = false};
    co_await m_services.addFlow.addProductToPosCart(this, product, options);
}

// Puts the work off to the next turn of the event loop. The code is captured by value because the
// caller's string may be gone by then, and a page destroyed before that turn cancels the call.
void HomePage::addOnceShown(QString code) {
    QTimer::singleShot(0, this, [this, code] {
        PosSoundService::instance().playItemClick();
        addScannedCode(code);
        revealNewestLine();
    });
}

void HomePage::onSearchEnter() {
    // Gives the number of characters at the end of the field that came at a scanner's pace, or
    // nothing when a person typed them.
    const std::optional<int> scanned = m_wedge.enter(m_services.timers.nowMs());
    // The desktop terminal reads Enter itself, scans included.
    if (m_terminal || !scanned) return;
    // Takes just the scanned tail: with "ab" already in the field and 13 scanned digits behind it,
    // the code is the 13 digits. It has to be read before the field is cleared.
    const QString code = m_search->text().right(*scanned).trimmed();
    m_search->clear();
    if (code.isEmpty()) return;
    PosSoundService::instance().playItemClick();
    addScannedCode(code);
    revealNewestLine();
}

// Watches the search field without swallowing anything: each event goes on to the base class.
// Entering the field ends a camera scan, and key presses feed the pacing that onSearchEnter asks
// about.
bool HomePage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_search) {
        if (event->type() == QEvent::FocusIn && m_scanning) stopScanning();
        if (event->type() == QEvent::KeyPress) {
            const auto* key = static_cast<QKeyEvent*>(event);
            // The empty check must come first, since at(0) needs at least one character. Keys such
            // as the arrows have no printable text and break off the run. Enter has none either,
            // but is spared, because onSearchEnter still needs the run.
            const bool printable = !key->text().isEmpty() && key->text().at(0).isPrint();
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            if (printable)
                m_wedge.typed(m_services.timers.nowMs());
            else if (!enter)
                m_wedge.reset();
        }
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace morvane
