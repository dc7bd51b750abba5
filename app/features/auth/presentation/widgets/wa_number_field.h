// The mobile number box of the phone page: the country part, a divider and the number itself.
#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;

namespace morvane {

class WaNumberField final : public QWidget {
public:
    struct Actions {
        std::function<void()> pickCountry;
        std::function<void()> submit;  // the field's keyboard action
    };

    explicit WaNumberField(Actions actions, QWidget* parent = nullptr);

    // Grouping (India) shows the number as five digits, a blank and five, whatever is typed or
    // pasted; without it digits and blanks are taken as typed, twelve characters at most.
    void setCountry(const QString& flag, const QString& dialPrefix, bool group);
    // Disabled, neither the country part nor the field takes input.
    void setInputEnabled(bool enabled);

    QLineEdit* field() const { return m_field; }          // "waMobile"
    QPushButton* countryPart() const { return m_country; }  // "waCountry"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refreshBorder();

    Actions m_actions;
    QFrame* m_box;
    QPushButton* m_country;
    QLineEdit* m_field;
    bool m_group = false;
    bool m_enabled = true;
};

}  // namespace morvane
