// Reading the program's C++ sources as text, for the checks that every text a screen shows comes
// from the language files: its literals with their escapes decoded, and the literals a screen
// hands to a widget without looking them up.
#pragma once

#include <QString>

#include <map>
#include <set>
#include <string>
#include <vector>

namespace morvane::test {

bool isIdentifierChar(char c);

// Reads an ordinary string literal whose opening quote is at `i`, decoding its escapes into
// `out`; leaves `i` after the closing quote.
void readLiteral(const std::string& s, std::size_t& i, std::string& out);

// Steps over the character literal whose opening quote is at `i`.
void skipCharLiteral(const std::string& s, std::size_t& i);

void skipBlanks(const std::string& s, std::size_t& i);

struct ShownLiteral {
    QString text;
    int line;
    QString sink;  // the setter, widget or message that shows it
};

// What one of the program's own functions, constructors or lambdas does with its text
// parameters, by their place among its arguments (0 the first): hands them to a widget's text as
// they are, or looks them up with `t`.
struct TextParameters {
    std::set<int> shown;
    std::set<int> lookedUp;
};
using TextWrappers = std::map<std::string, TextParameters, std::less<>>;

// Adds the functions and constructors `source` defines that hand a text parameter on, straight or
// through a wrapper already in `wrappers`, under their name; whether it widened `wrappers`.
bool addTextWrappers(const std::string& source, TextWrappers& wrappers);
// The wrappers of all of `sources`, wrappers of wrappers included.
TextWrappers textWrappersOf(const std::vector<std::string>& sources);

// The literals holding a word that a screen shows as they stand: given straight to a widget's
// text setters (setText, setPlaceholderText, setToolTip, setAccessibleName and the like), to the
// constructor of a widget that shows its first words (QLabel, QPushButton, the program's buttons,
// captions and bars), to a message box or toast, or to a wrapper (of `wrappers`, or a lambda of
// the source kept in a variable) in a place it shows as it stands; and the rows of a table of
// literals that a range-for hands to one of those. A literal may be wrapped in QStringLiteral or
// joined to other text, but a literal inside `t(...)`, inside another call or in a lambda's body
// is not taken as shown. Comments and the words kept in every language (brands, taxes and codes
// known by their letters, key names, placeholders, markup, links, routes) do not count.
std::vector<ShownLiteral> literalsShownWithoutLookup(const std::string& source, const TextWrappers& wrappers = {});

// The literals a screen looks up at run time without naming them to `t` itself: given to a
// wrapper in a place it looks up, or rows of a table that a range-for hands to `t`.
std::vector<ShownLiteral> literalsLookedUpIndirectly(const std::string& source, const TextWrappers& wrappers);

// The sale's refusals left in English: a literal that reads as a sentence (a capital, then three
// words or more) or is joined to other text with `+`, given to a refusal (`fail`, `failSave`,
// `stop`, `StockRefusal`, `StoreRefusal`, `CacheFailure`, a designated `.error`) or returned; and
// a constant of such a sentence (`const QString kName = QStringLiteral("...")`) that reaches one
// of those. A literal inside `t(...)` is looked up; a constant only stored (a note kept on a
// record) reaches none of them and stays as written.
std::vector<ShownLiteral> refusalsWithoutLookup(const std::string& source);

}  // namespace morvane::test
