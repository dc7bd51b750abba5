// Demangles run-time type names for the engine's messages.
#include "stowbox/registry/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <regex>

namespace stowbox {

// Falls back to the mangled name when demangling fails, then strips each `identifier::` prefix, so
// `stowbox::Box<app::Bill>` becomes `Box<Bill>`.
std::string typeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'ed buffer, hence free as the deleter.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    static const std::regex kNamespaces("[A-Za-z_][A-Za-z0-9_]*::");
    return std::regex_replace(name, kNamespaces, "");
}

}  // namespace stowbox
