// Every text that the app's sources look up with `t` has a Hindi and a Marathi rendering that
// keeps its placeholders, no screen shows a text of its own without looking it up, and the
// dictionary files stay in the one form that merges cleanly.
#include <QByteArray>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QStringList>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/i18n/app_dictionaries.h"
#include "tests/support/build_folder_path.h"
#include "tests/support/cpp_source_scan.h"

namespace morvane {
namespace {

// The sources are read from "/app" and the dictionaries from "/assets/i18n" below this folder, and
// failure messages give paths relative to it. The macro must be defined by the build.
const QString kSourceDir = QString::fromStdString(test::buildFolderPath(MORVANE_SOURCE_DIR));

using test::isIdentifierChar;
using test::readLiteral;
using test::skipBlanks;
using test::skipCharLiteral;

// The line counts from 1 and is that of the `t` itself, which may stand above its text when the
// call is spread over lines.
struct TextCall {
    QString text;
    int line;
};

// The texts passed to `t` as literals (adjacent literals joined), with the line of each call.
// Comments, strings and character literals are stepped over, so a call that appears inside them
// does not count; neither do member functions named t nor identifiers that merely end in t.
std::vector<TextCall> textCalls(const std::string& s) {
    std::vector<TextCall> calls;
    // Two characters are enough to recognise "." and "->" ahead of a name. It starts as two blanks
    // so that back() is valid from the first step, and it keeps that length from then on.
    std::string before = "  ";  // the last two characters of code, blanks left out
    const auto note = [&](char c) { before = std::string(1, before.back()) + c; };
    std::size_t i = 0;
    while (i < s.size()) {
        // Comments are stepped over without a note, so a "." or "->" before a comment still
        // belongs to the name after it. A comment that runs to the end of the text ends the scan.
        if (s.compare(i, 2, "//") == 0) {
            i = s.find('\n', i);
            if (i == std::string::npos) break;
        } else if (s.compare(i, 2, "/*") == 0) {
            i = s.find("*/", i + 2);
            if (i == std::string::npos) break;
            i += 2;
        } else if (s[i] == '"') {
            // The content is of no interest here; reading the literal is what moves `i` past its
            // closing quote, escaped quotes included.
            std::string ignored;
            readLiteral(s, i, ignored);
            note('"');
        } else if (s[i] == '\'') {
            skipCharLiteral(s, i);
            note('\'');
        } else if (std::isdigit(static_cast<unsigned char>(s[i]))) {
            // A number, with its digit separators (1'000) and suffixes.
            while (i < s.size() && (isIdentifierChar(s[i]) || s[i] == '.' || s[i] == '\'')) ++i;
            note('0');
        } else if (isIdentifierChar(s[i])) {
            const std::size_t start = i;
            while (i < s.size() && isIdentifierChar(s[i])) ++i;
            // The whole word is taken at once, so the last letter of "print" or "sort" is never
            // looked at as a name of its own.
            const std::string word = s.substr(start, i - start);
            // The prefix of a character literal has been read as a word, so the literal behind it
            // is stepped over here. The double quote in u'"' thus opens no string.
            if (i < s.size() && s[i] == '\'' && (word == "u" || word == "U" || word == "L" || word == "u8")) {
                skipCharLiteral(s, i);
                note('\'');
                continue;
            }
            // A raw string has no escapes and ends only at its own delimiter. For R"src( the
            // characters between the quote and the bracket are "src", so the end searched for is
            // )src" and quotes or brackets before it mean nothing. The test on the last letter
            // covers prefixed forms such as u8R as well.
            if (i < s.size() && s[i] == '"' && word.back() == 'R') {  // raw string
                const std::size_t open = s.find('(', i);
                const std::string close = std::string(")").append(s, i + 1, open - i - 1).append("\"");
                i = s.find(close, open);
                if (i == std::string::npos) break;
                i += close.size();
                note('"');
                continue;
            }
            // Has to be worked out before the word is noted, since the note pushes out the
            // characters that stood ahead of it. In `morvane::t` they are "::", so a qualified
            // call counts.
            const bool member = before.back() == '.' || before == "->";
            note(word.back());
            // The look ahead uses its own index and `i` stays right behind the word. The arguments
            // are therefore scanned again by the main loop, which finds a `t` call nested among
            // the parameters of another.
            std::size_t j = i;
            skipBlanks(s, j);
            if (word != "t" || member || j >= s.size() || s[j] != '(') continue;
            ++j;
            skipBlanks(s, j);
            // The text as a plain literal or wrapped in QStringLiteral(...).
            const bool wrapped = s.compare(j, 14, "QStringLiteral") == 0;
            if (wrapped) {
                j += 14;
                skipBlanks(s, j);
                if (j >= s.size() || s[j] != '(') continue;
                ++j;
                skipBlanks(s, j);
            }
            // Leaves out calls whose first argument starts with something else, such as a variable
            // or a raw string, since their text cannot be read here.
            if (j >= s.size() || s[j] != '"') continue;
            std::string text;
            // Adjacent literals are one text to the compiler, so they are collected into one
            // string: "Joined " "literals" gives "Joined literals".
            while (j < s.size() && s[j] == '"') {
                readLiteral(s, j, text);
                skipBlanks(s, j);
            }
            if (wrapped) {
                if (j >= s.size() || s[j] != ')') continue;
                ++j;
                skipBlanks(s, j);
            }
            // The literal must be the whole first argument. In t("Built" + suffix) the next
            // character is "+", and the part "Built" alone is not what gets looked up, so the call
            // is left out.
            if (j < s.size() && (s[j] == ',' || s[j] == ')')) {
                const auto line =
                    1 + std::count(s.begin(), s.begin() + static_cast<std::ptrdiff_t>(start), '\n');
                calls.push_back({QString::fromStdString(text), static_cast<int>(line)});
            }
        } else {
            if (!std::isspace(static_cast<unsigned char>(s[i]))) note(s[i]);
            ++i;
        }
    }
    return calls;
}

// The list is sorted and keeps repeats, so two texts compare equal when they hold the same
// placeholders equally often, in whatever order. A language may put {n} before {i}, but may not
// drop one or use it twice where the English has it once.
QStringList placeholders(const QString& text) {
    // Both kinds: "{name}" for t's parameters, "%1" for QString::arg after the lookup.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9_]+\\}|%\\d+"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) found.append(match.captured());
    found.sort();
    return found;
}

// A file that cannot be opened gives an empty text. For a dictionary this ends in the failure "is
// not a JSON object", because an empty text does not parse.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct AppSource {
    QString path;
    std::string text;
};

// The program's own sources, tests left out, read once.
const std::vector<AppSource>& appSources() {
    // Filled at the first call and shared by the tests that scan the sources, so the folder is
    // walked once per run. The texts stay in place for the life of the process.
    static const std::vector<AppSource> sources = [] {
        std::vector<AppSource> read;
        QDirIterator files(kSourceDir + QStringLiteral("/app"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                           QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            // Tests stand in the same folders as the code and are told apart by their file name.
            // Their sample sources are full of texts that no dictionary holds.
            if (!path.endsWith(QStringLiteral("_test.cpp"))) read.push_back({path, readFile(path).toStdString()});
        }
        return read;
    }();
    return sources;
}

// The program's functions, constructors and their wrappers that hand a text on to a screen or to `t`.
const test::TextWrappers& appTextWrappers() {
    // Built from all the sources together, because a helper may be defined in one file and be
    // given its literal in another.
    static const test::TextWrappers wrappers = [] {
        std::vector<std::string> texts;
        for (const AppSource& source : appSources()) texts.push_back(source.text);
        return test::textWrappersOf(texts);
    }();
    return wrappers;
}

TEST(DictionaryCoverageTest, TheScannerFindsLiteralLookupsAndNothingElse) {
    // The delimiter "src" is needed because the sample itself contains )" in its raw string, which
    // would end a plain raw literal.
    const std::string source = R"src(
        print("Not me"); get("Nor me"); sort ("x"); const QString at("y");
        t("Plain"); morvane::t("Qualified");
        label->setText(t("Found {count} items.", {{"count", QString::number(n)}}));
        t (  "Spaced"  );
        t("Line\nbreak \"quoted\" \\ \x41\u0939 \101");
        // t("In a comment")
        /* t("In a block comment") */
        QString s = "t(\"In a string\")"; char q = '"'; t("After a quote character");
        constexpr char16_t kQuote = u'"'; QChar c = L'\''; t("After wide quote characters");
        obj.t("Member"); ptr->t("Member too");
        t("Joined " "literals");
        t(R"(raw)"); t(prefix + "Built at run time"); t("Built" + suffix);
        int x = 1'000; t("After a digit separator");
        t(QStringLiteral("Wrapped"), {{"n", "1"}}); t( QStringLiteral ( "Wrapped " "and joined" ) );
        t(QStringLiteral("Wrapped") + suffix);
    )src";
    std::vector<QString> texts;
    for (const TextCall& call : textCalls(source)) texts.push_back(call.text);

    // The order is that of the calls in the sample. In the text with escapes, \x41 and \101 are
    // both the letter A, one written in hexadecimal and one in octal, so the entry must be
    // compared with the decoded text and not with its spelling in the source.
    const std::vector<QString> expected = {"Plain",
                                           "Qualified",
                                           "Found {count} items.",
                                           "Spaced",
                                           QString::fromUtf8("Line\nbreak \"quoted\" \\ A\u0939 A"),
                                           "After a quote character",
                                           "After wide quote characters",
                                           "Joined literals",
                                           "After a digit separator",
                                           "Wrapped",
                                           "Wrapped and joined"};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(textCalls("\n\n  t(\"Third line\");").front().line, 3);
}

TEST(DictionaryCoverageTest, EveryLookedUpTextHasAHindiAndAMarathiEntry) {
    const QHash<QString, QString>& hindi = AppDictionaries::of(AppLang::hi);
    const QHash<QString, QString>& marathi = AppDictionaries::of(AppLang::mr);
    // Stops here when a dictionary is empty; otherwise every single text would be listed as
    // missing and hide the real cause.
    ASSERT_FALSE(hindi.isEmpty()) << "the Hindi dictionary did not load";
    ASSERT_FALSE(marathi.isEmpty()) << "the Marathi dictionary did not load";

    const QDir root(kSourceDir);
    QStringList missing;
    // Gives one message per text and place that names the languages lacking it, so a new text
    // without any rendering is reported once as "no Hindi and no Marathi".
    const auto check = [&](const QString& path, const QString& text, int line) {
        QStringList lacking;
        if (!hindi.contains(text)) lacking.append(QStringLiteral("Hindi"));
        if (!marathi.contains(text)) lacking.append(QStringLiteral("Marathi"));
        if (lacking.isEmpty()) return;
        // The text and the languages are given in a single `arg` call, which fills both places in
        // one pass. In separate calls, a "%1" inside the text would be taken for the next place to
        // fill.
        missing.append(QStringLiteral("%1:%2: \"%3\" has no %4")
                           .arg(root.relativeFilePath(path))
                           .arg(line)
                           .arg(text, lacking.join(QStringLiteral(" and no "))));
    };
    for (const AppSource& source : appSources()) {
        for (const TextCall& call : textCalls(source.text)) check(source.path, call.text, call.line);
        // Covers texts that reach `t` through a helper's parameter or a table's row, where no
        // literal stands in the call of `t` itself.
        for (const test::ShownLiteral& literal : test::literalsLookedUpIndirectly(source.text, appTextWrappers()))
            check(source.path, literal.text, literal.line);
    }
    // Without any source there would be nothing missing either, and the test would pass for the
    // wrong reason.
    EXPECT_GT(appSources().size(), 0u) << "no sources under " << kSourceDir.toStdString();
    // The message includes file and line, so this merges only repeats on the same line; a text
    // missing in two places is still listed for both.
    missing.removeDuplicates();
    EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char('\n')).toStdString();
}

