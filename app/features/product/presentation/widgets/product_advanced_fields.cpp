/*
 * Builds a collapsible section with a print button and two small text editors. The starting texts
 * fill the editors and decide whether the section begins open. After that the editors hold the
 * only copy of the text, which the form reads through their accessors; edits are not announced
 * from here. Printing is passed on to the callback given by the form.
 */
#include "features/product/presentation/widgets/product_advanced_fields.h"

#include <QFontMetrics>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/i18n/app_language_settings.h"
#include "core/theme/app_palette.h"
#include "core/widgets/input_label.h"
#include "features/label_print/presentation/widgets/label_glyphs.h"
#include "features/product/presentation/widgets/collapsible_section.h"

namespace morvane {

namespace {

// Two lines high at first, growing to four as the text does.
QPlainTextEdit* fewLines(const QString& text, const QString& hint, const char* name, QWidget* parent) {
    auto* field = new QPlainTextEdit(text, parent);
    field->setObjectName(QLatin1String(name));
    field->setPlaceholderText(hint);
    // Tab moves on to the next field instead of putting a tab character into a code or a note.
    field->setTabChangesFocus(true);
    const int line = QFontMetrics(field->font()).lineSpacing();
    const int frame = 34;  // the style's padding and border, top and bottom
    // With a line spacing of 20 the height may range from 74 to 114 pixels; longer text scrolls
    // inside the field.
    field->setMinimumHeight(2 * line + frame);
    field->setMaximumHeight(4 * line + frame);
    return field;
}

}  // namespace

ProductAdvancedFields::ProductAdvancedFields(const QString& extraBarcodes, const QString& notes,
                                             std::function<void()> onPrintLabel, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // Text made only of spaces or line breaks counts as nothing and leaves the section closed.
    const bool holdsSomething = !extraBarcodes.trimmed().isEmpty() || !notes.trimmed().isEmpty();
    m_section = new CollapsibleSection(t(QStringLiteral("More details")), holdsSomething, "product_more_details", this);
    QWidget* content = m_section->content();
    auto* printLabel = new QPushButton(t(QStringLiteral("Print label")), content);
    printLabel->setObjectName(QStringLiteral("product_print_label"));
    printLabel->setProperty("buttonStyle", QStringLiteral("text"));
    printLabel->setFlat(true);
    printLabel->setIcon(labelGlyphIcon(kStickyNoteGlyph, AppPalette::primary(), 18));
    // The handler owns the callback, which therefore lasts as long as the connection. An empty
    // callback is allowed: the button still shows, and a click does nothing.
    connect(printLabel, &QPushButton::clicked, this, [onPrintLabel = std::move(onPrintLabel)] {
        if (onPrintLabel) onPrintLabel();
    });
    m_section->body()->addWidget(printLabel, 0, Qt::AlignLeft);
    m_section->body()->addWidget(new InputLabel(t(QStringLiteral("Other barcodes (optional)")), content));
    m_extraBarcodes = fewLines(extraBarcodes, t(QStringLiteral("Same item, another packet code. One code per line.")),
                               "product_extra_barcodes", content);
    m_section->body()->addWidget(m_extraBarcodes);
    m_section->body()->addWidget(new InputLabel(t(QStringLiteral("Notes (optional)")), content));
    m_notes = fewLines(notes, t(QStringLiteral("Storage, shelf, or purchase notes")), "product_notes", content);
    m_section->body()->addWidget(m_notes);
    column->addWidget(m_section);
}

bool ProductAdvancedFields::isExpanded() const {
    return m_section->isExpanded();
}

}  // namespace morvane
