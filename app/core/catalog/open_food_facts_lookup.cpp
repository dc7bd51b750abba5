/*
 * Turns each change of the barcode field into at most one delayed action. onBarcode cancels the
 * waiting timer, moves the generation on and picks a branch: clear the busy state, wait and look
 * up, or wait and report a miss. Timer callbacks and the coroutine run carry the generation they
 * started with and compare it with the shared State before they act. A mismatch means that a newer
 * change or dispose has overtaken them.
 */
#include "core/catalog/open_food_facts_lookup.h"

#include <QDebug>

#include <exception>

#include "core/catalog/open_food_facts_settings.h"
#include "core/utils/timer_source.h"

namespace morvane {

namespace {

bool shortDigits(const QString& text) {
    // Seven digits or fewer count as short, while "12345678" with eight does not. An empty text
    // would pass too, but onBarcode returns before asking.
    return text.size() < 8 &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}  // namespace

struct OpenFoodFactsLookup::State {
    int generation = 0;  // every change and the disposal move it on; a stale look-up sees it moved
    std::unique_ptr<TimerSource::Pending> timer;
};

OpenFoodFactsLookup::OpenFoodFactsLookup(OpenFoodFactsApi api, const OpenFoodFactsSettings& settings,
                                         TimerSource& timers)
    : m_api(std::move(api)), m_settings(settings), m_timers(timers), m_state(std::make_shared<State>()) {}

OpenFoodFactsLookup::~OpenFoodFactsLookup() {
    dispose();
}

void OpenFoodFactsLookup::dispose() {
    m_state->timer.reset();
    ++m_state->generation;
}

void OpenFoodFactsLookup::onBarcode(const QString& text, Callbacks callbacks) {
    m_state->timer.reset();
    // Cancelling the timer stops only a look-up still waiting; this step makes one already on the
    // network stale.
    const int generation = ++m_state->generation;
    const QString code = text.trimmed();
    if (!m_settings.enabled() || code.isEmpty()) {
        callbacks.busy(false);
        return;
    }
    if (OpenFoodFactsApi::isRetailBarcode(code)) {
        lookUpLater(code, std::move(callbacks));
        return;
    }
    // An overtaken run returns without clearing the busy state, so it has to be cleared here.
    callbacks.busy(false);
    if (shortDigits(code)) return;
    m_state->timer = m_timers.startOneShot(
        kQuietMs, [held = std::weak_ptr<State>(m_state), generation, onMiss = std::move(callbacks.onMiss)] {
            const std::shared_ptr<State> state = held.lock();
            if (state && state->generation == generation) onMiss(OpenFoodFactsMiss::unsupported);
        });
}

void OpenFoodFactsLookup::lookUpLater(const QString& code, Callbacks callbacks) {
    const int generation = m_state->generation;
    // The callback holds State weakly, so a waiting timer does not keep it alive once the look-up
    // object is gone.
    m_state->timer = m_timers.startOneShot(kQuietMs, [held = std::weak_ptr<State>(m_state), generation, code,
                                                      callbacks = std::move(callbacks), api = m_api] {
        const std::shared_ptr<State> state = held.lock();
        // The form is asked when the wait ends, not when the barcode changed, so whatever happened
        // during the 400 ms counts.
        if (!state || state->generation != generation || !callbacks.wanted()) return;
        run(state, generation, code, callbacks, api);
    });
}

// Static and with parameters taken by value: the coroutine owns all it needs after a suspension,
// even when the look-up object has been destroyed.
QCoro::Task<> OpenFoodFactsLookup::run(std::shared_ptr<State> state, int generation, QString code,
                                       Callbacks callbacks, OpenFoodFactsApi api) {
    callbacks.busy(true);
    QCoro::Task<OpenFoodFactsLookupResult> looking = api.lookup(std::move(code));
    const OpenFoodFactsLookupResult result = co_await std::move(looking);
    // A newer change owns the busy state now.
    if (state->generation != generation) co_return;
    if (const OpenFoodFactsMiss* miss = std::get_if<OpenFoodFactsMiss>(&result)) {
        callbacks.onMiss(*miss);
        callbacks.busy(false);
        co_return;
    }
    try {
        QCoro::Task<> filling = callbacks.onHit(std::get<OpenFoodFactsHit>(result));
        co_await std::move(filling);
    } catch (const std::exception& error) {
        // Nobody awaits a look-up the timer started: the form's hit handler reports its own errors.
        callbacks.busy(false);
        qWarning().noquote() << QStringLiteral("The barcode look-up could not fill the form: %1")
                                    .arg(QString::fromUtf8(error.what()));
        co_return;
    }
    callbacks.busy(false);
}

}  // namespace morvane
