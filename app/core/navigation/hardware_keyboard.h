// The application's list of hardware-keyboard handlers: screens driven by function keys add
// theirs when they open and remove it when they close. A key press goes to the handlers, the
// latest first; the first that handles it ends it, and the focused field never sees that key.
#pragma once

#include <QObject>

#include <cstdint>
#include <functional>
#include <vector>

#include "core/billing/logical_key.h"

namespace morvane {

class HardwareKeyboard final : public QObject {
public:
    // True when the handler acted on the key.
    using Handler = std::function<bool(LogicalKey key)>;
    using HandlerId = std::uint64_t;

    // The one list of the application; made on first use, on the UI thread.
    static HardwareKeyboard& instance();

    HandlerId addHandler(Handler handler);
    void removeHandler(HandlerId id);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    HardwareKeyboard();

    struct Entry {
        HandlerId id;
        Handler handler;
    };
    std::vector<Entry> m_handlers;
    HandlerId m_lastId = 0;
};

}  // namespace morvane