TEST(DictionaryCoverageTest, TheScreenScannerFindsTextsGivenToWidgetsWithoutALookup) {
    const std::string source = R"src(
        label->setText(QStringLiteral("Shown as written"));
        field.setPlaceholderText("Plain literal");
        button->setToolTip(busy ? QStringLiteral("Saving") : t("Save"));
        auto* caption = new QLabel(QStringLiteral("Step ") + QString::number(step), this);
        QMessageBox::warning(this, QStringLiteral("Careful"), t("Looked up"));
        AppToast::info(this, QStringLiteral("Could not save shop"));
        new PrimaryButton(QStringLiteral("Get started"), [this] { go(QStringLiteral("/login")); }, page);
        row->setText(QStringLiteral("%1 of %2").arg(done).arg(QStringLiteral("Not shown here")));
        title->setText(t(QStringLiteral("Looked up too")));
        title->setText(moneyText(total) + QStringLiteral(" · GST"));
        hint->setText(QStringLiteral("<b>%1</b> · F2 · UPI · https://example.com/menu"));
        // label->setText(QStringLiteral("In a comment"));
        setObjectName(QStringLiteral("objectNamesAreNotShown"));
        box.setProperty("buttonStyle", QStringLiteral("Outlined"));
        text = QStringLiteral("a \") setText(\"inside a string");
        other.setText(make(QStringLiteral("Made by another call")));
        QLabel* declared = makeLabel(QStringLiteral("Not a widget's constructor"));
        tip->setAccessibleName(QString::fromUtf8("Named"));
        payment->addItem(QStringLiteral("Cash"), "cash");
        payment->addItem(QStringLiteral("UPI"), "upi");
        new SwitchRow(t("Active"), {}, on, "item_group_active", this);
        auto* note = textLabel(t("Code"), this, QStringLiteral("color: #6B7280; font-size: 12px;"));
        setWindowTitle(editing ? QStringLiteral("Edit category") : t("New category"));
        notice->setText(QStringLiteral("Joined across "
                                       "two lines"));
        new ListFilterHeader({.hint = QStringLiteral("Search names"), .onSearchChanged = [](const QString& text) {
            show(QStringLiteral("In the lambda"));
        }});
        new ListFilterHeader({.hint = t(QStringLiteral("Looked up hint"))});
    )src";
    std::vector<std::string> found;
    for (const test::ShownLiteral& literal : test::literalsShownWithoutLookup(source))
        found.push_back(QStringLiteral("%1 %2: %3").arg(literal.line).arg(literal.sink, literal.text).toStdString());
    const std::vector<std::string> expected = {
        "2 setText: Shown as written",        "3 setPlaceholderText: Plain literal",
        "4 setToolTip: Saving",               "5 QLabel: Step ",
        "6 QMessageBox::warning: Careful",    "7 AppToast::info: Could not save shop",
        "8 PrimaryButton: Get started",       "9 setText: %1 of %2",
        "19 setAccessibleName: Named",        "20 addItem: Cash",
        "24 setWindowTitle: Edit category",   "25 setText: Joined across two lines",
        "27 ListFilterHeader: Search names"};
    EXPECT_EQ(found, expected);
}

