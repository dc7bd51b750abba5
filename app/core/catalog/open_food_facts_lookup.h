// The barcode look-up of one product form: it waits until the user stops typing, runs the
// look-up in the background, and drops answers to a barcode that has changed since.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

#include "core/catalog/open_food_facts_api.h"

namespace morvane {

class OpenFoodFactsSettings;
class TimerSource;

class OpenFoodFactsLookup final {
public:
    static constexpr int kQuietMs = 400;  // after the last change of the field

    struct Callbacks {
        std::function<bool()> wanted;                                 // the form still wants a look-up
        std::function<void(bool)> busy;                               // the network look-up runs
        std::function<QCoro::Task<>(const OpenFoodFactsHit&)> onHit;  // waited for
        std::function<void(OpenFoodFactsMiss)> onMiss;
    };

    // `settings` and `timers` outlive the look-up object; a look-up already running when the
    // object goes finishes on its own and calls nothing.
    OpenFoodFactsLookup(OpenFoodFactsApi api, const OpenFoodFactsSettings& settings, TimerSource& timers);
    ~OpenFoodFactsLookup();
    OpenFoodFactsLookup(const OpenFoodFactsLookup&) = delete;
    OpenFoodFactsLookup& operator=(const OpenFoodFactsLookup&) = delete;

    // The barcode field changed. With the look-up switched off or an empty text only the busy
    // state is cleared. A retail barcode is looked up 400 ms after the last change (when the form
    // still wants it then); other text gets the miss "unsupported" after the same wait, except a
    // short run of digits, which the user is still typing.
    void onBarcode(const QString& text, Callbacks callbacks);
    // Stops the wait and makes any running look-up drop its answer; the form calls it as it closes.
    void dispose();

private:
    struct State;

    void lookUpLater(const QString& code, Callbacks callbacks);
    static QCoro::Task<> run(std::shared_ptr<State> state, int generation, QString code, Callbacks callbacks,
                             OpenFoodFactsApi api);

    OpenFoodFactsApi m_api;
    const OpenFoodFactsSettings& m_settings;
    TimerSource& m_timers;
    std::shared_ptr<State> m_state;
};

}  // namespace morvane
