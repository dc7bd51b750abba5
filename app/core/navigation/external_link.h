// Opening a link outside the program (a WhatsApp chat, a web page) in the desktop's own handler,
// behind one function that screens take injected, so their tests open nothing.
#pragma once

class QUrl;

namespace morvane {

// Whether the desktop took the link.
bool openExternalLink(const QUrl& link);

}  // namespace morvane
