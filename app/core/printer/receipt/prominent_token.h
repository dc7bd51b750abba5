// The token number as receipts, kitchen tickets and token slips show it: large and centred.
#pragma once

#include <QString>

namespace morvane {

class EscPosBuilder;

// Nothing for a blank token. Leaves the builder centred, not bold, at the normal size.
void writeProminentToken(EscPosBuilder& builder, const QString& token);

}  // namespace morvane
