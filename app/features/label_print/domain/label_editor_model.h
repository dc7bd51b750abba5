// What the label editor holds: the template being designed, the selected element, and the undo
// and redo lists, with every edit the editor offers. Each edit but a drag is one undo step; a
// drag remembers once, when it begins.
#pragma once

#include <QString>

#include <optional>
#include <vector>

#include "features/label_print/domain/label_print_template.h"

namespace morvane {

class Clock;

// A QR element of 40 or more characters grown, as far as the label allows, to the size at which
// each module is 3 printer dots, and moved back inside the label; any other element as it is.
LabelField labelRoomForQr(const LabelField& field, double labelWidthMm, double labelHeightMm);

class LabelEditorModel final {
public:
    static constexpr std::size_t kUndoLimit = 40;

    // Long QR elements of `start` are grown (no undo step).
    LabelEditorModel(LabelPrintTemplate start, const Clock& clock);

    const LabelPrintTemplate& current() const { return m_current; }
    const std::optional<QString>& selectedId() const { return m_selectedId; }
    // The element of the selected id, or nullptr (after an undo it may be gone).
    const LabelField* selected() const;
    // A text-like element is selected: text, name, SKU, price or code.
    bool textSelected() const;
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }

    void select(std::optional<QString> id) { m_selectedId = std::move(id); }
    // Keeps the current state for undo and empties redo.
    void remember();
    // remember, then `next` becomes current.
    void apply(LabelPrintTemplate next);
    // A drag's layout: no undo step (the drag remembered as it began).
    void setLayout(LabelLayout layout) { m_current.layout = std::move(layout); }
    void undo();
    void redo();
    // Not an undo step: the number of copies a print chose.
    void setCopies(int copies) { m_current.copies = copies; }

    // Nothing for the size it has, else the label at that size with its elements pulled inside.
    void resize(double widthMm, double heightMm);
    void setGapPaper(bool gapPaper);  // nothing when it is so already
    // A blank name changes nothing; whether it changed.
    bool rename(const QString& name);
    // A new element of `kind` (text, barcode, QR, line, box); a non-empty content replaces the
    // one it is made with. It is appended, fitted and selected.
    void addElement(LabelFieldKind kind, const QString& content);
    // A picture element showing `content` ("icon:…" or a picture file), appended and selected.
    void addPicture(const QString& content);
    // The selected element replaced by `field` (grown for its QR first), the layout fitted.
    void changeSelected(const LabelField& field);
    void copySelected();
    void deleteSelected();
    void lockSelected();
    void rotateSelected();
    void alignSelected(LabelAlignEdge edge);
    // A locked element stays where it is.
    void nudgeSelected(double dxMm, double dyMm);
    // From 3.2 mm when it has no size, held to 1.2..14 mm.
    void fontSelected(double deltaMm);
    void boldSelected();

private:
    void applyLayout(LabelLayout layout);

    const Clock& m_clock;
    LabelPrintTemplate m_current;
    std::optional<QString> m_selectedId;
    std::vector<LabelPrintTemplate> m_undo;  // oldest first
    std::vector<LabelPrintTemplate> m_redo;  // the most recently undone last
};

}  // namespace morvane
