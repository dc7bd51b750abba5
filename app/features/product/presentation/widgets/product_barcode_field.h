// The barcode part of the product forms: the code, a scan and "Create barcode", a thin bar while
// the code is looked up, and the databases' credit once a look-up filled the form.
#pragma once

#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QProgressBar;

namespace morvane {

class ProductBarcodeField final : public QWidget {
    Q_OBJECT

public:
    struct Setup {
        std::function<void()> onCreateBarcode;
        // The whole text at every keystroke, and a scanned code as if typed.
        std::function<void(const QString& text)> onChanged;
        // The scanner page: the code it read, or none when left.
        std::function<QCoro::Task<std::optional<QString>>(QWidget* context)> scan;
        // Whether look-ups are switched on, asked whenever the credit line could show.
        std::function<bool()> lookupSwitchedOn;
    };

    explicit ProductBarcodeField(Setup setup, QWidget* parent = nullptr);

    // The form's barcode text; setting it here calls no change handler.
    QLineEdit* input() const { return m_input; }
    void setLookupBusy(bool busy);
    void setFromCatalog(bool fromCatalog);
    bool showsCredit() const;

private:
    QCoro::Task<> scan();

    Setup m_setup;
    QLineEdit* m_input;
    QProgressBar* m_busy;
    QLabel* m_credit;
};

}  // namespace morvane
