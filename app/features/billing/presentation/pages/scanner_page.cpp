/*
 * Shows a full-page camera view and reports one result through the finish callback: the text of
 * the first readable code, or nothing when the bar's callback runs. Detections arrive as a signal
 * at onDetection. Both ways out share m_handled, so whichever comes first wins and later ones do
 * nothing. The signal is connected before the camera is started, and the destructor stops the
 * camera.
 */
#include "features/billing/presentation/pages/scanner_page.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/camera/vibrator.h"
#include "core/sound/pos_sound_service.h"
#include "core/widgets/choice_page_bar.h"
#include "core/i18n/app_language_settings.h"

namespace morvane {
namespace {

constexpr int kFrameSide = 250;
constexpr int kCornerSquare = 15;
constexpr int kCornerInset = 5;

// A thin green frame with small white-bordered squares just inside its corners.
class ScannerFrame final : public QWidget {
public:
    // The frame lies over the camera preview, so mouse events have to pass through it to what is
    // beneath.
    explicit ScannerFrame(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_TransparentForMouseEvents); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centred in whatever size the widget has: at 800 by 900 the frame starts at 400 - 125 =
        // 275 across and 450 - 125 = 325 down.
        const QRectF frame(width() / 2.0 - kFrameSide / 2.0, height() / 2.0 - kFrameSide / 2.0, kFrameSide, kFrameSide);
        painter.setPen(QPen(QColor(0x22, 0xC5, 0x5E), 2));
        painter.drawRect(frame);
        painter.setPen(QPen(Qt::white, 2));
        // 250 - 5 - 15 = 230, so a far square ends 5 pixels before the frame's edge, just as a
        // near one starts 5 pixels after it.
        const double far = kFrameSide - kCornerInset - kCornerSquare;
        for (const QPointF& at : {QPointF(kCornerInset, kCornerInset), QPointF(far, kCornerInset),
                                  QPointF(kCornerInset, far), QPointF(far, far)})
            painter.drawRect(QRectF(frame.topLeft() + at, QSizeF(kCornerSquare, kCornerSquare)));
    }
};

}  // namespace

bool ScannerPage::billModeFor(const std::any& extra) {
    // The pointer form of any_cast gives null for another type instead of throwing, so an empty or
    // unrelated extra falls through to false. The match is exact and case-sensitive.
    if (const auto* text = std::any_cast<QString>(&extra)) return *text == QStringLiteral("bill");
    // A plain string literal put into std::any is held as const char*, not as QString, and needs
    // its own test.
    if (const auto* text = std::any_cast<const char*>(&extra)) return QString::fromUtf8(*text) == QStringLiteral("bill");
    return false;
}

// The camera is made from m_services, since the parameter has already been moved from; this relies
// on m_services being declared before m_camera.
ScannerPage::ScannerPage(Services services, bool billMode, QWidget* parent)
    : QWidget(parent), m_services(std::move(services)), m_camera(m_services.camera(BarcodeDetection::noDuplicates)) {
    setObjectName(QStringLiteral("scannerPage"));
    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    auto* bar = new ChoicePageBar(billMode ? t(QStringLiteral("Scan bill")) : t(QStringLiteral("Scan Barcode")), [this] {
        if (m_handled) return;
        m_handled = true;
        m_services.finish(std::nullopt);
    }, this);
    bar->setObjectName(QStringLiteral("scannerBar"));
    page->addWidget(bar);

    auto* body = new QWidget(this);
    body->setObjectName(QStringLiteral("scannerBody"));
    body->setAttribute(Qt::WA_StyledBackground);
    body->setStyleSheet(QStringLiteral("QWidget#scannerBody { background: black; }"));
    auto* layers = new QGridLayout(body);
    layers->setContentsMargins(0, 0, 0, 0);
    // Preview, frame and hint share one grid cell and stack in the order they are created, so the
    // preview has to come first.
    layers->addWidget(m_camera->createPreview(body), 0, 0);
    layers->addWidget(new ScannerFrame(body), 0, 0);
    auto* hint = new QLabel(billMode ? t(QStringLiteral("Align the bill barcode within frame"))
                                     : t(QStringLiteral("Align barcode within frame")),
                            body);
    hint->setObjectName(QStringLiteral("scannerHint"));
    hint->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    hint->setStyleSheet(QStringLiteral("color: white; background: transparent; padding-bottom: 40px;"));
    layers->addWidget(hint, 0, 0);
    page->addWidget(body, 1);

    connect(m_camera.get(), &BarcodeCamera::barcodesFound, this, &ScannerPage::onDetection);
    // The preview starts the camera as soon as it shows; a camera that cannot start leaves the
    // picture dark and the way back open.
    m_camera->start();
}

ScannerPage::~ScannerPage() {
    m_camera->stop();
}

void ScannerPage::onDetection(const QList<DetectedBarcode>& barcodes) {
    if (m_handled) return;
    // Tests whether a text is present at all; entries without one are skipped, and the page keeps
    // scanning if none has it.
    const auto first = std::find_if(barcodes.begin(), barcodes.end(), [](const DetectedBarcode& b) { return b.text; });
    if (first == barcodes.end()) return;
    // Set before the sound, the buzz and finish, so a report or a back tap that arrives during
    // those calls is ignored.
    m_handled = true;
    PosSoundService::instance().playItemClick();
    if (m_services.vibrator.hasVibrator()) m_services.vibrator.vibrate(kScanBuzzMs);
    m_services.finish(*first->text);
}

}  // namespace morvane
