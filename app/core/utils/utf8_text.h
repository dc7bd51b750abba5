// UTF-8 of app texts for the store, whose keys and texts are UTF-8: most of them (ids, names of
// fields and kinds) are plain ASCII, which needs no conversion buffer of its own.
#pragma once

#include <QStringView>

#include <string>

namespace morvane {

// The same bytes as QString::toStdString: plain ASCII is narrowed in place, anything else goes
// through Qt's encoder (which also decides what a lone surrogate becomes).
std::string utf8Of(QStringView text);

}  // namespace morvane
