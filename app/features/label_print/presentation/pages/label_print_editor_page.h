// The label editor: one sticker designed on its canvas, with size and paper chips above and
// twenty tools below, element properties in a sheet, and printing with a progress dialog. Every
// edit is one undo step; the label is saved when the editor is left, after a rename and before
// a print.
#pragma once

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <vector>

#include "core/media/image_picker.h"
#include "core/navigation/page_navigation.h"
#include "core/printer/label/label_canvas_painter.h"
#include "core/printer/label/torvell_label_job.h"
#include "core/printer/models/print_job.h"
#include "features/label_print/domain/label_editor_model.h"
#include "features/label_print/presentation/widgets/label_print_progress.h"
#include "features/shop/domain/shop.h"

class QLabel;
class QToolButton;

namespace morvane {

class AppSelectChip;
class Clock;
class LabelDesignCanvas;
class LabelPrintStore;

class LabelPrintEditorPage final : public QWidget {
    Q_OBJECT

public:
    using PrintLabel = std::function<QCoro::Task<PrintJobResult>(int copies, bool gapPaper, LabelDrawing label,
                                                                 std::function<void(int copy, int total)> progress)>;

    struct Setup {
        std::optional<LabelPrintTemplate> label;  // the label to edit
        std::optional<Product> product;           // else a label made for this item
        LabelPrintStore& store;                   // store and clock outlive the page
        const Clock& clock;
        PageNavigation navigation;
        PrintLabel print;                               // the print service's label print
        std::function<std::optional<Shop>()> shop;      // its UPI id and name fill payment codes
        // A photo stored among the label pictures; none when the pick is cancelled.
        std::function<std::optional<QString>(ImageSource source, QWidget* owner)> pickPicture;
    };

    explicit LabelPrintEditorPage(Setup setup, QWidget* parent = nullptr);
    // Saves the label: the editor has been left.
    ~LabelPrintEditorPage() override;

    const LabelEditorModel& model() const { return m_model; }
    LabelDesignCanvas* canvas() const { return m_canvas; }

    // The actions of the tools and the bar, as a tap starts them.
    void addElement(LabelFieldKind kind);
    void addPicture();
    void editSelected(std::optional<LabelField> field = std::nullopt);
    void alignSelected();
    void rename();
    void print();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Tool {
        QToolButton* button;
        std::function<bool()> enabled;
    };

    void buildChips(QWidget* parent);
    QWidget* buildTools(QWidget* parent);
    void addTool(QWidget* parent, int row, int column, char16_t glyph, const QString& label, const char* name,
                 std::function<bool()> enabled, std::function<void()> action);
    // After every change: the canvas, the chips, the tools and, when the design changed, its
    // pictures.
    void redraw(bool reloadPictures);
    void apply(const std::function<void(LabelEditorModel&)>& edit);
    void save();
    void runPrint(int copies);
    QCoro::Task<> sendPrint(int copies);

    Setup m_setup;
    LabelEditorModel m_model;
    LabelPictures m_pictures;
    bool m_printing = false;
    QLabel* m_title = nullptr;
    QLabel* m_warning = nullptr;  // a QR code's text does not fit its room
    LabelDesignCanvas* m_canvas = nullptr;
    std::vector<std::pair<AppSelectChip*, std::function<bool()>>> m_chips;
    std::vector<Tool> m_tools;
    QToolButton* m_lockTool = nullptr;
    QToolButton* m_barProperties = nullptr;
    QToolButton* m_barDelete = nullptr;
    QToolButton* m_barPrint = nullptr;
    QPointer<LabelPrintProgress> m_progress;  // while a print runs
};

}  // namespace morvane
