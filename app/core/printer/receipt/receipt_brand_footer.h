// The thank-you line that closes receipts, on paper, on the bill preview and in the receipt PDF.
#pragma once

#include <QString>

namespace morvane {

class ReceiptBrandFooter final {
public:
    ReceiptBrandFooter() = delete;

    // "Thank you! Visit again" for a blank footer. A footer of several lines becomes one line
    // when, joined, it reads as one thank-you ("thank" and "visit" in it); otherwise its lines
    // are kept, trimmed, and print centred one below the other.
    static QString thanksLine(const QString& footerText);
};

}  // namespace morvane