TEST(DictionaryCoverageTest, TheScreenScannerFollowsTextsThroughTheProgramsWrappersAndTables) {
    // Each helper passes its parameter on in a different way: to a setter, to a widget's
    // constructor, through another helper, through `t`, from a constructor's body, and to a base
    // class. In toolButton only `tip` reaches the screen, so a literal given as `name` must not be
    // reported.
    const std::string helpers = R"src(
        QToolButton* toolButton(const QString& name, const QString& tip, QWidget* parent) {
            auto* button = new QToolButton(parent);
            button->setObjectName(name);
            button->setToolTip(tip);
            return button;
        }
        QLabel* caption(const QString& text, QWidget* parent) { return new QLabel(text, parent); }
        QLabel* greyCaption(const QString& text) { return caption(text, nullptr); }
        QLabel* lookedUpCaption(const QString& english, QWidget* parent) { return new QLabel(t(english), parent); }
        Frame::Frame(const QString& title, QWidget* parent) : QWidget(parent), m_title{new QLabel(this)} {
            m_title->setText(title);
        }
        Badge::Badge(const QString& text, QWidget* parent) : QLabel(text, parent) {}
    )src";
    const std::string screen = R"src(
        toolButton(QStringLiteral("kdsSettings"), QStringLiteral("Settings"), bar);
        toolButton(QStringLiteral("kdsBack"), t(QStringLiteral("Back")), bar);
        greyCaption(QStringLiteral("Through two wrappers"));
        lookedUpCaption(QStringLiteral("Looked up inside"), this);
        new Frame(QStringLiteral("Framed"), this);
        const auto section = [&](const QString& heading, bool empty) { layout->addWidget(new QLabel(heading)); };
        section(QStringLiteral("Purchase history"), true);
        for (const auto& [label, location] : {std::pair{"Variant groups", "/products/variant-groups"},
                                              std::pair{"Category", "/products/item-groups"}})
            menu->addAction(QString::fromLatin1(label));
        struct Choice { const char* name; const char* label; };
        constexpr Choice kChoices[] = {{"cash", "Cash"}, {"card", "Card"}};
        for (const Choice& choice : kChoices) box->addItem(QString::fromLatin1(choice.label), choice.name);
        for (const char* word : {"Ready", "Served"}) row->addWidget(new QLabel(t(QString::fromLatin1(word))));
        for (const Choice& choice : kChoices) box->addItem(t(choice.label));
        for (const auto& [label, location] : {std::pair{"Looked up", "/a"}}) menu->addAction(t(label));
        new Badge(QStringLiteral("Given to its base"), this);
    )src";
    // The screen's own text is passed along with the helpers because its lambda `section` is a
    // wrapper too.
    const test::TextWrappers wrappers = test::textWrappersOf({helpers, screen});
    const auto listed = [](const std::vector<test::ShownLiteral>& literals) {
        std::vector<std::string> found;
        for (const test::ShownLiteral& literal : literals)
            found.push_back(QStringLiteral("%1 %2: %3").arg(literal.line).arg(literal.sink, literal.text).toStdString());
        return found;
    };
    const std::vector<std::string> shown = {"2 toolButton: Settings",
                                            "4 greyCaption: Through two wrappers",
                                            "6 Frame: Framed",
                                            "8 section: Purchase history",
                                            "9 a table's row, by addAction: Variant groups",
                                            "10 a table's row, by addAction: Category",
                                            "13 a table's row, by addItem: Cash",
                                            "13 a table's row, by addItem: Card",
                                            "18 Badge: Given to its base"};
    EXPECT_EQ(listed(test::literalsShownWithoutLookup(screen, wrappers)), shown);
    const std::vector<std::string> lookedUp = {"5 lookedUpCaption: Looked up inside",
                                               "15 a table's row, by t: Ready",
                                               "15 a table's row, by t: Served",
                                               "13 a table's row, by t: Cash",
                                               "13 a table's row, by t: Card",
                                               "17 a table's row, by t: Looked up"};
    EXPECT_EQ(listed(test::literalsLookedUpIndirectly(screen, wrappers)), lookedUp);
}

