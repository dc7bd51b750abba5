// The process-wide look-up of repositories, use cases and state holders by type. Nothing is built
// while it is filled: a lazy singleton is built at its first look-up and kept, a factory builds a
// new object at every look-up for whoever asked.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

namespace morvane {

class ServiceLocator final {
public:
    ServiceLocator() = default;
    ServiceLocator(const ServiceLocator&) = delete;
    ServiceLocator& operator=(const ServiceLocator&) = delete;

    // `Implementation` is built as the one object of the registered type `T`.
    template <class T, class Implementation = T>
    void registerLazySingleton(std::type_identity_t<std::function<std::unique_ptr<Implementation>()>> make) {
        m_singletons[typeid(T)] = Singleton{[make = std::move(make)]() -> std::shared_ptr<void> {
            return std::shared_ptr<T>(make());
        }, nullptr};
    }

    template <class T>
    void registerFactory(std::type_identity_t<std::function<std::unique_ptr<T>()>> make) {
        m_factories[typeid(T)] = std::move(make);
    }

    // The one object of a lazy singleton, built now if it is the first look-up.
    template <class T>
    T& get() {
        Singleton& entry = lookUp(m_singletons, typeid(T));
        if (!entry.object) entry.object = entry.make();
        return *static_cast<T*>(entry.object.get());
    }

    // A new object of a factory, owned by the caller.
    template <class T>
    std::unique_ptr<T> create() {
        const std::any& make = lookUp(m_factories, typeid(T));
        return std::any_cast<const std::function<std::unique_ptr<T>()>&>(make)();
    }

    template <class T>
    bool isBuilt() const {
        const auto found = m_singletons.find(typeid(T));
        return found != m_singletons.end() && found->second.object != nullptr;
    }

private:
    struct Singleton {
        std::function<std::shared_ptr<void>()> make;
        std::shared_ptr<void> object;
    };

    template <class Map>
    static auto& lookUp(Map& map, std::type_index type) {
        const auto found = map.find(type);
        if (found == map.end()) throw std::logic_error(std::string("Nothing is registered as ") + type.name());
        return found->second;
    }

    std::unordered_map<std::type_index, Singleton> m_singletons;
    std::unordered_map<std::type_index, std::any> m_factories;
};

struct AppServices;

// The one locator of the process.
ServiceLocator& sl();

// Registers the repositories, use cases and state holders of the app, once, after the database
// and the session are loaded; `services` outlives the locator's objects.
void initServiceLocator(ServiceLocator& locator, AppServices& services);

}  // namespace morvane
