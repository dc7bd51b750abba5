// A probe of the toolkit whose failure its caller says in its own words: while one of these
// stands, the toolkit's messages that begin with one of the given words are dropped, and every
// other message goes on as before.
#pragma once

#include <QStringList>

namespace morvane {

// One at a time, on the thread that probes; a message of another thread meanwhile is filtered
// the same way.
class ToolkitMessagesDropped final {
public:
    explicit ToolkitMessagesDropped(QStringList beginnings);
    ~ToolkitMessagesDropped();
    ToolkitMessagesDropped(const ToolkitMessagesDropped&) = delete;
    ToolkitMessagesDropped& operator=(const ToolkitMessagesDropped&) = delete;
};

}  // namespace morvane
