// The answer of a demo back-office call that is refused, in the server's form.
#pragma once

#include "tests/support/fake_back_office.h"

namespace morvane::demo {

inline test::ScriptedReply refusal(int status, const char* error, const char* code) {
    return test::ScriptedReply::json(status, {{"ok", false}, {"error", error}, {"code", code}});
}

}  // namespace morvane::demo
