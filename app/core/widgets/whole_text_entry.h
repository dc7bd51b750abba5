// Fields that come filled with a figure the user mostly types anew (the amount due, a cost, a
// quantity of 1): the click that enters one selects its whole text, so what is typed replaces the
// figure instead of joining it ("20.00" and a typed 5 read "20.005"). Once in the field, a click
// places the caret as usual, to mend one digit.
#pragma once

class QLineEdit;

namespace morvane {

void selectWholeTextOnEntry(QLineEdit* field);

}  // namespace morvane
