// The one-byte value types of the box file, shared by the writer, the reader and the registry.
#pragma once

#include <cstdint>

namespace stowbox {

struct TypeByte {
    static constexpr std::uint8_t kNull = 0;
    static constexpr std::uint8_t kInt = 1;
    static constexpr std::uint8_t kDouble = 2;
    static constexpr std::uint8_t kBool = 3;
    static constexpr std::uint8_t kString = 4;
    static constexpr std::uint8_t kByteList = 5;
    static constexpr std::uint8_t kIntList = 6;
    static constexpr std::uint8_t kDoubleList = 7;
    static constexpr std::uint8_t kBoolList = 8;
    static constexpr std::uint8_t kStringList = 9;
    static constexpr std::uint8_t kList = 10;
    static constexpr std::uint8_t kMap = 11;
    static constexpr std::uint8_t kStowboxList = 12;

    // The engine's own adapters.
    static constexpr std::uint8_t kDateTimeWithoutTZ = 16;
    static constexpr std::uint8_t kBigInt = 17;
    static constexpr std::uint8_t kDateTimeWithTZ = 18;

    // An app adapter of type id N is stored as N + kFirstAppType.
    static constexpr int kFirstAppType = 32;
};

}  // namespace stowbox
