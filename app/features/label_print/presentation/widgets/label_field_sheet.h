// The properties sheet of one label element: its content (or, for a QR code, a UPI payment
// link), position and size, font, alignment, code type and turn, saved as a changed element.
#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "core/printer/label/label_field.h"
#include "core/widgets/modal_overlay.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QScrollArea;
class QSlider;

namespace morvane {

class AppSwitch;

class LabelFieldSheet final : public ModalOverlay {
    Q_OBJECT

public:
    struct ShopPayee {
        QString upiId;
        QString name;
    };

    // `shop` fills the payment fields when the payment switch is turned on with no UPI id typed.
    LabelFieldSheet(QWidget* host, const LabelField& field, std::function<ShopPayee()> shop);

    // Save: the element with every value of the sheet, or, for a payment link that does not
    // validate, the reason in red and the sheet kept open.
    void save();
    void setPayment(bool on);

    // The rotation the sheet shows for a stored one: 90, 180 or 270, else 0.
    static int shownRotation(int rotation);
    // "qr" for a QR element, "ean13" for the three spellings of EAN-13, else "code128".
    static QString shownSymbology(const LabelField& field);

signals:
    // Once, as it closes: the changed element, or none when it was dismissed.
    void finished(const std::optional<LabelField>& field);

protected:
    void dismissed() override { finish(std::nullopt); }
    int panelHeight(int width) const override;

private:
    void finish(const std::optional<LabelField>& field);
    void showFont();

    LabelField m_field;
    std::function<ShopPayee()> m_shop;
    double m_font;
    QScrollArea* m_scroll = nullptr;
    AppSwitch* m_payment = nullptr;
    QWidget* m_paymentFields = nullptr;
    QLineEdit* m_upi = nullptr;
    QLineEdit* m_payee = nullptr;
    QLineEdit* m_amount = nullptr;
    QLineEdit* m_note = nullptr;
    QLabel* m_payError = nullptr;
    QWidget* m_contentRow = nullptr;
    QLineEdit* m_content = nullptr;
    QLineEdit* m_x = nullptr;
    QLineEdit* m_y = nullptr;
    QLineEdit* m_w = nullptr;
    QLineEdit* m_h = nullptr;
    QLabel* m_fontLine = nullptr;
    QSlider* m_fontSlider = nullptr;
    AppSwitch* m_bold = nullptr;
    QButtonGroup* m_align = nullptr;
    QComboBox* m_symbology = nullptr;
    AppSwitch* m_showCode = nullptr;
    QButtonGroup* m_rotation = nullptr;
};

}  // namespace morvane
