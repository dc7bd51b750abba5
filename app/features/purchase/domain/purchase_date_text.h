// "dd MMM yyyy" in English month names, as every date of the buying screens shows.
#pragma once

#include <QDate>
#include <QString>

namespace morvane {

QString purchaseDateText(const QDate& date);

}  // namespace morvane
