// The printer registry: the legacy counter printer, damaged lists, the counter and kitchen
// choices, the mirrored legacy keys, the connection history and the print preferences.
#include "core/printer/storage/printer_settings_store.h"

#include <gtest/gtest.h>

#include <QUuid>

#include <nlohmann/json.hpp>

#include "core/printer/storage/print_after_save_settings.h"
#include "core/utils/json_text.h"
#include "tests/support/fake_clock.h"
#include "tests/support/temp_stowbox.h"

namespace morvane {
namespace {

using stowbox::Value;
using Json = nlohmann::ordered_json;

// Leaves link, paper and the enabled switch at their defaults, so the result counts as enabled;
// the tests rely on the name being "P " plus the id.
ConfiguredPrinter printer(const char* id, PrinterRole role, const char* mac, QStringList categories = {}) {
    ConfiguredPrinter p;
    p.id = QString::fromLatin1(id);
    p.name = QStringLiteral("P ") + p.id;
    p.mac = QString::fromLatin1(mac);
    p.role = role;
    p.categories = std::move(categories);
    return p;
}

// Gives each test a store on a temporary box. m_settings and m_store work on the same stored data,
// so a test can plant raw or damaged values behind the store and look at what it really wrote,
// while m_clock sets the time that remembered connections are stamped with.
class PrinterSettingsStoreTest : public ::testing::Test {
protected:
    void storeText(const char* key, const char* text) { m_settings.put(key, Value(text)); }
    // Gives the empty text both for a missing key and for a non-text value; tests that need to
    // know a key is gone use has() instead.
    QString text(const char* key) const {
        const std::optional<Value> value = m_settings.get(key);
        const std::string* s = value ? value->tryAs<std::string>() : nullptr;
        return s ? QString::fromStdString(*s) : QString();
    }
    bool has(const char* key) const { return m_settings.containsKey(key); }
    QStringList ids() const {
        QStringList out;
        for (const ConfiguredPrinter& p : m_store.loadProfiles()) out.append(p.id);
        return out;
    }

