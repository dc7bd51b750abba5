/*
 * Edits one label template in memory and keeps whole copies of it for undo and redo. An edit
 * builds a changed template or layout from the current one and hands it to apply, directly or
 * through applyLayout; apply stores the old state before replacing it. Long QR codes are enlarged
 * when a label is opened, when an element is added and when the selected one is changed. The
 * selection is an id, looked up again for each use, so it outlasts the replacement of the
 * template.
 */
#include "features/label_print/domain/label_editor_model.h"

#include <algorithm>
#include <cmath>

#include "core/printer/label/label_canvas_painter.h"
#include "core/utils/qr_module_fit.h"

namespace morvane {

LabelField labelRoomForQr(const LabelField& field, double labelWidthMm, double labelHeightMm) {
    const QString data = field.content.trimmed();
    // The length is counted without surrounding blanks: 39 characters leave the element alone, 40
    // go on.
    if (field.kind != LabelFieldKind::qr || data.size() < 40) return field;
    // The code may take the label's shorter side less 2 mm. A 9.5 mm side leaves 7.5, too little,
    // so the element stays as it is; this also keeps the upper bound of the clamp below from
    // falling under 8.
    const double room = std::min(labelWidthMm, labelHeightMm) - 2;
    if (room < 8) return field;
    // Rounded down so that the dots offered fit in the room: at 203 dots per inch, 23 mm is 183
    // dots.
    const int budget = std::max(21, static_cast<int>(std::floor(room * LabelCanvasPainter::kDotsPerMm)));
    const QrModuleFit fit = QrModuleFit::choose(data, budget);
    // The quiet zone counts on both sides. For example, 29 modules with a quiet zone of 4 make 37,
    // times 3 is 111 dots, about 13.9 mm at 203 dots per inch.
    const double side =
        std::clamp((fit.modules + 2 * fit.quietZone) * 3 / LabelCanvasPainter::kDotsPerMm, 8.0, room);
    // An element already large enough, or short by no more than 0.2 mm, is not touched.
    if (side <= field.wMm + 0.2 && side <= field.hMm + 0.2) return field;
    LabelField grown = field;
    grown.wMm = grown.hMm = side;
    // A grown element that overruns the right edge is moved left: 13.9 mm at x 45 on a 50 mm label
    // goes to 36.1. The lower edge is handled likewise.
    if (grown.xMm + side > labelWidthMm) grown.xMm = std::max(0.0, labelWidthMm - side);
    if (grown.yMm + side > labelHeightMm) grown.yMm = std::max(0.0, labelHeightMm - side);
    return grown;
}

// Changes m_current directly instead of through apply, which is why opening a label leaves nothing
// to undo.
LabelEditorModel::LabelEditorModel(LabelPrintTemplate start, const Clock& clock)
    : m_clock(clock), m_current(std::move(start)) {
    LabelLayout& layout = m_current.layout;
    bool grew = false;
    for (LabelField& field : layout.fields) {
        const LabelField grown = labelRoomForQr(field, layout.widthMm, layout.heightMm);
        // Comparing sizes is enough, because labelRoomForQr moves an element only when it also
        // resizes it. A layout in which nothing grew isn't refitted.
        grew = grew || grown.wMm != field.wMm || grown.hMm != field.hMm;
        field = grown;
    }
    if (grew) layout = layout.fitFields();
}

// Don't hold the pointer across an edit: edits replace m_current, and the methods below copy the
// element before changing it.
const LabelField* LabelEditorModel::selected() const {
    return m_selectedId ? m_current.layout.field(*m_selectedId) : nullptr;
}

bool LabelEditorModel::textSelected() const {
    const LabelField* field = selected();
    return field && isTextKind(field->kind);
}

void LabelEditorModel::remember() {
    m_undo.push_back(m_current);
    // The 41st state pushes out the oldest. Undo and redo need no such check, since they only move
    // states between the two lists and remember empties redo.
    if (m_undo.size() > kUndoLimit) m_undo.erase(m_undo.begin());
    m_redo.clear();
}

void LabelEditorModel::apply(LabelPrintTemplate next) {
    remember();
    m_current = std::move(next);
}

void LabelEditorModel::applyLayout(LabelLayout layout) {
    LabelPrintTemplate next = m_current;
    next.layout = std::move(layout);
    apply(std::move(next));
}

void LabelEditorModel::undo() {
    if (m_undo.empty()) return;
    m_redo.push_back(m_current);
    m_current = m_undo.back();
    m_undo.pop_back();
}

void LabelEditorModel::redo() {
    if (m_redo.empty()) return;
    m_undo.push_back(m_current);
    m_current = m_redo.back();
    m_redo.pop_back();
}

// Sizes are compared exactly, so even a tiny difference is an undo step.
void LabelEditorModel::resize(double widthMm, double heightMm) {
    const LabelLayout& layout = m_current.layout;
    if (layout.widthMm == widthMm && layout.heightMm == heightMm) return;
    LabelLayout changed = layout;
    changed.widthMm = widthMm;
    changed.heightMm = heightMm;
    applyLayout(changed.fitFields());
}

void LabelEditorModel::setGapPaper(bool gapPaper) {
    if (m_current.gapPaper == gapPaper) return;
    LabelPrintTemplate next = m_current;
    next.gapPaper = gapPaper;
    apply(std::move(next));
}

// Giving the name it already has still returns true and takes an undo step.
bool LabelEditorModel::rename(const QString& name) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) return false;
    LabelPrintTemplate next = m_current;
    next.name = trimmed;
    apply(std::move(next));
    return true;
}

