// Widgets need one QApplication per process; every widget test asks for it through here.
#pragma once

namespace morvane::test {

// Makes the application on the first call; later calls find it.
void needApplication();

}  // namespace morvane::test
