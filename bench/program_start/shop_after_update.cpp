/*
 * Builds a second shop folder from a bench shop, leaving out the box files the earlier program did
 * not have. The constructor makes a temporary folder, then copies documents, server home and
 * secrets into it in turn. The first step that fails throws through refuse, and the temporary
 * folder goes with the half-made object.
 */
#include "bench/program_start/shop_after_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <stdexcept>

#include "features/inventory/data/movement_box.h"
#include "features/order/data/bill_summaries.h"
#include "features/recipe/data/recipe_doc_index.h"

namespace morvane::bench {

namespace {

[[noreturn]] void refuse(const QString& why) { throw std::runtime_error(why.toStdString()); }

// The boxes the update brought: those kept beside the bills and the indexes of the stock movements
// and of the recipe documents.
bool broughtByTheUpdate(const QString& fileName) {
    // The dot is part of the match: for a box named bills, bills.log would be left out but
    // bills_old.log copied.
    for (const char* box : {BillSummaries::kKeptName, BillSummaries::kSoldName, BillSummaries::kListSalesName,
                            MovementBox::kIndexName, RecipeDocIndex::kBoxName})
        if (fileName.startsWith(QLatin1String(box) + u'.')) return true;
    return false;
}

// Every file of `from` into `to` (made), but those boxes.
void copyFolder(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) refuse(QStringLiteral("cannot make ") + to);
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            copyFolder(entry.filePath(), target);
        } else if (broughtByTheUpdate(entry.fileName())) {
            continue;
        } else if (!QFile::copy(entry.filePath(), target)) {
            refuse(QStringLiteral("cannot copy ") + entry.filePath());
        }
    }
}

}  // namespace

// m_copy takes its root from m_folder.path(), so m_folder must stay declared before it. The
// template begins with the shop's own root, which puts the copy beside it.
ShopAfterUpdate::ShopAfterUpdate(const BenchShop& shop)
    : m_folder(shop.root + QStringLiteral("-after-update-XXXXXX")), m_copy{m_folder.path()} {
    if (!m_folder.isValid()) refuse(QStringLiteral("cannot make a folder beside ") + shop.root);
    copyFolder(shop.documents(), m_copy.documents());
    copyFolder(shop.serverHome(), m_copy.serverHome());
    if (!QFile::copy(shop.secrets(), m_copy.secrets())) refuse(QStringLiteral("cannot copy ") + shop.secrets());
}

}  // namespace morvane::bench