TEST(DictionaryCoverageTest, NoScreenShowsALiteralTextWithoutLookingItUp) {
    const QDir root(kSourceDir);
    QStringList unlooked;
    int scanned = 0;
    // The screens, their parts and the shared widgets: what a person reads comes from there.
    static const QRegularExpression screenCode(
        QStringLiteral("/app/(features/[^/]+/presentation|core/widgets|core/window|config/routes)/"));
    for (const AppSource& source : appSources()) {
        if (!screenCode.match(source.path).hasMatch()) continue;
        ++scanned;
        // The wrappers come from the whole program, so a literal given to a helper defined in
        // another file is found at the place of the call.
        for (const test::ShownLiteral& literal : test::literalsShownWithoutLookup(source.text, appTextWrappers()))
            unlooked.append(QStringLiteral("%1:%2: %3(\"%4\")")
                                .arg(root.relativeFilePath(source.path))
                                .arg(literal.line)
                                .arg(literal.sink, literal.text));
    }
    // If folders are renamed and the pattern no longer matches them, the list of findings would be
    // empty as well. The count makes that a failure; a large removal of screens needs a lower
    // bound here.
    EXPECT_GT(scanned, 100) << "too few screen sources under " << kSourceDir.toStdString();
    unlooked.removeDuplicates();
    EXPECT_TRUE(unlooked.isEmpty()) << unlooked.size() << " texts shown in English in every language:\n"
                                    << unlooked.join(QLatin1Char('\n')).toStdString();
}

