// Registration rules and adapter look-ups of the type registry.
#include "stowbox/registry/type_registry_impl.h"

#include <gtest/gtest.h>

#include <string>

#include "stowbox/adapters/big_int.h"
#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/adapters/date_time.h"
#include "stowbox/binary/binary_reader.h"
#include "stowbox/stowbox_error.h"
#include "stowbox/testing/error_message.h"

namespace stowbox {
namespace {

// Drives the registry with a small class tree (Shape, Square, RedSquare, plus Unrelated outside
// it) and adapters that carry nothing but a type id. Each test fills a fresh registry, then looks
// adapters up by stored id or by value and compares the id found, which is the app's id + 32. Both
// passes of the look-up by value, exact class and base class, are covered, as is the forgetting of
// earlier results on a new registration.
struct Shape : Record {};
struct Square : Shape {};
struct RedSquare final : Square {};
struct Unrelated final : Record {};
// Has no adapter of its own, so it can only be matched through its base class DateTime.
struct LocalDay final : DateTime {
    LocalDay() : DateTime(0, false) {}
};

// An adapter whose payload is never used here: the tests only look adapters up.
template <class T>
class NamedAdapter final : public TypeAdapter<T> {
public:
    explicit NamedAdapter(int typeId) : m_typeId(typeId) {}
    int typeId() const override { return m_typeId; }
    std::shared_ptr<T> read(BinaryReader&) const override { return nullptr; }
    void write(BinaryWriter&, const T&) const override {}

private:
    int m_typeId;
};

template <class T>
std::shared_ptr<TypeAdapter<T>> adapter(int typeId) {
    return std::make_shared<NamedAdapter<T>>(typeId);
}

using testing::messageOf;

TEST(TypeRegistryImpl, AppTypeIdsOutside0To223AreNotAllowed) {
    TypeRegistryImpl registry;
    // The nearest ids on either side of the allowed range.
    for (int typeId : {224, -1}) {
        SCOPED_TRACE(typeId);
        const std::string expected = "TypeId " + std::to_string(typeId) + " not allowed.";
        EXPECT_EQ(messageOf([&] { registry.registerAdapter<Shape>(adapter<Shape>(typeId)); }), expected);
        EXPECT_EQ(messageOf([&] { registry.isAdapterRegistered(typeId); }), expected);
    }
    registry.registerAdapter<Shape>(adapter<Shape>(0));
    registry.registerAdapter<Square>(adapter<Square>(223));
    // The ends of the range land on 0 + 32 = 32 and 223 + 32 = 255, the largest value a byte
    // holds.
    EXPECT_EQ(registry.findAdapterForTypeId(32)->typeId, 32);
    EXPECT_EQ(registry.findAdapterForTypeId(255)->typeId, 255);
}

TEST(TypeRegistryImpl, AnAppTypeIdIsStoredPlus32AndRegisteredOnlyOnce) {
    TypeRegistryImpl registry;
    EXPECT_FALSE(registry.isAdapterRegistered(5));
    auto first = adapter<Shape>(5);
    registry.registerAdapter<Shape>(first);
    EXPECT_TRUE(registry.isAdapterRegistered(5));
    // 37 is the stored form of 5, but this method takes app ids: it searches for 37 + 32 = 69 and
    // finds nothing.
    EXPECT_FALSE(registry.isAdapterRegistered(37));
    // The look-up by stored id does no shifting, so the app's 5 is unknown to it.
    EXPECT_EQ(registry.findAdapterForTypeId(5), nullptr);
    ASSERT_NE(registry.findAdapterForTypeId(37), nullptr);

    EXPECT_EQ(messageOf([&] { registry.registerAdapter<Square>(adapter<Square>(5)); }),
              "There is already a TypeAdapter for typeId 5.");
    EXPECT_EQ(registry.findAdapterForTypeId(37)->adapter, first);
    // The refused Square adapter left no trace, so a Square falls back to Shape's. Both look-ups
    // return the same pointer because both maps point at one list element.
    EXPECT_EQ(registry.findAdapterForValue(Square()), registry.findAdapterForTypeId(37));
}

TEST(TypeRegistryImpl, AnExactClassWinsOverAnEarlierBaseClassWhichWinsOverALaterOne) {
    TypeRegistryImpl registry;
    registry.registerAdapter<Shape>(adapter<Shape>(1));
    registry.registerAdapter<Square>(adapter<Square>(2));
    // Shape (1 + 32 = 33) also fits and comes first, yet the exact match 2 + 32 = 34 is taken.
    EXPECT_EQ(registry.findAdapterForValue(Square())->typeId, 34);
    // Both Shape and Square are bases of RedSquare: the first registered is taken.
    EXPECT_EQ(registry.findAdapterForValue(RedSquare())->typeId, 33);
    EXPECT_EQ(registry.findAdapterForValue(Unrelated()), nullptr);
}

TEST(TypeRegistryImpl, ALaterRegistrationIsSeenByLookUpsMadeBeforeIt) {
    TypeRegistryImpl registry;
    registry.registerAdapter<Shape>(adapter<Shape>(1));
    // These two look-ups make the registry remember a base-class match and a null; the
    // registrations below must drop both.
    EXPECT_EQ(registry.findAdapterForValue(RedSquare())->typeId, 33);
    EXPECT_EQ(registry.findAdapterForValue(Unrelated()), nullptr);
    registry.registerAdapter<RedSquare>(adapter<RedSquare>(3));
    registry.registerAdapter<Unrelated>(adapter<Unrelated>(4));
    // 3 + 32 = 35 is the exact match that replaces the remembered 33, and 4 + 32 = 36 replaces the
    // remembered null.
    EXPECT_EQ(registry.findAdapterForValue(RedSquare())->typeId, 35);
    EXPECT_EQ(registry.findAdapterForValue(Unrelated())->typeId, 36);
}

TEST(TypeRegistryImpl, BuiltInAdaptersKeepTheirOwnIdsAndDateTimesGoTo18) {
    TypeRegistryImpl registry;
    registerBuiltInAdapters(registry);
    EXPECT_EQ(registry.findAdapterForValue(DateTime(0, true))->typeId, 18);
    EXPECT_EQ(registry.findAdapterForValue(DateTimeWithoutTZ(0))->typeId, 16);
    // No built-in adapter is for exactly this class, so the base-class pass decides.
    EXPECT_EQ(registry.findAdapterForValue(LocalDay())->typeId, 18);
    EXPECT_EQ(registry.findAdapterForValue(BigInt("12"))->typeId, 17);
    EXPECT_EQ(registry.findAdapterForValue(Unrelated()), nullptr);
    for (int stored : {16, 17, 18}) EXPECT_EQ(registry.findAdapterForTypeId(stored)->typeId, stored);
    // App id 0 is stored as 32, clear of the built-in ids.
    EXPECT_FALSE(registry.isAdapterRegistered(0));
}

TEST(TypeRegistryImpl, AnAdapterForEveryRecordIsWarnedAboutAndThenTakesEveryRecord) {
    const std::string warning =
        "Registering type adapters for dynamic type is must be avoided, otherwise all the write requests to "
        "Stowbox will be handled by given adapter. Please explicitly provide adapter type on registerAdapter "
        "method to avoid this kind of issues. For example if you want to register MyTypeAdapter for MyType "
        "class you can call like this: registerAdapter<MyType>(MyTypeAdapter())";
    TypeRegistryImpl registry;
    ::testing::internal::CaptureStderr();
    // An adapter for one class prints nothing. It is captured apart from the next registration so
    // that the warning can be tied to Record alone.
    registry.registerAdapter<Shape>(adapter<Shape>(1));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

    ::testing::internal::CaptureStderr();
    registry.registerAdapter<Record>(adapter<Record>(2));
    // Searched for rather than compared whole, since the output also ends in a line break.
    EXPECT_NE(::testing::internal::GetCapturedStderr().find(warning), std::string::npos);
    // Record is the only registered base of Unrelated, giving 2 + 32 = 34. Square fits both
    // adapters through a base class, and Shape's was registered first, giving 33.
    EXPECT_EQ(registry.findAdapterForValue(Unrelated())->typeId, 34);
    EXPECT_EQ(registry.findAdapterForValue(Square())->typeId, 33);
}

}  // namespace
}  // namespace stowbox