    // Order matters: m_settings is opened from m_stowbox, and m_store takes both m_settings and
    // m_clock in its initialiser, so each must be declared after what it uses. Destruction runs
    // the other way, which lets the clock outlive the store's reference to it.
    test::FakeClock m_clock;
    test::TempStowbox m_stowbox;
    stowbox::Box<Value> m_settings = m_stowbox.box("settings");
    PrinterSettingsStore m_store{m_settings, m_clock};
};

TEST_F(PrinterSettingsStoreTest, WithoutAListTheLegacyKeysStandForTheCounterPrinter) {
    EXPECT_TRUE(m_store.loadProfiles().isEmpty());
    EXPECT_FALSE(m_store.getCounterPrinter());

    storeText("printer_mac", "  AA:BB:CC:DD:EE:FF ");
    const QList<ConfiguredPrinter> printers = m_store.loadProfiles();
    ASSERT_EQ(printers.size(), 1);
    EXPECT_EQ(printers[0].id, "counter-legacy");
    EXPECT_EQ(printers[0].name, "Counter Printer");
    EXPECT_EQ(printers[0].mac, "AA:BB:CC:DD:EE:FF");
    EXPECT_EQ(printers[0].role, PrinterRole::counter);
    EXPECT_EQ(printers[0].link, "bluetooth");
    EXPECT_TRUE(printers[0].enabled);
}

TEST_F(PrinterSettingsStoreTest, StoredEntriesAreReadTolerantlyAndThoseWithoutIdOrAddressAreDropped) {
    // Entry "a" shows what is tolerated: no name gives "Printer", an unknown role falls back to
    // kitchen, and the categories " Pizza ", "", " " and 7 become "Pizza" and "7". The entry with
    // a blank id, the one with a blank address and the bare string do not load, which leaves "a"
    // and "d".
    storeText("printer_profiles_v1",
              R"([{"id":"a","mac":" 11:22 ","role":"fryer","categories":[" Pizza ",""," ",7]},)"
              R"({"id":"","mac":"33"},{"id":"c","mac":""},"not a printer",)"
              R"({"id":"d","name":"Bar","mac":"44","role":"bar","enabled":false,"link":" btcom ","paper":"mm80"}])");

    const QList<ConfiguredPrinter> printers = m_store.loadProfiles();
    ASSERT_EQ(printers.size(), 2);
    EXPECT_EQ(printers[0].name, "Printer");
    EXPECT_EQ(printers[0].mac, "11:22");
    EXPECT_EQ(printers[0].role, PrinterRole::kot);
    EXPECT_EQ(printers[0].categories, (QStringList{"Pizza", "7"}));
    EXPECT_EQ(printers[0].link, "bluetooth");
    EXPECT_EQ(printers[1].role, PrinterRole::bar);
    EXPECT_FALSE(printers[1].enabled);
    EXPECT_EQ(printers[1].link, "btcom");
    EXPECT_EQ(printers[1].paper, "mm80");
}

TEST_F(PrinterSettingsStoreTest, JsonFormRoundTripsWithItsKeysInFieldOrder) {
    const ConfiguredPrinter p = printer("k1", PrinterRole::kot, "AA", {"Drinks"});
    const Json json = p.toJson();
    // ordered_json keeps keys in insertion order, where plain nlohmann::json would sort them by
    // name, so this pins the order in which toJson writes them.
    QStringList keys;
    for (const auto& [key, value] : json.items()) keys.append(QString::fromStdString(key));
    EXPECT_EQ(keys, (QStringList{"id", "name", "mac", "role", "categories", "enabled", "link", "paper"}));
    EXPECT_EQ(ConfiguredPrinter::fromJson(json), p);
    // A field of the wrong type makes fromJson refuse the entry, while a missing one, such as the
    // name in the list test above, is accepted.
    for (const char* bad : {R"({"name":5})", R"({"categories":"Pizza"})", R"({"enabled":"yes"})", R"({"mac":1})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(ConfiguredPrinter::fromJson(*readJsonText(QString::fromLatin1(bad))));
    }
}

// One entry of a later version or a damaged file used to make the whole list read as empty, and
// the next save then wrote that empty view back over every printer the shop had set up.
TEST_F(PrinterSettingsStoreTest, AnUnreadableEntryIsSkippedAndSurvivesTheNextSave) {
    storeText("printer_profiles_v1",
              R"([{"id":"c1","mac":"AA","role":"counter"},{"id":"x","name":42,"mac":"BB"},)"
              R"({"id":"k1","mac":"CC","role":"kot"}])");
    EXPECT_EQ(ids(), (QStringList{"c1", "k1"}));

    m_store.upsertProfile(printer("b1", PrinterRole::bar, "DD"));

    EXPECT_EQ(ids(), (QStringList{"c1", "k1", "b1"}));
    const Json stored = *readJsonText(text("printer_profiles_v1"));
    ASSERT_EQ(stored.size(), 4u);
    // Unread entries are written behind the readable ones, so x moves from position 1 to 3 with
    // its content unchanged.
    EXPECT_EQ(stored[3], *readJsonText(R"({"id":"x","name":42,"mac":"BB"})"));

    // A second save must neither lose x nor write it twice: c1, b1 and x make 3.
    m_store.removeProfile("k1");
    EXPECT_EQ(ids(), (QStringList{"c1", "b1"}));
    EXPECT_EQ(readJsonText(text("printer_profiles_v1"))->size(), 3u);
}

TEST_F(PrinterSettingsStoreTest, ListsThatCannotBeReadFallBackToTheLegacyPrinter) {
    storeText("printer_mac", "AA");
    // In turn: text that is not JSON, an object in place of an array, an array whose one entry is
    // refused for its numeric name, and an empty array. Each leaves no usable printer, so the
    // legacy one answers.
    for (const char* stored : {"{not json", R"({"id":"a"})", R"([{"id":"a","name":5,"mac":"B"}])", "[]"}) {
        SCOPED_TRACE(stored);
        storeText("printer_profiles_v1", stored);
        EXPECT_EQ(ids(), QStringList{"counter-legacy"});
    }
    m_settings.put("printer_profiles_v1", Value(12));
    EXPECT_EQ(ids(), QStringList{"counter-legacy"});
}

TEST_F(PrinterSettingsStoreTest, SavingMirrorsTheFirstEnabledCounterPrinterIntoTheLegacyKeys) {
    // The switched-off c0 stands before c1, so taking the first counter printer without looking at
    // the switch would mirror "00" instead of "22".
    ConfiguredPrinter off = printer("c0", PrinterRole::counter, "00");
    off.enabled = false;
    m_store.saveProfiles({printer("k1", PrinterRole::kot, "11"), off, printer("c1", PrinterRole::counter, "22")});
    EXPECT_EQ(text("printer_mac"), "22");
    EXPECT_EQ(text("printer_name"), "P c1");

    m_store.saveProfiles({printer("k1", PrinterRole::kot, "11")});
    EXPECT_EQ(text("printer_mac"), "22");  // a list without a counter printer leaves them
    // so the legacy printer still answers for the counter
    EXPECT_EQ(m_store.getCounterPrinter()->id, "counter-legacy");
}

TEST_F(PrinterSettingsStoreTest, RemovingTheLastCounterPrinterDeletesTheLegacyKeys) {
    m_store.saveProfiles({printer("c1", PrinterRole::counter, "22"), printer("k1", PrinterRole::kot, "11")});
    m_store.removeProfile("k1");
    EXPECT_TRUE(has("printer_mac"));
    m_store.removeProfile("c1");
    EXPECT_FALSE(has("printer_mac"));
    EXPECT_FALSE(has("printer_name"));

    m_store.saveProfiles({printer("c1", PrinterRole::counter, "22"), printer("k1", PrinterRole::kot, "11")});
    m_store.clearPrinter();
    EXPECT_EQ(ids(), QStringList{"k1"});
    EXPECT_FALSE(has("printer_mac"));
}

TEST_F(PrinterSettingsStoreTest, SavingADeviceReplacesTheCounterPrinterAndChoosesItsLink) {
    m_store.savePrinter({"Counter", "USB:001"});
    ConfiguredPrinter first = m_store.getCounterPrinter().value();
    EXPECT_EQ(first.link, "usb");
    EXPECT_EQ(QUuid::fromString(first.id).version(), QUuid::Random);

    m_store.savePrinter({"BT", "AA:BB"});
    ConfiguredPrinter second = m_store.getCounterPrinter().value();
    EXPECT_EQ(second.id, first.id);
    EXPECT_EQ(second.link, "bluetooth");  // a USB link does not outlive a Bluetooth address

    // savePrinter never sets "btcom" itself, so the link is planted through upsertProfile; the id
    // is the same, so the entry is replaced in place.
    ConfiguredPrinter com = second;
    com.link = QStringLiteral("btcom");
    com.categories = {"Bills"};
    m_store.upsertProfile(com);
    // "COM5" is not a USB address and the link is neither "usb" nor empty, so "btcom" and the
    // categories carry over to the new device.
    m_store.savePrinter({"COM printer", "COM5"});
    const ConfiguredPrinter third = m_store.getCounterPrinter().value();
    EXPECT_EQ(third.link, "btcom");
    EXPECT_EQ(third.categories, QStringList{"Bills"});
    EXPECT_EQ(third.mac, "COM5");
    EXPECT_EQ(m_store.loadProfiles().size(), 1);
}

TEST_F(PrinterSettingsStoreTest, ANewCounterPrinterLeavesExactlyOneAtTheHead) {
    m_store.saveProfiles({printer("k1", PrinterRole::kot, "11"), printer("c1", PrinterRole::counter, "22"),
                          printer("c2", PrinterRole::counter, "33")});
    // c3 is a new id with the counter role, so c1 and c2 go and c3 takes the head, before k1.
    m_store.upsertProfile(printer("c3", PrinterRole::counter, "44"));
    EXPECT_EQ(ids(), (QStringList{"c3", "k1"}));

    ConfiguredPrinter renamed = printer("k1", PrinterRole::kot, "55");
    m_store.upsertProfile(renamed);
    EXPECT_EQ(ids(), (QStringList{"c3", "k1"}));
    EXPECT_EQ(m_store.findById("k1")->mac, "55");
    EXPECT_FALSE(m_store.findById("k"));
}

TEST_F(PrinterSettingsStoreTest, KitchenPrintersAndCategoryRouting) {
    // k0 takes "pizza" and stands before k1, so routing that overlooked the switch would choose
    // it.
    ConfiguredPrinter off = printer("k0", PrinterRole::kot, "00", {"pizza"});
    off.enabled = false;
    m_store.saveProfiles({printer("c1", PrinterRole::counter, "CC"), off,
                          printer("b1", PrinterRole::bar, "BB", {"  Drinks "}),
                          printer("k1", PrinterRole::kot, "KK", {"Pizza"})});

    EXPECT_EQ(m_store.getKotPrinters().size(), 1);
    EXPECT_EQ(m_store.defaultKotPrinter()->id, "k1");
    EXPECT_EQ(m_store.kotPrinterForCategory(" DRINKS")->id, "b1");
    EXPECT_EQ(m_store.kotPrinterForCategory("pizza")->id, "k1");
    EXPECT_FALSE(m_store.kotPrinterForCategory("  "));
    EXPECT_FALSE(m_store.kotPrinterForCategory("Dessert"));

    m_store.removeProfile("k1");
    EXPECT_EQ(m_store.defaultKotPrinter()->id, "c1");
}

TEST_F(PrinterSettingsStoreTest, PreferencesReadTheirDefaultsForMissingOrOddValues) {
    EXPECT_EQ(m_store.getPaperSize(), PrinterPaperSize::mm58);
    EXPECT_EQ(m_store.billFont(), BillPrintFont::normal);
    EXPECT_EQ(m_store.billDarkness(), BillPrintDarkness::normal);
    // A number is not text, so even 80 is not read as a paper width and the default holds.
    m_settings.put("printer_paper_size", Value(80));
    storeText("bill_print_font", "huge");
    EXPECT_EQ(m_store.getPaperSize(), PrinterPaperSize::mm58);
    EXPECT_EQ(m_store.billFont(), BillPrintFont::normal);

    m_store.savePaperSize(PrinterPaperSize::mm80);
    m_store.saveBillFont(BillPrintFont::large);
    m_store.saveBillDarkness(BillPrintDarkness::dark);
    // Checks the stored names themselves, since a changed name would turn choices already in a box
    // into defaults.
    EXPECT_EQ(text("printer_paper_size"), "mm80");
    EXPECT_EQ(text("bill_print_tone"), "dark");
    EXPECT_EQ(m_store.getPaperSize(), PrinterPaperSize::mm80);
    EXPECT_EQ(m_store.billFont(), BillPrintFont::large);
    EXPECT_EQ(m_store.billDarkness(), BillPrintDarkness::dark);

    PrintAfterSaveSettings printAfterSave(m_settings);
    EXPECT_TRUE(printAfterSave.enabled());
    // 0 is a number, not a boolean, so it does not switch printing off; a stored false does.
    m_settings.put("print_after_save_v1", Value(0));
    EXPECT_TRUE(printAfterSave.enabled());
    printAfterSave.setEnabled(false);
    EXPECT_FALSE(printAfterSave.enabled());
}

TEST_F(PrinterSettingsStoreTest, TheConnectionHistoryKeepsEachAddressOnceNewestFirst) {
    // One more connection than the history holds, with the clock moved on before each so that no
    // two share a time: aa:1 drops out and aa:13 to aa:2 remain.
    for (int i = 1; i <= 13; ++i) {
        m_clock.advance(1000);
        m_store.rememberConnection({QString(), QStringLiteral("aa:%1").arg(i)});
    }
    m_store.rememberConnection({"USB", "usb:1"});
    m_store.rememberConnection({"Blank", "  "});
    QList<PrinterConnectionRecord> history = m_store.connectionHistory(std::nullopt);
    ASSERT_EQ(history.size(), 12);
    EXPECT_EQ(history.first().mac, "aa:13");
    EXPECT_EQ(history.first().name, "Printer");
    EXPECT_EQ(history.last().mac, "aa:2");

    m_clock.advance(1000);
    // Matches aa:5 once trimmed and without regard to case, so the 12 records stay 12; the saved
    // printer CC:01 was never connected and makes 13, at time 0 and so last.
    m_store.rememberConnection({"Again", " AA:5 "});
    history = m_store.connectionHistory(PrinterDevice{"Never", " CC:01 "});
    ASSERT_EQ(history.size(), 13);
    EXPECT_EQ(history.first(), (PrinterConnectionRecord{"AA:5", "Again", m_clock.nowMs()}));
    EXPECT_EQ(history.last(), (PrinterConnectionRecord{"CC:01", "Never", 0}));

    storeText("bt_connection_history_v1", R"([{"mac":"a","at_ms":"soon"}])");
    EXPECT_TRUE(m_store.connectionHistory(std::nullopt).isEmpty());
}

TEST(PrinterDevice, SearchMatchesByNameOrAddressWithOrWithoutSeparators) {
    struct Case {
        const char* query;
        const char* name;
        const char* mac;
        bool matches;
    };
    // Blanks alone match everything, yet ": -" matches nothing: a query made only of separators
    // must not be taken as a blank one. "aabb" finds "AA-BB-CC" because separators may be left
    // out, and a device without an address can still match by name.
    const Case cases[] = {
        {"   ", "Anything", "", true},       {"pos", "POS-58 Printer", "", true},
        {"aa bb", "X", "AA:BB:CC", true},    {"bb:cc", "X", "AA:BB:CC", true},
        {"aabb", "X", "AA-BB-CC", true},     {"zz", "X", "AA:BB", false},
        {"aa", "X", "", false},               {": -", "X", "AA:BB", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query);
        EXPECT_EQ(matchesPrinterQuery(QString::fromLatin1(c.query), QString::fromLatin1(c.name),
                                      QString::fromLatin1(c.mac)),
                  c.matches);
    }
    EXPECT_TRUE(isLikelyNonPrinter("Galaxy WATCH 4"));
    EXPECT_TRUE(isLikelyNonPrinter("JBL Flip Speaker"));
    EXPECT_TRUE(isLikelyNonPrinter("Sony TV Bravia"));
    EXPECT_FALSE(isLikelyNonPrinter("MTP-II Thermal"));
    // "TV" as a separate word, as in "Sony TV Bravia", marks a device as no printer; at the end of
    // a model name it must not rule one out.
    EXPECT_FALSE(isLikelyNonPrinter("RPP02TV"));

    const PrinterDevice usb{"Desk", "USB:002"};
    EXPECT_TRUE(usb.isUsb());
    EXPECT_EQ(usb.connectionLabel(), "USB cable");
    EXPECT_EQ(usb.toString(), "Desk (USB:002)");
}

}  // namespace
}  // namespace morvane