TEST(DictionaryCoverageTest, TheRefusalScannerFindsSentencesAndJoinedTextsLeftInEnglish) {
    const std::string source = R"src(
        const QString kTableBilled = QStringLiteral("This table's bill is already saved.");
        const QString kStoredNote = QStringLiteral("Edited bill, previous sale reversed");
        const QString kModule = QStringLiteral("stock");
        const QString kLooked = QStringLiteral("Looked up where it is given");
        std::optional<QString> guard() { return kTableBilled; }
        void restore() { post({.note = kStoredNote}); }
        void scan() {
            fail(QStringLiteral("Product not found: ") + code);
            fail(t("Product not found: %1").arg(code));
            fail(t(kLooked));
            failSave(QStringLiteral("Cart is empty"));
            throw StockRefusal(name + QStringLiteral(" is out of stock"));
            emitState(m_state.copyWith({.error = QStringLiteral("Use Checkout to save changes"), .isPrinting = false}));
            qWarning() << "[BillingBloc] the bill could not be saved:" << error;
            return QStringLiteral("e2e_product_") + id;
            return QStringLiteral("%1/%2/%3");
            return QStringLiteral("Could not restore ") + names.join(", ");
            // fail(QStringLiteral("In a comment, not a refusal"));
        }
    )src";
    std::vector<std::pair<int, QString>> found;
    for (const test::ShownLiteral& literal : test::refusalsWithoutLookup(source)) found.emplace_back(literal.line, literal.text);
    const std::vector<std::pair<int, QString>> expected = {
        {2, "This table's bill is already saved."},
        {9, "Product not found: "},
        {12, "Cart is empty"},
        {13, " is out of stock"},
        {14, "Use Checkout to save changes"},
        {18, "Could not restore "},
    };
    EXPECT_EQ(found, expected);
}

