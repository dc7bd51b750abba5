// "dd MMM yyyy" with English month names, as the party and purchase screens show a day.
#pragma once

#include <QDate>
#include <QString>

namespace morvane {

QString shortDateText(const QDate& date);

}  // namespace morvane
