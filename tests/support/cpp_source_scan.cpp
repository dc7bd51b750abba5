#include "tests/support/cpp_source_scan.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <tuple>
#include <string_view>

#include "tests/support/words_kept_in_every_language.h"

namespace morvane::test {

namespace {

void appendUtf8(std::string& out, std::uint32_t codePoint) {
    const QByteArray bytes = QString::fromUcs4(reinterpret_cast<const char32_t*>(&codePoint), 1).toUtf8();
    out.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// Member functions whose text argument a person reads or a screen reader speaks.
const std::set<std::string, std::less<>> kTextSetters = {
    "setText",       "setPlaceholderText", "setToolTip", "setAccessibleName", "setAccessibleDescription",
    "setWindowTitle", "setStatusTip",      "setWhatsThis", "setLabel",        "setTitle",
    "setSubtitle",   "setError",           "addTab",     "addItem",           "addAction",
    "setSuffix",     "setPrefix",          "setSpecialValueText"};
// Widgets and the program's own helpers that show the words they are made with.
const std::set<std::string, std::less<>> kTextWidgets = {
    "QLabel",        "QPushButton", "QCheckBox",     "QRadioButton",     "QGroupBox",  "QAction",
    "PrimaryButton", "InputLabel",  "StepScaffold",  "ChoicePageBar",    "FormField",  "SwitchRow",
    "plainLabel",    "textLabel",   "waCentredText", "ListFilterHeader", "SettingsRow"};
// Class::function pairs that show a message.
const std::set<std::string, std::less<>> kMessages = {
    "QMessageBox::information", "QMessageBox::warning", "QMessageBox::critical", "QMessageBox::question",
    "QMessageBox::about",       "AppToast::info",       "AppToast::success",     "AppToast::error",
    "AppToast::warning"};
// Calls that only make a text of a literal; what they hold is shown as if given straight.
const std::set<std::string, std::less<>> kTextWrappers = {"QStringLiteral", "QString", "QLatin1String",
                                                         "fromUtf8", "fromLatin1", "QStringView"};

// Beside the program's words kept in every language: the names of export formats, the receipt
// printers' language, keys of the keyboard and barcodes' names.
const QStringList kAlsoKeptInSources = {QStringLiteral("XLSX"),  QStringLiteral("JSON"), QStringLiteral("ESC/POS"),
                                        QStringLiteral("Shift"), QStringLiteral("Alt"),  QStringLiteral("Tab"),
                                        QStringLiteral("Code 128"), QStringLiteral("EAN-13"),
                                        // the language page names English in its own words
                                        QStringLiteral("English")};

// Whether the literal holds a word a person reads, once markup, placeholders, links, key names
// and the words kept in every language are left out; an identifier holds none.
bool holdsAWord(const QString& literal) {
    // An object's name, a key or a stored value ("item_group_active", "terminalBack", "cash").
    static const QRegularExpression identifier(QStringLiteral("^([a-z][A-Za-z0-9_]*|[A-Za-z0-9]*_[A-Za-z0-9_]*)$"));
    static const QRegularExpression placeholder(QStringLiteral("%\\d+|\\{[A-Za-z0-9_]+\\}"));
    if (identifier.match(QString(literal).remove(placeholder)).hasMatch()) return false;
    // A style sheet given to a helper beside its text ("color: #6B7280; font-size: 12px;").
    static const QRegularExpression style(QStringLiteral("^\\s*([a-z-]+\\s*:[^;]+;\\s*)+$"));
    if (style.match(literal).hasMatch()) return false;
    // A screen's route ("/products/item-groups").
    static const QRegularExpression route(QStringLiteral("^/[A-Za-z0-9_/:.-]*$"));
    if (route.match(literal).hasMatch()) return false;
    QString text = literal;
    static const QRegularExpression markup(QStringLiteral("<[^>]*>|&[a-z]+;|%\\d+|\\{[A-Za-z0-9_]+\\}"));
    static const QRegularExpression link(QStringLiteral("\\S+://\\S*|\\S+@\\S+|\\bwww\\.\\S+"));
    static const QRegularExpression keyName(QStringLiteral("\\bF\\d{1,2}\\b"));
    text.remove(markup).remove(link).remove(keyName);
    static const std::vector<QRegularExpression> keptWords = [] {
        std::vector<QRegularExpression> whole;
        for (const QStringList* words : {&wordsKeptInEveryLanguage(), &kAlsoKeptInSources})
            for (const QString& kept : *words)
                whole.emplace_back(QStringLiteral("\\b%1\\b").arg(QRegularExpression::escape(kept)));
        return whole;
    }();
    for (const QRegularExpression& kept : keptWords) text.remove(kept);
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    return word.match(text).hasMatch();
}

// Steps over a comment, a literal or a character literal at `i`, if one starts there.
bool skipNonCode(const std::string& s, std::size_t& i) {
    if (s.compare(i, 2, "//") == 0) {
        i = std::min(s.find('\n', i), s.size());
        return true;
    }
    if (s.compare(i, 2, "/*") == 0) {
        const std::size_t end = s.find("*/", i + 2);
        i = end == std::string::npos ? s.size() : end + 2;
        return true;
    }
    if (s[i] == '"') {
        std::string ignored;
        readLiteral(s, i, ignored);
        return true;
    }
    if (s[i] == '\'' && (i == 0 || !std::isxdigit(static_cast<unsigned char>(s[i - 1])))) {
        skipCharLiteral(s, i);
        return true;
    }
    return false;
}

// Steps from the opening bracket at `i` past its closing one.
void skipBalanced(const std::string& s, std::size_t& i) {
    const char open = s[i], close = open == '(' ? ')' : open == '{' ? '}' : ']';
    int depth = 0;
    while (i < s.size()) {
        if (skipNonCode(s, i)) continue;
        if (s[i] == open) ++depth;
        if (s[i] == close && --depth == 0) {
            ++i;
            return;
        }
        ++i;
    }
}

// Steps to the comma or closing bracket that ends the argument or element at `i`.
void skipElement(const std::string& s, std::size_t& i, std::size_t to) {
    while (i < to && s[i] != ',' && s[i] != ')' && s[i] != '}') {
        if (skipNonCode(s, i)) continue;
        if (s[i] == '(' || s[i] == '{' || s[i] == '[') {
            skipBalanced(s, i);
            continue;
        }
        ++i;
    }
}

// The top-level elements of the bracketed list opening at `open`, each as [begin, end).
std::vector<std::pair<std::size_t, std::size_t>> elementsOf(const std::string& s, std::size_t open) {
    std::vector<std::pair<std::size_t, std::size_t>> elements;
    std::size_t close = open;
    skipBalanced(s, close);
    std::size_t i = open + 1;
    while (i < close - 1) {
        skipBlanks(s, i);
        const std::size_t begin = i;
        skipElement(s, i, close - 1);
        if (i > begin) elements.emplace_back(begin, i);
        if (i < close - 1 && s[i] == ',') ++i;
        else break;
    }
    return elements;
}

std::string lastIdentifierIn(const std::string& s, std::size_t begin, std::size_t end) {
    std::size_t stop = end;
    while (stop > begin && !isIdentifierChar(s[stop - 1])) --stop;
    std::size_t first = stop;
    while (first > begin && isIdentifierChar(s[first - 1])) --first;
    return s.substr(first, stop - first);
}

// How a text reaches the screen: as written, or through the language files' lookup `t`.
enum class Use { shown, lookedUp };

struct LiteralUse {
    ShownLiteral literal;
    Use use;
    bool direct;  // a literal given straight to its setter, widget, message or to `t`
};

struct NameUse {
    std::string name;
    Use use;
    QString sink;
    std::string member;  // the field read off it ("label" of "row.label"), if any
};

struct Flow {
    std::vector<LiteralUse> literals;
    std::vector<NameUse> names;
};

// What a call does with its arguments, by their place.
struct CallUse {
    std::optional<Use> all;  // every argument
    TextParameters byPlace;
    bool firstTextOnly = false;  // a list's item is shown by its text, and what follows is its data
    bool direct = true;
};

// Follows the program's texts through a source: the literals and the names (variables,
// parameters, a table's row) each setter, widget, message, wrapper or `t` is given.
class TextFlowScan {
public:
    // `namesOnly`: only the names matter (what a definition does with its parameters), so the
    // literals are not read for words.
    TextFlowScan(const std::string& source, const TextWrappers& wrappers, bool namesOnly = false)
        : s(source), m_wrappers(wrappers), m_namesOnly(namesOnly) {}

    Flow over(std::size_t from, std::size_t to) const {
        Flow flow;
        std::string before;  // the code just before the word: "->", ".", "::" with its class, or other
        std::size_t i = from;
        while (i < to) {
            if (skipNonCode(s, i)) {
                before.clear();
                continue;
            }
            if (!isIdentifierChar(s[i]) || std::isdigit(static_cast<unsigned char>(s[i]))) {
                if (std::isdigit(static_cast<unsigned char>(s[i]))) {
                    while (i < to && (isIdentifierChar(s[i]) || s[i] == '.')) ++i;
                    before.clear();
                    continue;
                }
                if (!std::isspace(static_cast<unsigned char>(s[i]))) {
                    before.push_back(s[i]);
                    if (before.size() > 2) before.erase(0, before.size() - 2);
                }
                ++i;
                continue;
            }
            const std::size_t start = i;
            while (i < to && isIdentifierChar(s[i])) ++i;
            const std::string word = s.substr(start, i - start);
            std::size_t j = i;
            skipBlanks(s, j);
            const bool member = before == "->" || (!before.empty() && before.back() == '.');
            const bool scoped = before == "::";
            std::string qualified = word;
            if (scoped) {
                // The class before "::", read back from the word's start.
                std::size_t k = start;
                while (k > 0 && (s[k - 1] == ':' || std::isspace(static_cast<unsigned char>(s[k - 1])))) --k;
                std::size_t classStart = k;
                while (classStart > 0 && isIdentifierChar(s[classStart - 1])) --classStart;
                qualified = s.substr(classStart, k - classStart) + "::" + word;
            }
            before = std::string(1, word.back());
            if (j >= to || s[j] != '(') continue;
            if (word == "for" && !member && !scoped) {
                if (!m_namesOnly) tableRows(j, flow);
                continue;
            }
            if (const std::optional<CallUse> call = callUse(word, qualified, member, scoped))
                arguments(j, to, *call, QString::fromStdString(scoped ? qualified : word), flow);
        }
        return flow;
    }

private:
    std::optional<CallUse> callUse(const std::string& word, const std::string& qualified, bool member,
                                   bool scoped) const {
        CallUse call;
        if (word == "t" && !member && !scoped) {
            call.byPlace.lookedUp = {0};
        } else if ((!scoped && kTextSetters.count(word)) || (!member && !scoped && kTextWidgets.count(word)) ||
                   (scoped && kMessages.count(qualified))) {
            call.all = Use::shown;
            call.firstTextOnly = word == "addItem";
        } else if (const auto wrapper = m_wrappers.find(word); wrapper != m_wrappers.end()) {
            call.byPlace = wrapper->second;
            call.direct = false;
        } else {
            return std::nullopt;
        }
        return call;
    }

    // The arguments of the call whose opening bracket is at `open`.
    void arguments(std::size_t open, std::size_t to, const CallUse& call, const QString& sink, Flow& out) const {
        std::size_t i = open + 1;
        for (int place = 0; i < to; ++place) {
            skipBlanks(s, i);
            if (i >= to || s[i] == ')') return;
            std::optional<Use> use = call.all;
            if (call.byPlace.shown.count(place)) use = Use::shown;
            if (call.byPlace.lookedUp.count(place)) use = Use::lookedUp;
            bool heldLiteral = false;
            if (use && call.all && s[i] == '{') bracedFields(i, to, *use, call.direct, sink, out, heldLiteral);
            else if (use) argument(i, to, *use, call.direct, sink, out, heldLiteral);
            else skipElement(s, i, to);
            if (call.firstTextOnly && heldLiteral) return;
            if (i >= to || s[i] != ',') return;
            ++i;
        }
    }

    // A widget's set-up given as a braced list, `{.hint = QStringLiteral("..."), ...}`: each of its
    // fields is read as an argument of the widget's own.
    void bracedFields(std::size_t& i, std::size_t to, Use use, bool direct, const QString& sink, Flow& out,
                      bool& heldLiteral) const {
        ++i;  // past the '{'
        while (i < to) {
            skipBlanks(s, i);
            if (i >= to || s[i] == '}') break;
            if (s[i] == '.') {  // a field's name and its '='
                ++i;
                while (i < to && isIdentifierChar(s[i])) ++i;
                skipBlanks(s, i);
                if (i < to && s[i] == '=') ++i;
            }
            argument(i, to, use, direct, sink, out, heldLiteral);
            if (i >= to || s[i] != ',') break;
            ++i;
        }
        if (i < to && s[i] == '}') ++i;
        skipBlanks(s, i);
    }

    // One argument from `i` to its end; literals joined to others or wrapped in a call that only
    // makes a text of them count, a literal inside another call (a lookup of its own, or a call
    // that makes other text) or in a lambda's body does not.
    void argument(std::size_t& i, std::size_t to, Use use, bool direct, const QString& sink, Flow& out,
                  bool& heldLiteral) const {
        int depth = 0;  // of brackets that only wrap a text
        std::string lastWord;
        bool afterMember = false;  // the code just before is ".", "->" or "::"
        while (i < to) {
            const char c = s[i];
            if (c == '"') {
                const std::size_t at = i;
                const QString literal = joinedLiteral(i);
                if (!m_namesOnly && holdsAWord(literal))
                    out.literals.push_back({{literal, lineOf(at), sink}, use, direct});
                heldLiteral = true;
                lastWord.clear();
                continue;
            }
            if ((c == ',' || c == ')' || c == '}') && depth == 0) return;
            if (skipNonCode(s, i)) continue;
            if (isIdentifierChar(c) && !std::isdigit(static_cast<unsigned char>(c))) {
                const std::size_t start = i;
                while (i < s.size() && isIdentifierChar(s[i])) ++i;
                lastWord = s.substr(start, i - start);
                if (i < s.size() && s[i] == '"' && lastWord.back() == 'R') {  // a raw string: never a sink's text here
                    const std::size_t open = s.find('(', i);
                    const std::string closing = std::string(")").append(s, i + 1, open - i - 1).append("\"");
                    const std::size_t end = s.find(closing, open);
                    i = end == std::string::npos ? s.size() : end + closing.size();
                    continue;
                }
                std::size_t next = i;
                skipBlanks(s, next);
                if (!afterMember && (next >= s.size() || s[next] != '(')) {
                    std::string member;
                    if (s[next] == '.' || s.compare(next, 2, "->") == 0) {
                        next += s[next] == '.' ? 1 : 2;
                        skipBlanks(s, next);
                        const std::size_t field = next;
                        while (next < s.size() && isIdentifierChar(s[next])) ++next;
                        member = s.substr(field, next - field);
                    }
                    out.names.push_back({lastWord, use, sink, member});
                }
                afterMember = false;
                continue;
            }
            if (std::isdigit(static_cast<unsigned char>(c))) {
                while (i < s.size() && (isIdentifierChar(s[i]) || s[i] == '.')) ++i;
                lastWord.clear();
                continue;
            }
            if (c == '(') {
                if (kTextWrappers.count(lastWord)) {
                    ++depth;
                    ++i;
                } else {
                    skipBalanced(s, i);  // t(...), a lookup of its own, or a call that makes other text
                }
                lastWord.clear();
                afterMember = false;
                continue;
            }
            if (c == '{' || c == '[') {
                skipBalanced(s, i);  // a lambda's capture and body, or a list
                lastWord.clear();
                continue;
            }
            if (c == ')') --depth;
            afterMember = c == '.' || (c == '>' && i > 0 && s[i - 1] == '-') || c == ':';
            if (!std::isspace(static_cast<unsigned char>(c))) lastWord.clear();
            ++i;
        }
    }

    QString joinedLiteral(std::size_t& i) const {
        std::string text;
        readLiteral(s, i, text);
        for (std::size_t next = i;; i = next) {  // "joined " "literals"
            skipBlanks(s, next);
            if (next >= s.size() || s[next] != '"') break;
            readLiteral(s, next, text);
        }
        return QString::fromStdString(text);
    }

    // A range-for over a table of literals, written in place or named in this source: the rows'
    // texts count where the loop hands its variable (or the part of a row it binds) to a text.
    void tableRows(std::size_t open, Flow& out) const {
        std::size_t close = open;
        skipBalanced(s, close);
        std::size_t colon = std::string::npos;
        for (std::size_t i = open + 1; i < close - 1;) {
            if (skipNonCode(s, i)) continue;
            if (s[i] == '(' || s[i] == '{' || s[i] == '[') {
                if (s[i] != '[' || colon != std::string::npos) {
                    skipBalanced(s, i);
                    continue;
                }
            }
            if (s[i] == ':' && s[i + 1] != ':' && (i == 0 || s[i - 1] != ':')) {
                colon = i;
                break;
            }
            ++i;
        }
        if (colon == std::string::npos) return;
        // The names the loop binds, with the place in a row each stands for (-1: the whole row).
        std::vector<std::pair<std::string, int>> bound;
        const std::size_t bracket = s.find('[', open);
        if (bracket < colon) {
            std::size_t i = bracket + 1;
            for (int place = 0; i < colon; ++place) {
                const std::size_t begin = i;
                while (i < colon && s[i] != ',' && s[i] != ']') ++i;
                bound.emplace_back(lastIdentifierIn(s, begin, i), place);
                if (s[i] == ']') break;
                ++i;
            }
        } else {
            bound.emplace_back(lastIdentifierIn(s, open + 1, colon), -1);
        }
        std::size_t range = colon + 1;
        skipBlanks(s, range);
        const std::optional<std::size_t> table = s[range] == '{' ? std::optional(range) : namedTable(range, close - 1);
        // The type of a row, from the loop's variable or else from the named table's definition.
        std::string rowType;
        {
            const std::size_t nameEnd = s.find_last_not_of(" \t\n&*", colon - 1) + 1;
            std::size_t nameStart = nameEnd;
            while (nameStart > open && isIdentifierChar(s[nameStart - 1])) --nameStart;
            rowType = lastIdentifierIn(s, open + 1, nameStart);
            if ((rowType == "auto" || rowType.empty()) && table && s[range] != '{') {
                std::size_t before = *table;
                while (before > 0 && s[before - 1] != ']' && !isIdentifierChar(s[before - 1])) --before;
                if (before > 0 && s[before - 1] == ']') before = s.rfind('[', before);
                while (before > 0 && isIdentifierChar(s[before - 1])) --before;  // the table's name
                rowType = lastIdentifierIn(s, before > 64 ? before - 64 : 0, before);
            }
        }
        if (!table) return;

        std::size_t bodyEnd = close;
        skipBlanks(s, bodyEnd);
        if (bodyEnd < s.size() && s[bodyEnd] == '{') {
            skipBalanced(s, bodyEnd);
        } else {
            while (bodyEnd < s.size() && s[bodyEnd] != ';') {
                if (skipNonCode(s, bodyEnd)) continue;
                if (s[bodyEnd] == '(' || s[bodyEnd] == '{' || s[bodyEnd] == '[') skipBalanced(s, bodyEnd);
                else ++bodyEnd;
            }
        }
        const Flow body = over(close, bodyEnd);
        for (const auto& [name, place] : bound)
            for (const NameUse& used : body.names)
                if (used.name == name) rowTexts(*table, place >= 0 ? place : fieldPlace(rowType, used.member), used, out);
    }

    // The list that defines the table named at `at`, as "kRows[] = {", "kRows = {" or "kRows{".
    std::optional<std::size_t> namedTable(std::size_t at, std::size_t end) const {
        std::size_t i = at;
        while (i < end && isIdentifierChar(s[i])) ++i;
        std::size_t after = i;
        skipBlanks(s, after);
        if (i == at || after != end) return std::nullopt;
        const std::string name = s.substr(at, i - at);
        for (std::size_t found = s.find(name); found != std::string::npos; found = s.find(name, found + 1)) {
            if ((found > 0 && isIdentifierChar(s[found - 1])) || isIdentifierChar(s[found + name.size()])) continue;
            std::size_t k = found + name.size();
            skipBlanks(s, k);
            if (s[k] == '[') {
                skipBalanced(s, k);
                skipBlanks(s, k);
            }
            if (s[k] == '=') {
                ++k;
                skipBlanks(s, k);
            }
            if (s[k] == '{') return k;
        }
        return std::nullopt;
    }

    // The place of `field` among the data members of the struct `type` of this source; -1 (the
    // whole row) when the source declares no such struct.
    int fieldPlace(const std::string& type, const std::string& field) const {
        if (field.empty() || type.empty()) return -1;
        const std::string declaration = "struct " + type;
        for (std::size_t at = s.find(declaration); at != std::string::npos; at = s.find(declaration, at + 1)) {
            if (isIdentifierChar(s[at + declaration.size()])) continue;
            std::size_t open = at + declaration.size();
            while (open < s.size() && s[open] != '{' && s[open] != ';' && s[open] != '(') ++open;
            if (open >= s.size() || s[open] != '{') continue;
            std::size_t close = open;
            skipBalanced(s, close);
            int place = 0;
            for (std::size_t i = open + 1, begin = i; i < close - 1;) {
                if (skipNonCode(s, i)) continue;
                if (s[i] == '(' || s[i] == '{') {
                    skipBalanced(s, i);
                    continue;
                }
                if (s[i] != ';') {
                    ++i;
                    continue;
                }
                std::size_t end = i;
                const std::size_t initialised = s.find_first_of("={", begin);
                if (initialised < end) end = initialised;
                if (lastIdentifierIn(s, begin, end) == field) return place;
                ++place;
                begin = ++i;
            }
        }
        return -1;
    }

    void rowTexts(std::size_t table, int place, const NameUse& used, Flow& out) const {
        if (m_namesOnly) return;
        const QString sink = QStringLiteral("a table's row, by %1").arg(used.sink);
        for (const auto& [begin, end] : elementsOf(s, table)) {
            std::size_t from = begin, to = end;
            if (place >= 0) {
                std::size_t open = begin;
                while (open < end && s[open] != '{' && s[open] != '(' && s[open] != '"') ++open;
                if (open >= end || s[open] == '"') continue;
                const auto parts = elementsOf(s, open);
                if (place >= int(parts.size())) continue;
                std::tie(from, to) = parts[std::size_t(place)];
            }
            for (std::size_t i = from; i < to;) {
                if (s[i] == 't' && (i == 0 || !isIdentifierChar(s[i - 1])) && s[i + 1] == '(') {
                    ++i;
                    skipBalanced(s, i);  // a row's text looked up where the table is made
                    continue;
                }
                if (s[i] != '"') {
                    if (!skipNonCode(s, i)) ++i;
                    continue;
                }
                const std::size_t at = i;
                const QString literal = joinedLiteral(i);
                if (holdsAWord(literal)) out.literals.push_back({{literal, lineOf(at), sink}, used.use, false});
            }
        }
    }

    int lineOf(std::size_t at) const {
        if (m_lineEnds.empty()) {
            for (std::size_t i = 0; i < s.size(); ++i)
                if (s[i] == '\n') m_lineEnds.push_back(i);
            m_lineEnds.push_back(s.size());
        }
        return 1 + int(std::lower_bound(m_lineEnds.begin(), m_lineEnds.end(), at) - m_lineEnds.begin());
    }

    const std::string& s;
    const TextWrappers& m_wrappers;
    const bool m_namesOnly;
    mutable std::vector<std::size_t> m_lineEnds;  // where each line ends, read on the first literal found
};

// The words that open a statement with a bracket, never a function's definition.
const std::set<std::string, std::less<>> kStatementWords = {"if",     "for",   "while", "switch", "catch",
                                                           "return", "sizeof", "decltype", "static_assert"};

// The text parameters of the definition whose parameter list opens at `open`, with the place of
// each, and the extent of its body; nothing when no body follows.
struct Definition {
    std::vector<std::pair<std::string, int>> textParameters;
    std::size_t afterParameters = 0;  // where a constructor's initialisers, then the body, begin
    std::size_t bodyBegin = 0, bodyEnd = 0;
};

std::optional<Definition> definitionAt(const std::string& s, std::size_t open) {
    std::size_t close = open;
    skipBalanced(s, close);
    Definition definition;
    std::size_t i = close;
    bool initialisers = false;  // a constructor's, after its single colon
    for (;;) {  // qualifiers, a trailing return type and a constructor's initialisers
        skipBlanks(s, i);
        if (i >= s.size()) return std::nullopt;
        if (s[i] == '{') break;
        if (s[i] == ':' && s[i + 1] != ':') {
            initialisers = true;
            ++i;
            continue;
        }
        if (s.compare(i, 2, "::") == 0) {
            i += 2;
            continue;
        }
        if (std::string_view("-,&*<>").find(s[i]) != std::string_view::npos) {
            ++i;
            continue;
        }
        if (!isIdentifierChar(s[i])) return std::nullopt;
        while (i < s.size() && isIdentifierChar(s[i])) ++i;
        skipBlanks(s, i);
        if (i < s.size() && (s[i] == '(' || (s[i] == '{' && initialisers))) skipBalanced(s, i);
    }
    const auto parameters = elementsOf(s, open);
    for (std::size_t place = 0; place < parameters.size(); ++place) {
        auto [begin, end] = parameters[place];
        const std::string text = s.substr(begin, end - begin);
        const std::size_t defaulted = text.find('=');
        if (text.find("QString") == std::string::npos && text.find("char") == std::string::npos) continue;
        definition.textParameters.emplace_back(
            lastIdentifierIn(s, begin, defaulted == std::string::npos ? end : begin + defaulted), int(place));
    }
    definition.afterParameters = close;
    definition.bodyBegin = i;
    skipBalanced(s, i);
    definition.bodyEnd = i;
    return definition;
}

}  // namespace

bool isIdentifierChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

void readLiteral(const std::string& s, std::size_t& i, std::string& out) {
    ++i;
    while (i < s.size() && s[i] != '"') {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out.push_back(s[i++]);
            continue;
        }
        const char e = s[++i];
        ++i;
        const auto digits = [&](int maxCount, int base) {
            std::uint32_t value = 0;
            for (int n = 0; n < maxCount && i < s.size(); ++n, ++i) {
                const int digit = std::isdigit(static_cast<unsigned char>(s[i])) ? s[i] - '0'
                                  : base == 16 && std::isxdigit(static_cast<unsigned char>(s[i]))
                                      ? std::tolower(static_cast<unsigned char>(s[i])) - 'a' + 10
                                      : -1;
                if (digit < 0 || digit >= base) break;
                value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
            }
            return value;
        };
        // Pairs of escape letter and the character it stands for.
        static constexpr std::string_view kSimple = "n\nt\tr\ra\ab\bf\fv\v";
        const std::size_t simple = kSimple.find(e);
        if (simple != std::string_view::npos && simple % 2 == 0) {
            out.push_back(kSimple[simple + 1]);
        } else if (e == 'x') {
            out.push_back(static_cast<char>(digits(8, 16)));
        } else if (e == 'u' || e == 'U') {
            appendUtf8(out, digits(e == 'u' ? 4 : 8, 16));
        } else if (e >= '0' && e <= '7') {
            --i;
            out.push_back(static_cast<char>(digits(3, 8)));
        } else {
            out.push_back(e);  // \" \' \\ \?
        }
    }
    ++i;
}

void skipCharLiteral(const std::string& s, std::size_t& i) {
    for (++i; i < s.size() && s[i] != '\''; ++i)
        if (s[i] == '\\') ++i;
    ++i;
}

void skipBlanks(const std::string& s, std::size_t& i) {
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
}

namespace {

// Adds what the definition at `open` does with its text parameters to `wrappers` under `name`;
// whether that widened what was known.
bool addWrapper(const std::string& s, std::size_t open, const std::string& name, TextWrappers& wrappers) {
    const std::optional<Definition> definition = definitionAt(s, open);
    if (!definition || definition->textParameters.empty()) return false;
    const Flow body = TextFlowScan(s, wrappers, true).over(definition->afterParameters, definition->bodyEnd);
    bool widened = false;
    for (const auto& [parameter, place] : definition->textParameters)
        for (const NameUse& used : body.names) {
            if (used.name != parameter) continue;
            std::set<int>& places = used.use == Use::shown ? wrappers[name].shown : wrappers[name].lookedUp;
            widened |= places.insert(place).second;
        }
    return widened;
}

// The lambdas of `s` kept in a named variable ("auto section = [&](const QString& title) {...}")
// that hand a text parameter on, added to `wrappers`.
bool addLambdaWrappers(const std::string& s, TextWrappers& wrappers) {
    bool widened = false;
    for (std::size_t i = 0; i < s.size();) {
        if (skipNonCode(s, i)) continue;
        if (s[i] != '[') {
            ++i;
            continue;
        }
        std::size_t back = i;
        while (back > 0 && std::isspace(static_cast<unsigned char>(s[back - 1]))) --back;
        std::size_t paren = i;
        skipBalanced(s, paren);
        skipBlanks(s, paren);
        if (back > 1 && s[back - 1] == '=' && std::string_view("=!<>").find(s[back - 2]) == std::string_view::npos &&
            paren < s.size() && s[paren] == '(') {
            std::size_t end = back - 1;
            while (end > 0 && std::isspace(static_cast<unsigned char>(s[end - 1]))) --end;
            std::size_t first = end;
            while (first > 0 && isIdentifierChar(s[first - 1])) --first;
            const std::string name = s.substr(first, end - first);
            if (!name.empty()) widened |= addWrapper(s, paren, name, wrappers);
        }
        ++i;
    }
    return widened;
}

// Calls `found` with the name and parameter list of each function and constructor `s` defines.
template <typename Found>
void forEachDefinition(const std::string& s, Found found) {
    std::string before;
    for (std::size_t i = 0; i < s.size();) {
        if (skipNonCode(s, i)) continue;
        if (!isIdentifierChar(s[i]) || std::isdigit(static_cast<unsigned char>(s[i]))) {
            if (!std::isspace(static_cast<unsigned char>(s[i]))) before = std::string(1, s[i]);
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < s.size() && isIdentifierChar(s[i])) ++i;
        const std::string word = s.substr(start, i - start);
        const bool member = before == "." || before == ">";
        before = "a";
        std::size_t open = i;
        skipBlanks(s, open);
        if (member || open >= s.size() || s[open] != '(' || kStatementWords.count(word)) continue;
        if (definitionAt(s, open)) found(word, open);
    }
}

// The wrappers as `s` sees them: a function of its own takes the place of one of the same name
// elsewhere, and its lambdas kept in a variable join them.
TextWrappers seenFrom(const std::string& s, const TextWrappers& wrappers) {
    TextWrappers local = wrappers;
    forEachDefinition(s, [&](const std::string& name, std::size_t) { local.erase(name); });
    while (addLambdaWrappers(s, local) | addTextWrappers(s, local)) {
    }
    return local;
}

}  // namespace


bool addTextWrappers(const std::string& s, TextWrappers& wrappers) {
    bool widened = false;
    forEachDefinition(s, [&](const std::string& name, std::size_t open) { widened |= addWrapper(s, open, name, wrappers); });
    return widened;
}

TextWrappers textWrappersOf(const std::vector<std::string>& sources) {
    TextWrappers wrappers;
    // A wrapper of a wrapper is known once the inner one is; a few rounds reach every depth the
    // program has.
    for (int round = 0; round < 8; ++round) {
        bool widened = false;
        for (const std::string& source : sources) widened |= addTextWrappers(source, wrappers);
        if (!widened) break;
    }
    return wrappers;
}

std::vector<ShownLiteral> literalsShownWithoutLookup(const std::string& s, const TextWrappers& wrappers) {
    const TextWrappers local = seenFrom(s, wrappers);
    std::vector<ShownLiteral> found;
    for (const LiteralUse& used : TextFlowScan(s, local).over(0, s.size()).literals)
        if (used.use == Use::shown) found.push_back(used.literal);
    return found;
}

std::vector<ShownLiteral> literalsLookedUpIndirectly(const std::string& s, const TextWrappers& wrappers) {
    const TextWrappers local = seenFrom(s, wrappers);
    std::vector<ShownLiteral> found;
    for (const LiteralUse& used : TextFlowScan(s, local).over(0, s.size()).literals)
        if (used.use == Use::lookedUp && !used.direct) found.push_back(used.literal);
    return found;
}

namespace {

// A capital, then three words or more: how a sentence for the cashier starts, and no key, format,
// object name or code does.
bool readsAsASentence(const QString& literal) {
    static const QRegularExpression sentence(QStringLiteral("^[A-Z][a-z']*( +\\S+){2,}"));
    return holdsAWord(literal) && sentence.match(literal.trimmed()).hasMatch();
}

int lineAt(const std::string& s, std::size_t at) {
    return 1 + int(std::count(s.begin(), s.begin() + std::ptrdiff_t(at), '\n'));
}

// The file's sentence constants by name, each with its text and line.
std::map<std::string, ShownLiteral, std::less<>> sentenceConstants(const std::string& s) {
    static const std::regex constant(R"(const\s+QString\s+(k[A-Z]\w*)\s*=\s*(QStringLiteral\s*\(\s*)?")");
    std::map<std::string, ShownLiteral, std::less<>> found;
    for (auto it = std::sregex_iterator(s.begin(), s.end(), constant); it != std::sregex_iterator(); ++it) {
        std::size_t at = std::size_t(it->position(0) + it->length(0)) - 1;
        std::string text, part;
        const std::size_t first = at;
        while (at < s.size() && s[at] == '"') {  // adjacent literals are one text
            part.clear();
            readLiteral(s, at, part);
            text += part;
            skipBlanks(s, at);
        }
        const QString literal = QString::fromStdString(text);
        if (readsAsASentence(literal))
            found.emplace((*it)[1].str(), ShownLiteral{literal, lineAt(s, first), QString::fromStdString((*it)[1].str())});
    }
    return found;
}

// Where a refusal's text is given: the span of a refusal's argument or of a returned value.
std::vector<std::pair<std::size_t, std::size_t>> refusalSpans(const std::string& s) {
    static const std::set<std::string, std::less<>> refusals = {"fail",         "failSave",     "stop",
                                                               "StockRefusal", "StoreRefusal", "CacheFailure"};
    std::vector<std::pair<std::size_t, std::size_t>> spans;
    std::size_t i = 0;
    while (i < s.size()) {
        if (skipNonCode(s, i)) continue;
        if (!isIdentifierChar(s[i]) || (i > 0 && isIdentifierChar(s[i - 1]))) {
            ++i;
            continue;
        }
        const std::size_t start = i;
        while (i < s.size() && isIdentifierChar(s[i])) ++i;
        const std::string word = s.substr(start, i - start);
        std::size_t j = i;
        skipBlanks(s, j);
        if (refusals.contains(word) && j < s.size() && s[j] == '(') {
            std::size_t end = j;
            skipBalanced(s, end);
            spans.emplace_back(j + 1, end - 1);
        } else if (word == "return" || (word == "error" && start > 0 && s[start - 1] == '.' && j < s.size() &&
                                        s[j] == '=' && s[j + 1] != '=')) {
            std::size_t end = word == "return" ? j : j + 1;
            skipElement(s, end, s.size());
            if (word == "return") end = std::min(s.find(';', j), s.size());
            spans.emplace_back(j, end);
        }
    }
    return spans;
}

// The literals of s[from, to) outside `t(...)`, each with whether `+` joins it to other text.
struct SpanLiteral {
    QString text;
    std::size_t at;
    bool joined;
};
std::vector<SpanLiteral> literalsOutsideLookup(const std::string& s, std::size_t from, std::size_t to,
                                               std::vector<std::string>* names) {
    std::vector<SpanLiteral> found;
    std::size_t i = from;
    char lastCode = 0;  // the last character of code before here, blanks left out
    while (i < to) {
        if (s[i] == '"') {
            const std::size_t at = i;
            std::string text;
            readLiteral(s, i, text);
            std::size_t next = i;
            skipBlanks(s, next);
            if (next < to && s[next] == ')') {  // the closing bracket of QStringLiteral
                ++next;
                skipBlanks(s, next);
            }
            found.push_back({QString::fromStdString(text), at, lastCode == '+' || (next < to && s[next] == '+')});
            lastCode = '"';
            continue;
        }
        if (skipNonCode(s, i)) continue;
        if (isIdentifierChar(s[i]) && (i == 0 || !isIdentifierChar(s[i - 1]))) {
            const std::size_t start = i;
            while (i < to && isIdentifierChar(s[i])) ++i;
            const std::string word = s.substr(start, i - start);
            std::size_t j = i;
            skipBlanks(s, j);
            if (word == "t" && j < to && s[j] == '(' && (start == 0 || (s[start - 1] != '.' && s[start - 1] != '>'))) {
                skipBalanced(s, j);
                i = j;
            } else if (kTextWrappers.contains(word) && j < to && s[j] == '(') {
                i = j + 1;  // the literal it wraps is joined as the wrapper is
                continue;
            } else if (names) {
                names->push_back(word);
            }
            lastCode = 'a';
            continue;
        }
        if (!std::isspace(static_cast<unsigned char>(s[i]))) lastCode = s[i];
        ++i;
    }
    return found;
}

}  // namespace

std::vector<ShownLiteral> refusalsWithoutLookup(const std::string& s) {
    const std::map<std::string, ShownLiteral, std::less<>> constants = sentenceConstants(s);
    std::vector<ShownLiteral> found;
    std::set<std::string, std::less<>> reported;
    for (const auto& [from, to] : refusalSpans(s)) {
        std::vector<std::string> names;
        for (const SpanLiteral& literal : literalsOutsideLookup(s, from, to, &names))
            if ((literal.joined && holdsAWord(literal.text)) || readsAsASentence(literal.text))
                found.push_back({literal.text, lineAt(s, literal.at), QStringLiteral("refusal")});
        for (const std::string& name : names)
            if (const auto constant = constants.find(name); constant != constants.end() && reported.insert(name).second)
                found.push_back(constant->second);
    }
    std::sort(found.begin(), found.end(), [](const ShownLiteral& a, const ShownLiteral& b) { return a.line < b.line; });
    return found;
}

}  // namespace morvane::test
