// The editor of one counter or kitchen printer: its name, the found device it prints on and, for
// a kitchen printer, the categories it takes. It changes nothing itself: it closes with the
// printer, and whoever opened it stores it.
#pragma once

#include <QWidget>

#include <functional>
#include <optional>

#include "features/settings/domain/printer_edit_rules.h"

class QComboBox;
class QLabel;
class QLineEdit;

namespace morvane {

class FlowLayout;
class PrimaryButton;
class PrinterBloc;

class PrinterEditPage final : public QWidget {
    Q_OBJECT

public:
    // `close` gets the printer on "Save printer", none on the back arrow. `bloc` outlives the page;
    // `categories` gives the shop's categories.
    PrinterEditPage(PrinterEditArgs args, PrinterBloc& bloc, std::function<QStringList()> categories,
                    std::function<void(std::optional<ConfiguredPrinter>)> close, QWidget* parent = nullptr);

    QList<PrinterDevice> shownDevices() const { return m_shown; }
    QString selectedMac() const { return m_selectedMac; }

private:
    void rebuild();
    void save();

    PrinterEditArgs m_args;
    PrinterBloc& m_bloc;
    std::function<void(std::optional<ConfiguredPrinter>)> m_close;
    QString m_selectedMac;
    QStringList m_categories;
    QList<PrinterDevice> m_shown;

    QLineEdit* m_name;
    QLineEdit* m_deviceQuery;
    QComboBox* m_devices;
    QLabel* m_noDevice;
    PrimaryButton* m_save;
};

}  // namespace morvane
