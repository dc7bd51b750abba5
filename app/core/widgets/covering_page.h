// A full page laid over another part of the program, as a phone app pushes a page: over the whole
// window, or over one page. It paints every pixel it covers in the page background, so nothing of
// what lies below shows through the gaps its own widgets leave, and it follows its host's size.
#pragma once

class QWidget;

namespace morvane {

// Makes `page` a child of `host`, opaque, over the whole of it, raised and shown; it keeps
// covering `host` as `host` is resized. The caller takes it away.
void showCovering(QWidget* page, QWidget* host);

}  // namespace morvane
