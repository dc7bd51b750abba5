/*
 * Makes broken inputs from good ones: next() copies a random seed and runs damage() on it several
 * times, each pass working on what the last one left. damage() picks one of ten kinds with equal
 * chance and leaves deep nesting and huge numbers to helpers of their own. All choices draw on one
 * generator through below(), so an input can be had again only by making the same calls in the
 * same order from the same seed.
 */
#include "tests/support/input_mutator.h"

#include <utility>

namespace morvane::test {

namespace {

const std::vector<QByteArray>& commonTokens() {
    // Besides plain JSON pieces these hold a lone surrogate escape, bytes that are not complete
    // UTF-8 by themselves and a byte order mark. The zero byte needs its length given, or the
    // array would end before it.
    static const std::vector<QByteArray> tokens = {
        "[",       "]",       "{",           "}",    "\"",    ",",  ":", "\\",
        "\\u0000", "\\ud800", "null",        "true", "false", "-",  ".", "e",
        "\"\"",    "{}",      "[]",          "\r\n", "\n",    "\t", " ", QByteArray("\0", 1),
        "\xff",    "\xc3",    "\xef\xbb\xbf"};
    return tokens;
}

// Past every integer and double the readers keep, or at their very edge.
const std::vector<QByteArray>& hugeNumbers() {
    // For example, 18446744073709551616 is one past the unsigned 64-bit range, 2147483648 one past
    // the signed 32-bit range, and 1e-400 is too small for a double and falls to zero.
    static const std::vector<QByteArray> numbers = {"1e999",
                                                    "-1e999",
                                                    "1e308",
                                                    "1.7976931348623157e308",
                                                    "4.9e-324",
                                                    "1e-400",
                                                    "18446744073709551616",
                                                    "-9223372036854775809",
                                                    "9223372036854775807",
                                                    "2147483648",
                                                    "3e9",
                                                    "-0",
                                                    "99999999999999999999999999999"};
    return numbers;
}

}  // namespace

InputMutator::InputMutator(std::uint64_t seed, std::vector<QByteArray> seeds, std::vector<QByteArray> tokens)
    : m_random(seed), m_seeds(std::move(seeds)), m_tokens(std::move(tokens)) {
    // The common tokens are always added, so the list is never empty when damage() picks from it.
    m_tokens.insert(m_tokens.end(), commonTokens().begin(), commonTokens().end());
}

std::size_t InputMutator::below(std::size_t bound) {
    // Without this, bound - 1 would wrap round to the largest size.
    if (bound == 0) return 0;
    return std::uniform_int_distribution<std::size_t>(0, bound - 1)(m_random);
}

QByteArray InputMutator::next() {
    QByteArray input = m_seeds[below(m_seeds.size())];
    const std::size_t damages = 1 + below(5);
    for (std::size_t i = 0; i < damages; ++i) damage(input);
    return input;
}

void InputMutator::damage(QByteArray& input) {
    const qsizetype size = input.size();
    // Gives 0 to size inclusive, so an insertion can also land at the very end. Where a byte is
    // needed, the remainder by size turns that end position into 0.
    const auto at = [&] { return static_cast<qsizetype>(below(static_cast<std::size_t>(size) + 1)); };
    switch (below(10)) {
        case 0:  // one bit flipped
            if (size > 0) {
                const qsizetype i = at() % size;
                input[i] = static_cast<char>(input[i] ^ (1 << below(8)));
            }
            break;
        case 1:  // one byte replaced by any byte
            if (size > 0) input[at() % size] = static_cast<char>(below(256));
            break;
        case 2:
            input.insert(at(), m_tokens[below(m_tokens.size())]);
            break;
        case 3: {  // a run cut out
            const qsizetype from = at();
            // The length stops at the end of the input: with size 10 and from 7 it is 0 to 3.
            input.remove(from, static_cast<qsizetype>(below(static_cast<std::size_t>(size - from) + 1)));
            break;
        }
        case 4: {  // a run repeated elsewhere
            const qsizetype from = at();
            // Copied before the insertion changes the input; mid() shortens a run that would pass
            // the end.
            const QByteArray run = input.mid(from, static_cast<qsizetype>(below(64)));
            input.insert(at(), run);
            break;
        }
        case 5: {  // the head of this input on the tail of another
            const QByteArray& other = m_seeds[below(m_seeds.size())];
            input = input.left(at()) +
                    other.mid(static_cast<qsizetype>(below(static_cast<std::size_t>(other.size()) + 1)));
            break;
        }
        case 6:
            nestDeep(input);
            break;
        case 7:
            hugeNumber(input);
            break;
        case 8: {  // a text longer than any key the boxes hold, after a quote (an id, a name, a cell)
            // Searches from a random position onwards; with no quote from there to the end, the
            // text goes in at a newly drawn place.
            const qsizetype quote = input.indexOf('"', at());
            input.insert(quote < 0 ? at() : quote + 1, QByteArray(300, 'x'));
            break;
        }
        default:  // the input cut short, as a reply that ends early
            input.truncate(at());
            break;
    }
}

void InputMutator::nestDeep(QByteArray& input) {
    // Around the limit of the readers and far beyond it, in lists and in objects.
    static constexpr int kDepths[] = {63, 64, 65, 200, 5'000};
    const int depth = kDepths[below(std::size(kDepths))];
    const bool objects = below(2) == 1;
    QByteArray open;
    QByteArray close;
    for (int i = 0; i < depth; ++i) {
        open += objects ? "{\"a\":" : "[";
        close += objects ? "}" : "]";
    }
    // The piece from here up to to is what gets wrapped. In [1,2] with from 1, to 2 and depth 63
    // in lists, the 1 ends up 64 lists deep, counting the outer one.
    const qsizetype from = static_cast<qsizetype>(below(static_cast<std::size_t>(input.size()) + 1));
    const qsizetype to =
        from + static_cast<qsizetype>(below(static_cast<std::size_t>(input.size() - from) + 1));
    // An empty piece is replaced by 1 so that the innermost object has a value after its key.
    const QByteArray inner = to > from ? input.mid(from, to - from) : QByteArray("1");
    input = input.left(from) + open + inner + close + input.mid(to);
}

void InputMutator::hugeNumber(QByteArray& input) {
    const QByteArray& number = hugeNumbers()[below(hugeNumbers().size())];
    // In the place of a number the input has, else anywhere.
    std::vector<qsizetype> digits;
    // Collects where each run of digits starts. In 12.5,7 these are 0, 3 and 5, as the digit after
    // the point starts a run too.
    for (qsizetype i = 0; i < input.size(); ++i)
        if (input[i] >= '0' && input[i] <= '9' && (i == 0 || input[i - 1] < '0' || input[i - 1] > '9'))
            digits.push_back(i);
    if (digits.empty()) {
        input.insert(static_cast<qsizetype>(below(static_cast<std::size_t>(input.size()) + 1)), number);
        return;
    }
    // Starting at 0 in 12.5,7 replaces the whole 12.5, while starting at 3 replaces just the 5 and
    // leaves 12. before the new number. A minus sign in front stays.
    const qsizetype from = digits[below(digits.size())];
    qsizetype to = from;
    while (to < input.size() && ((input[to] >= '0' && input[to] <= '9') || input[to] == '.')) ++to;
    input.replace(from, to - from, number);
}

}  // namespace morvane::test
