// The sheet that asks the cashier for the size of a clothing article: one chip per size with its
// price and stock, or "Out" where overselling is blocked and the size has none.
#pragma once

#include <qcoro/qcorotask.h>

#include <optional>
#include <vector>

#include "core/widgets/modal_overlay.h"
#include "features/product/domain/product.h"

namespace morvane {

class ClothingSizeSheet final : public ModalOverlay {
    Q_OBJECT

public:
    // Over `host`, which owns it; `choices` are the article's sizes, smallest first.
    ClothingSizeSheet(QWidget* host, std::vector<Product> choices, bool blockOversell);

    // "₹499 · 3" for a size in stock, "Out" (translated) for one that cannot be sold.
    static QString chipDetail(const Product& choice, bool out);
    static bool isOut(const Product& choice, bool blockOversell) { return blockOversell && !(choice.stock > 0); }

signals:
    // Sent once, as the sheet closes: the chosen size's index in the choices, or -1 when dismissed.
    void finished(int index);

protected:
    void dismissed() override;

private:
    void finish(int index);
};

// Shows the sheet over the window of `context`; the chosen size's product, or none when dismissed
// or when the window went away meanwhile.
QCoro::Task<std::optional<Product>> showClothingSizeSheet(QWidget* context, std::vector<Product> choices,
                                                          bool blockOversell);

}  // namespace morvane