TEST(DictionaryCoverageTest, NoRefusalOfASaleIsLeftInEnglish) {
    // Texts kept on a record, which no screen shows as they were made: they stay as written.
    struct Stored {
        const char* file;
        const char* text;
    };
    // An entry excuses its text in the named file only; the same words in another source are still
    // reported. The text must match exactly, the leading blank included.
    const Stored kStored[] = {
        // The activity log's summary of a stock alert; its notice is made in the screens' language.
        {"app/features/inventory/domain/stock_alert.cpp", " is out of stock"},
        {"app/features/inventory/domain/stock_alert.cpp", " is down to "},
    };
    const QDir root(kSourceDir);
    QStringList english;
    QStringList storedSeen;
    int scanned = 0;
    // The sale and the stock it takes: what the counter and the checkout tell the cashier.
    static const QRegularExpression saleCode(QStringLiteral("/app/features/(billing|inventory)/"));
    for (const AppSource& source : appSources()) {
        if (!saleCode.match(source.path).hasMatch()) continue;
        ++scanned;
        const QString file = root.relativeFilePath(source.path);
        for (const test::ShownLiteral& literal : test::refusalsWithoutLookup(source.text)) {
            const bool stored = std::ranges::any_of(kStored, [&](const Stored& each) {
                return file == QLatin1String(each.file) && literal.text == QString::fromUtf8(each.text);
            });
            // Excused texts are remembered under file and text, the same key that the check at the
            // end of the test builds from the list.
            if (stored)
                storedSeen.append(file + u' ' + literal.text);
            else
                english.append(QStringLiteral("%1:%2: \"%3\"").arg(file).arg(literal.line).arg(literal.text));
        }
    }
    // Guards against a pattern that no longer matches the folders, which would leave no refusals
    // to find.
    EXPECT_GT(scanned, 50) << "too few sale sources under " << kSourceDir.toStdString();
    EXPECT_TRUE(english.isEmpty()) << english.size() << " refusals in English in every language:\n"
                                   << english.join(QLatin1Char('\n')).toStdString();
    // A stored text no longer made where the list says is taken off the list, not kept as a pass.
    for (const Stored& each : kStored)
        EXPECT_TRUE(storedSeen.contains(QLatin1String(each.file) + u' ' + QString::fromUtf8(each.text)))
            << each.file << ": \"" << each.text << "\" is listed as stored but is no longer made there";
}

