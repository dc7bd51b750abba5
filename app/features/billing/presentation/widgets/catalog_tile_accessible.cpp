/*
 * Exposes catalogue tiles to Qt's accessibility layer as push buttons. Once the factory is
 * installed, Qt asks it for an interface when an object needs one, and it answers for tiles alone.
 * The interface keeps no state of its own: each query reads availability from the tile, and a
 * press from assistive technology goes to the tile's press().
 */
#include "features/billing/presentation/widgets/catalog_tile_accessible.h"

#include <QAccessibleWidget>

#include "features/billing/presentation/widgets/catalog_product_tile.h"

namespace morvane {

namespace {

class CatalogTileAccessible final : public QAccessibleWidget {
public:
    explicit CatalogTileAccessible(CatalogProductTile* tile) : QAccessibleWidget(tile, QAccessible::Button) {}

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (!tile()->available()) state.disabled = true;
        return state;
    }

    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // Put first, so press comes ahead of the actions the base class lists.
        if (tile()->available()) names.prepend(pressAction());
        return names;
    }

    void doAction(const QString& name) override {
        if (name == pressAction()) {
            tile()->press();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

    QStringList keyBindingsForAction(const QString& name) const override {
        if (name == pressAction()) return {QStringLiteral("Return"), QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    CatalogProductTile* tile() const { return static_cast<CatalogProductTile*>(widget()); }
};

// The class name must match before the cast, which checks nothing itself. Null leaves the object
// to other factories; a returned interface belongs to Qt's accessibility cache.
QAccessibleInterface* tileInterface(const QString& className, QObject* object) {
    if (className != QLatin1String(CatalogProductTile::staticMetaObject.className()) || !object ||
        !object->isWidgetType())
        return nullptr;
    return new CatalogTileAccessible(static_cast<CatalogProductTile*>(object));
}

}  // namespace

void installCatalogTileAccessibility() {
    // A local static is initialised once, so repeated calls add no second factory.
    static const bool installed = [] {
        QAccessible::installFactory(tileInterface);
        return true;
    }();
    Q_UNUSED(installed);
}

}  // namespace morvane
