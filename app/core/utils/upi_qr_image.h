// A QR code of a payment link (or any text) as a black-and-white picture for slips and labels.
#pragma once

#include <QImage>
#include <QString>

#include <optional>

namespace morvane {

class UpiQrImage final {
public:
    UpiQrImage() = delete;

    // The trimmed text's UTF-8 bytes at error correction Q, with a quiet zone of four modules. The
    // module is the wanted size over the symbol's modules, held to 4..6 pixels so that a printed
    // code stays readable; the picture can therefore come out larger or smaller than asked.
    // None for an empty text, a size below 64, or data that no QR version holds.
    static std::optional<QImage> render(const QString& text, int sizePx);
};

}  // namespace morvane