void LabelEditorModel::addElement(LabelFieldKind kind, const QString& content) {
    LabelField field = m_current.layout.createElement(kind, m_clock);
    if (!content.isEmpty()) {
        field.content = content;
        // Any kind but QR gets "code128" here, while the code's text is shown under barcodes
        // alone.
        field.symbology = kind == LabelFieldKind::qr ? QStringLiteral("qr") : QStringLiteral("code128");
        field.showCodeText = kind == LabelFieldKind::barcode;
    }
    field = labelRoomForQr(field, m_current.layout.widthMm, m_current.layout.heightMm);
    LabelLayout layout = m_current.layout;
    layout.fields.push_back(field);
    applyLayout(layout.fitFields());
    m_selectedId = field.id;
}

void LabelEditorModel::addPicture(const QString& content) {
    LabelField field = m_current.layout.createElement(LabelFieldKind::logo, m_clock);
    field.content = content;
    LabelLayout layout = m_current.layout;
    layout.fields.push_back(field);
    applyLayout(layout.fitFields());
    m_selectedId = field.id;
}

void LabelEditorModel::changeSelected(const LabelField& field) {
    const LabelLayout& layout = m_current.layout;
    // The new layout is complete before applyLayout replaces m_current, so `layout` is not read
    // after the change.
    applyLayout(layout.replacing(labelRoomForQr(field, layout.widthMm, layout.heightMm)).fitFields());
}

void LabelEditorModel::copySelected() {
    const LabelField* field = selected();
    if (!field) return;
    LabelLayout copied = m_current.layout.duplicated(*field, m_clock);
    // Relies on duplicated putting the copy last, and reads its id before the layout is moved
    // away.
    m_selectedId = copied.fields.back().id;
    applyLayout(std::move(copied));
}

void LabelEditorModel::deleteSelected() {
    if (!m_selectedId) return;
    applyLayout(m_current.layout.removing(*m_selectedId));
    m_selectedId.reset();
}

// changeSelected doesn't look at the lock, so the same call can unlock the element again.
void LabelEditorModel::lockSelected() {
    const LabelField* field = selected();
    if (!field) return;
    LabelField changed = *field;
    changed.locked = !changed.locked;
    changeSelected(changed);
}

void LabelEditorModel::rotateSelected() {
    if (const LabelField* field = selected()) applyLayout(m_current.layout.rotated(*field));
}

void LabelEditorModel::alignSelected(LabelAlignEdge edge) {
    if (const LabelField* field = selected()) applyLayout(m_current.layout.aligned(*field, edge));
}

void LabelEditorModel::nudgeSelected(double dxMm, double dyMm) {
    const LabelField* field = selected();
    if (!field || field->locked) return;
    applyLayout(m_current.layout.nudged(*field, dxMm, dyMm));
}

void LabelEditorModel::fontSelected(double deltaMm) {
    const LabelField* field = selected();
    if (!field) return;
    LabelField changed = *field;
    const double from = changed.fontMm > 0 ? changed.fontMm : 3.2;
    // Held to the range after adding: 1.2 less 0.4 stays 1.2, yet changeSelected still records an
    // undo step.
    changed.fontMm = std::clamp(from + deltaMm, 1.2, 14.0);
    changeSelected(changed);
}

void LabelEditorModel::boldSelected() {
    const LabelField* field = selected();
    if (!field) return;
    LabelField changed = *field;
    changed.bold = !changed.bold;
    changeSelected(changed);
}

}  // namespace morvane
