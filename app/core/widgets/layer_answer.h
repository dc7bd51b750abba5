// Waiting, as a coroutine, for what a layer that closes itself answers: a sheet, a dialog, a
// page over the window. Every such wait goes through here.
#pragma once

#include <QObject>

#include <qcoro/qcorotask.h>

#include <concepts>
#include <memory>
#include <optional>
#include <type_traits>

#include "core/utils/next_turn.h"
#include "core/utils/one_shot.h"

namespace morvane {

namespace detail {

// `connectAnswer(layer, shot)` makes the layer's answer settle the shot.
template <class Value, class Layer, class ConnectAnswer>
QCoro::Task<std::optional<Value>> awaitLayerAnswer(Layer* layer, ConnectAnswer connectAnswer) {
    if (!layer) co_return std::nullopt;
    const auto shot = std::make_shared<OneShot<std::optional<Value>>>();
    connectAnswer(layer, shot);
    QObject::connect(layer, &QObject::destroyed, [shot] { shot->settle(std::nullopt); });
    std::optional<Value> answer = co_await OneShot<std::optional<Value>>::wait(shot);
    // A layer goes without an answer when its window or screen goes: the waiter goes on once
    // that has gone too, never from inside its destructor, where a guard of the screen being
    // taken apart still reads as alive.
    if (!answer) co_await NextTurn{};
    co_return answer;
}

}  // namespace detail

// The value `layer` sends with `answer`, taken the moment it is sent, so the waiter goes on
// inside the answer, while the layer, closed, still exists. None when the layer is destroyed
// before it answers. Never wait with a queued connection on the layer itself (as QCoro's
// signal awaiter does): a layer that closes itself is deleted on the event loop's next turn,
// and a queued answer tied to it goes with it, so its waiter would wait for ever.
template <class Sender, class Layer, class Arg>
    requires std::derived_from<Sender, Layer>
QCoro::Task<std::optional<std::remove_cvref_t<Arg>>> answerOf(Sender* layer, void (Layer::*answer)(Arg)) {
    using Value = std::remove_cvref_t<Arg>;
    return detail::awaitLayerAnswer<Value>(layer, [answer](Sender* from, std::shared_ptr<OneShot<std::optional<Value>>> shot) {
        QObject::connect(from, answer, [shot](Arg value) { shot->settle(Value(value)); });
    });
}

// The same for an answer that carries nothing: true once `layer` sent it, false when it was
// destroyed first.
template <class Sender, class Layer>
    requires std::derived_from<Sender, Layer>
QCoro::Task<bool> answerOf(Sender* layer, void (Layer::*answer)()) {
    const std::optional<bool> answered =
        co_await detail::awaitLayerAnswer<bool>(layer, [answer](Sender* from, std::shared_ptr<OneShot<std::optional<bool>>> shot) {
            QObject::connect(from, answer, [shot] { shot->settle(true); });
        });
    co_return answered.has_value();
}

}  // namespace morvane
