// The keyboard-first counter: one entry line ("2 chai", "chai 2", "2*101", an item code, or what a
// keyboard-wedge scanner types), matches as the cashier types, the bill in progress with a
// selected line, a numeric keypad, quick items by digit and the remappable function keys. The
// page owns no sale data: it reads the sale engine and the catalogue, and changes the sale only by
// sending the engine its events.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>
#include <vector>

#include "core/navigation/hardware_keyboard.h"
#include "features/billing/presentation/pages/fast_entry_page_services.h"
#include "features/product/domain/product.h"
#include "features/restaurant/domain/menu_catalog_index.h"

class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QTableWidget;
class QVBoxLayout;

namespace morvane {

class FastEntryShortcutEditor;
enum class FastEntryAction;

class FastEntryPage final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kKeypadWidth = 320;
    static constexpr int kColumnGap = 20;
    static constexpr int kSuggestionLimit = 8;
    static constexpr int kSuggestionsMaxHeight = 280;
    static constexpr int kQuickItems = 9;

    explicit FastEntryPage(FastEntryPageServices services, QWidget* parent = nullptr);
    ~FastEntryPage() override;
    Q_DISABLE_COPY_MOVE(FastEntryPage)

    QLineEdit* entry() const { return m_entry; }
    const QList<Product>& suggestions() const { return m_suggestions; }
    int highlighted() const { return m_highlight; }
    // The line the quantity keys act on: the selected one, else the last; none on an empty cart.
    std::optional<QString> targetLineId() const;
    const QList<Product>& quickItems() const { return m_quickItems; }
    QString headerOrderText() const;
    QString headerTableText() const;
    QString totalText() const;
    QStringList legend() const;  // "F1  Search item", one per action

    // What Enter and the keypad's ENTER do with the entry line's text.
    QCoro::Task<> commit(std::optional<QString> text = std::nullopt);
    // The keypad's keys.
    void typeKey(const QString& text);
    void backspace();
    void editKeys();

    // "₹45" when within 0.001 of a whole rupee, else "₹45.50".
    static QString money(double amount);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Layout.
    QWidget* buildBillColumn();
    QWidget* buildKeypadColumn();
    void refreshSale();
    // The bill's columns share the table's width 5:2:2, again whenever that width changes.
    void fitLineColumns();
    void refreshLegend();
    void refreshSuggestions();
    void refreshQuickItems();

    // Catalogue.
    void reindexIfChanged();
    const MenuCatalogIndex& catalogue();
    QList<Product> activeProducts() const;

    // Entry and commits.
    void onEntryEdited(const QString& text);
    QList<Product> searchFor(const QString& text);
    QCoro::Task<> add(Product product, double quantity, bool chooseSize);
    void clearEntry();

    // Keys.
    bool onKey(LogicalKey key);
    bool keysAreMine() const;
    void nudgeQty(double delta);
    void removeSelected();
    void openTables();
    QCoro::Task<> sendKot();
    // The dialog's result once it closes, with the keys and the focus back on the page; none
    // when the page went away meanwhile. The dialog is deleted afterwards.
    QCoro::Task<std::optional<int>> answerOf(QPointer<QDialog> dialog);
    QCoro::Task<> askCustomer();
    QCoro::Task<> askDiscount();
    QCoro::Task<> holdOrResume();
    QCoro::Task<> resumeHeld();
    QCoro::Task<> quickPrint();
    void openCheckout();

    FastEntryPageServices m_services;
    HardwareKeyboard::HandlerId m_keyHandler = 0;
    std::size_t m_keysListener = 0;
    int m_dialogs = 0;  // dialogs over the page, which take the keys meanwhile

    QString m_lastSeenText;
    QList<Product> m_suggestions;
    int m_highlight = 0;
    std::optional<QString> m_selectedLineId;
    std::unique_ptr<MenuCatalogIndex> m_index;
    std::vector<Product> m_indexedFrom;  // the product list the index and quick items were made of
    QList<Product> m_quickItems;

    QLabel* m_tableLabel = nullptr;
    QLabel* m_orderLabel = nullptr;
    QLineEdit* m_entry = nullptr;
    QListWidget* m_suggestionList = nullptr;
    QTableWidget* m_lines = nullptr;
    QLabel* m_emptyCart = nullptr;
    QLabel* m_total = nullptr;
    QLabel* m_quickLine = nullptr;
    QVBoxLayout* m_legendRows = nullptr;
    QPointer<FastEntryShortcutEditor> m_editor;
};

}  // namespace morvane
