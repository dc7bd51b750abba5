// Test support: the message of the engine error an operation raises.
#pragma once

#include <functional>
#include <string>

#include "stowbox/stowbox_error.h"

namespace stowbox::testing {

// The StowboxError's message, or "no error" when the operation raises none.
inline std::string messageOf(const std::function<void()>& operation) {
    try {
        operation();
    } catch (const StowboxError& error) {
        return error.what();
    }
    return "no error";
}

}  // namespace stowbox::testing
