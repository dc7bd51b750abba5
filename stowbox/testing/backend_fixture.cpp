// Test support: opening boxes over real files as the engine does.
#include "stowbox/testing/backend_fixture.h"

#include <stdexcept>

#include <array>

#include "stowbox/adapters/built_in_adapters.h"
#include "stowbox/binary/binary_writer_impl.h"

namespace stowbox {

BackendFixture::BackendFixture() {
    // Registration happens once per fixture, before a box can be opened, because both box kinds
    // and encode() share this registry.
    registerBuiltInAdapters(m_registry);
}

std::shared_ptr<BoxImpl> BackendFixture::openBox(std::shared_ptr<StowboxCipher> cipher) {
    auto box = std::make_shared<BoxImpl>(m_registry, "bills",
                                         m_manager.open("bills", m_folder.path(), cipher), typeid(Value));
    box->initialize();
    return box;
}

std::shared_ptr<LazyBoxImpl> BackendFixture::openLazyBox(std::shared_ptr<StowboxCipher> cipher) {
    auto box = std::make_shared<LazyBoxImpl>(m_registry, "bills",
                                             m_manager.open("bills", m_folder.path(), cipher), typeid(Value));
    box->initialize();
    return box;
}

std::shared_ptr<BoxBaseImpl> BackendFixture::openAnyBox(bool lazy, std::shared_ptr<StowboxCipher> cipher) {
    if (lazy) return openLazyBox(std::move(cipher));
    return openBox(std::move(cipher));
}

KeyPlace BackendFixture::placeOf(const BoxBaseImpl& box, const Key& key) {
    // An absent key has no place to return, so both kinds raise here instead of giving a made-up
    // offset.
    if (const auto* lazy = dynamic_cast<const LazyBoxImpl*>(&box)) return lazy->place(key).value();
    const Frame* frame = box.keystore().get(key);
    if (frame == nullptr) throw std::out_of_range("no frame of " + key.toString());
    return {frame->offset, *frame->length};
}

Value BackendFixture::valueOf(BoxBaseImpl& box, const Key& key) {
    // An absent key and a stored null give the same result here, so a test that must tell them
    // apart has to ask the box itself.
    if (auto* lazy = dynamic_cast<LazyBoxImpl*>(&box)) return lazy->get(key).value_or(Value());
    // The cast is unchecked: whatever is not lazy is taken for a BoxImpl, so a third box kind
    // would need its own branch above.
    const Value* value = static_cast<BoxImpl&>(box).get(key);
    return value ? *value : Value();
}

std::shared_ptr<StowboxCipher> BackendFixture::cipher(std::uint8_t seed) {
    std::array<std::uint8_t, StowboxAesCipher::kKeySize> key{};
    // The cast wraps at 256: seed 1 starts the key at 31, 32, and seed 9 starts it at 279 - 256 =
    // 23. Equal seeds give equal keys, so a box can be reopened with a cipher made anew.
    for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(seed * 31 + i);
    return std::make_shared<StowboxAesCipher>(key);
}

BackendFixture::Bytes BackendFixture::encode(const std::vector<Frame>& frames) {
    BinaryWriterImpl writer(m_registry);
    for (const Frame& frame : frames) writer.writeFrame(frame);
    return writer.takeBytes();
}

}  // namespace stowbox