TEST(DictionaryCoverageTest, EveryRenderingKeepsThePlaceholdersOfItsText) {
    QStringList wrong;
    // Goes through every entry of the dictionaries, including those whose text no source looks up
    // at present.
    for (const AppLang lang : {AppLang(AppLang::hi), AppLang(AppLang::mr)}) {
        const QHash<QString, QString>& dictionary = AppDictionaries::of(lang);
        for (auto entry = dictionary.begin(); entry != dictionary.end(); ++entry) {
            // A rendering that loses {count} would show a sentence without its number, and one
            // with a misspelt name would show the braces to the user, since `t` leaves a
            // placeholder without a parameter as written.
            if (placeholders(entry.key()) == placeholders(entry.value())) continue;
            // All three values go into one `arg` call, so the "%1" that entries may contain is
            // printed as it is and not filled in.
            wrong.append(QStringLiteral("%1: \"%2\" -> \"%3\"").arg(lang.code(), entry.key(), entry.value()));
        }
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(QLatin1Char('\n')).toStdString();
}

// One entry per line with the keys in code-point order is what lets entries added on different
// branches merge without conflicts; it is the form `json.dump(..., ensure_ascii=False, indent=2,
// sort_keys=True)` and `jq -S` write. A duplicated key would silently keep only one rendering.
TEST(DictionaryCoverageTest, TheDictionaryFilesAreSortedJsonWithOneEntryPerLine) {
    for (const char* name : {"hi", "mr"}) {
        SCOPED_TRACE(name);
        const QString path = kSourceDir + QStringLiteral("/assets/i18n/%1.json").arg(QLatin1String(name));
        // The file's final line break is cut off because `dump` writes none, and would otherwise
        // count as an extra line.
        const std::string text = readFile(path).trimmed().toStdString();
        // Parsed without exceptions: broken JSON gives a discarded value, which is not an object,
        // and so fails with the path in the message. This must be the plain `json` type, whose
        // objects sort their keys; `ordered_json` would keep the file's order, and unsorted keys
        // would go unnoticed.
        const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, false);
        ASSERT_TRUE(parsed.is_object()) << path.toStdString() << " is not a JSON object";

        const QStringList lines = QString::fromStdString(text).split(QLatin1Char('\n'));
        // Written with two blanks of indent and with characters outside ASCII left as they are, so
        // the Devanagari texts are compared as they stand in the file. A key that occurs twice is
        // written once here, which shifts the lines after it and makes the comparison fail.
        const QStringList canonical =
            QString::fromStdString(parsed.dump(2, ' ', false)).split(QLatin1Char('\n'));
        // Runs to the end of the longer list; `value` gives an empty string past the end of the
        // shorter one, so extra lines on either side are noticed. The assertion stops at the first
        // difference because one missing or misplaced line would make many of those after it
        // differ too.
        for (qsizetype n = 0; n < std::max(lines.size(), canonical.size()); ++n) {
            const QString have = lines.value(n), want = canonical.value(n);
            ASSERT_EQ(have.toStdString(), want.toStdString())
                << path.toStdString() << " line " << n + 1 << " should read as shown "
                << "(keys sorted, each once, two-space indent)";
        }
        // Ties the checked file to what the app really loads: the dictionary in use must hold as
        // many entries as the file on disk.
        EXPECT_EQ(AppDictionaries::of(AppLang::fromCode(QLatin1String(name))).size(),
                  static_cast<qsizetype>(parsed.size()));
    }
}

}  // namespace
}  // namespace morvane
