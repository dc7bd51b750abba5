// Waiting for what a modal layer over a screen answers, as a coroutine.
#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

#include "core/utils/one_shot.h"

namespace morvane {

// The value the layer sends with `signal`; none when the layer is destroyed first (its window
// went away), so the waiting coroutine never hangs.
template <class T, class Layer>
QCoro::Task<std::optional<T>> answerOf(Layer* layer, void (Layer::*signal)(T)) {
    auto shot = std::make_shared<OneShot<std::optional<T>>>();
    QObject::connect(layer, signal, [shot](T value) { shot->settle(std::move(value)); });
    QObject::connect(layer, &QObject::destroyed, [shot] { shot->settle(std::nullopt); });
    co_return co_await OneShot<std::optional<T>>::wait(shot);
}

}  // namespace morvane
