// The "More details" section of the product forms: "Print label", the item's other barcodes and
// its notes. It opens by itself when either text already holds something.
#pragma once

#include <QWidget>

#include <functional>

class QPlainTextEdit;

namespace morvane {

class CollapsibleSection;

class ProductAdvancedFields final : public QWidget {
    Q_OBJECT

public:
    ProductAdvancedFields(const QString& extraBarcodes, const QString& notes, std::function<void()> onPrintLabel,
                          QWidget* parent = nullptr);

    // One code per line; the form splits and checks them when it saves.
    QPlainTextEdit* extraBarcodes() const { return m_extraBarcodes; }
    QPlainTextEdit* notes() const { return m_notes; }
    bool isExpanded() const;

private:
    CollapsibleSection* m_section;
    QPlainTextEdit* m_extraBarcodes;
    QPlainTextEdit* m_notes;
};

}  // namespace morvane
