#include "server/storage/schema_migrations.h"

#include <string>

#include "server/storage/database.h"

namespace morvane::server {

namespace {

// Ids of shops, users and sessions are drawn at random by the server, so a database made afresh
// never gives a counter an owner id it already knew for another shop. A shop's records carry its
// change number `seq`: a pull reads the records after its cursor by the index on (shop_id, seq),
// each record once, as it stands. Stock is kept per product, never summed from the movements.
constexpr std::string_view kFirstSchema = R"sql(
CREATE TABLE shops (
  id BIGINT PRIMARY KEY,
  name TEXT NOT NULL DEFAULT '',
  business_type TEXT NOT NULL DEFAULT '',
  profile_pending INTEGER NOT NULL DEFAULT 0,
  change_seq BIGINT NOT NULL DEFAULT 0,
  created_ms BIGINT NOT NULL
);
CREATE TABLE users (
  id BIGINT PRIMARY KEY,
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  username TEXT NOT NULL UNIQUE,
  mobile TEXT UNIQUE,
  password_salt TEXT,
  password_hash TEXT,
  display_name TEXT NOT NULL DEFAULT '',
  staff_role TEXT NOT NULL DEFAULT 'owner',
  is_staff INTEGER NOT NULL DEFAULT 0,
  is_active INTEGER NOT NULL DEFAULT 1,
  created_ms BIGINT NOT NULL
);
CREATE INDEX users_by_shop ON users (shop_id);
CREATE TABLE sessions (
  id BIGINT PRIMARY KEY,
  token_hash TEXT NOT NULL UNIQUE,
  user_id BIGINT NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  device_id TEXT NOT NULL DEFAULT '',
  device_name TEXT NOT NULL DEFAULT '',
  platform TEXT NOT NULL DEFAULT '',
  app_version TEXT NOT NULL DEFAULT '',
  created_ms BIGINT NOT NULL,
  last_seen_ms BIGINT NOT NULL,
  last_pull_ms BIGINT NOT NULL DEFAULT 0,
  pull_cursor BIGINT NOT NULL DEFAULT 0
);
CREATE INDEX sessions_by_user ON sessions (user_id);
CREATE INDEX sessions_by_shop ON sessions (shop_id);
CREATE TABLE otp_codes (
  mobile TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  attempts INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE bill_series (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  year TEXT NOT NULL,
  last_seq BIGINT NOT NULL,
  PRIMARY KEY (shop_id, year)
);
CREATE TABLE bill_numbers (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  bill_no TEXT NOT NULL,
  year TEXT NOT NULL,
  seq BIGINT NOT NULL,
  bill_id TEXT,
  released INTEGER NOT NULL DEFAULT 0,
  issued_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, bill_no)
);
CREATE INDEX bill_numbers_released ON bill_numbers (shop_id, year, released, seq);
CREATE UNIQUE INDEX bill_numbers_by_bill ON bill_numbers (shop_id, bill_id);
CREATE TABLE records (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  entity TEXT NOT NULL,
  id TEXT NOT NULL,
  version BIGINT NOT NULL,
  stamp_ms BIGINT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  payload TEXT NOT NULL,
  seq BIGINT NOT NULL,
  changed_ms BIGINT NOT NULL,
  session_id BIGINT,
  PRIMARY KEY (shop_id, entity, id)
);
CREATE UNIQUE INDEX records_by_change ON records (shop_id, seq);
CREATE INDEX records_by_time ON records (shop_id, changed_ms);
CREATE TABLE product_stock (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  product_id TEXT NOT NULL,
  stock DOUBLE PRECISION NOT NULL,
  PRIMARY KEY (shop_id, product_id)
);
CREATE TABLE push_replies (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  push_id TEXT NOT NULL,
  reply TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, push_id)
);
CREATE INDEX push_replies_by_age ON push_replies (shop_id, created_ms);
)sql";

// Product photos, kept apart from the product records so that a pull of changes never carries them:
// a counter fetches a photo on its own when its version is newer than the one it holds.
constexpr std::string_view kProductPictures = R"sql(
CREATE TABLE product_pictures (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  product_id TEXT NOT NULL,
  version BIGINT NOT NULL,
  picture_b64 TEXT NOT NULL,
  PRIMARY KEY (shop_id, product_id)
);
)sql";

// When each record was made on its counter, so that a new counter's first pull takes the newest
// bills and movements and pages the older ones by this index, newest first.
constexpr std::string_view kRecordAges = R"sql(
ALTER TABLE records ADD COLUMN created_ms BIGINT NOT NULL DEFAULT 0;
CREATE INDEX records_by_age ON records (shop_id, entity, created_ms, id);
)sql";

// Each person's counter PIN, kept as a salted hash, for switching a counter to them.
constexpr std::string_view kCounterPins = R"sql(
ALTER TABLE users ADD COLUMN pin_salt TEXT;
ALTER TABLE users ADD COLUMN pin_hash TEXT;
)sql";

// Sign-in tries counted per subject, so limits hold across restarts and across the processes of
// one PostgreSQL; and each shop's salt of its counter PINs. A PIN names one person of its shop, so
// one salt per shop lets a switch find the person by one hash, where a salt per person took one
// hash per person; a PIN hashed before keeps its own salt in users.pin_salt until it is next used.
constexpr std::string_view kSignInLimits = R"sql(
CREATE TABLE sign_in_tries (
  scope TEXT NOT NULL,
  subject TEXT NOT NULL,
  tries INTEGER NOT NULL,
  window_start_ms BIGINT NOT NULL,
  locked_until_ms BIGINT NOT NULL,
  PRIMARY KEY (scope, subject)
);
CREATE INDEX sign_in_tries_by_age ON sign_in_tries (window_start_ms);
ALTER TABLE shops ADD COLUMN pin_salt TEXT;
CREATE INDEX users_by_pin ON users (shop_id, pin_hash);
)sql";

// Running numbers of each shop apart (print jobs, guests' orders), the shop's series of order
// tokens, the push token of each signed-in device, and the print jobs waiting for the shop's
// printing counter: a poll reads the waiting ones by (shop_id, printed_ms, id), and a retried post
// finds its job by its client key.
constexpr std::string_view kCountersTokensAndPrintJobs = R"sql(
CREATE TABLE shop_counters (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  name TEXT NOT NULL,
  last_value BIGINT NOT NULL,
  PRIMARY KEY (shop_id, name)
);
CREATE TABLE token_series (
  shop_id BIGINT PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
  day TEXT NOT NULL,
  last_number BIGINT NOT NULL
);
CREATE TABLE push_tokens (
  session_id BIGINT PRIMARY KEY REFERENCES sessions(id) ON DELETE CASCADE,
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  push_token TEXT NOT NULL,
  updated_ms BIGINT NOT NULL
);
CREATE INDEX push_tokens_by_shop ON push_tokens (shop_id);
CREATE TABLE print_jobs (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  kind TEXT NOT NULL,
  client_key TEXT NOT NULL,
  payload TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  printed_ms BIGINT,
  PRIMARY KEY (shop_id, id)
);
CREATE UNIQUE INDEX print_jobs_by_key ON print_jobs (shop_id, client_key);
CREATE INDEX print_jobs_waiting ON print_jobs (shop_id, printed_ms, id);
)sql";

// The shops' public menu pages and the orders their guests place there: a table's open visit is
// found by (shop_id, table_key, is_open), a poll reads the live orders by (shop_id, live, id), and
// a visit's end finds its orders by (shop_id, visit_id). The rings about kitchen tickets are kept.
constexpr std::string_view kGuestOrders = R"sql(
CREATE TABLE public_menus (
  shop_id BIGINT PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
  slug TEXT NOT NULL UNIQUE
);
CREATE TABLE qr_visits (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  session_no TEXT NOT NULL,
  table_label TEXT NOT NULL,
  table_key TEXT NOT NULL,
  is_open INTEGER NOT NULL,
  customer_name TEXT NOT NULL,
  customer_mobile TEXT NOT NULL,
  bill_no TEXT NOT NULL,
  guest_mismatch INTEGER NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, id)
);
CREATE INDEX qr_visits_open ON qr_visits (shop_id, table_key, is_open);
CREATE TABLE qr_orders (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  order_no TEXT NOT NULL,
  visit_id BIGINT NOT NULL,
  customer_name TEXT NOT NULL,
  customer_mobile TEXT NOT NULL,
  table_label TEXT NOT NULL,
  note TEXT NOT NULL,
  items TEXT NOT NULL,
  total DOUBLE PRECISION NOT NULL,
  status TEXT NOT NULL,
  paid INTEGER NOT NULL,
  created_at TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  live INTEGER NOT NULL,
  PRIMARY KEY (shop_id, id)
);
CREATE INDEX qr_orders_live ON qr_orders (shop_id, live, id);
CREATE INDEX qr_orders_by_visit ON qr_orders (shop_id, visit_id);
CREATE TABLE staff_rings (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  kind TEXT NOT NULL,
  table_label TEXT NOT NULL,
  ticket BIGINT NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, id)
);
)sql";

// The bills the counters handed over for their customers' WhatsApp, the picture's size in place
// of the picture.
constexpr std::string_view kWhatsAppBills = R"sql(
CREATE TABLE whatsapp_bills (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  phone TEXT NOT NULL,
  customer_name TEXT NOT NULL,
  shop_name TEXT NOT NULL,
  invoice_no TEXT NOT NULL,
  amount TEXT NOT NULL,
  image_bytes BIGINT NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, id)
);
)sql";

// A shop's request to be deleted, the code its owner confirms it with, and the record of shops
// deleted, which outlives them.
constexpr std::string_view kShopDeletions = R"sql(
CREATE TABLE account_deletions (
  shop_id BIGINT PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
  status TEXT NOT NULL,
  requested_ms BIGINT NOT NULL
);
CREATE TABLE deletion_otps (
  shop_id BIGINT PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
  code_hash TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  tries INTEGER NOT NULL
);
CREATE TABLE deleted_shops (
  shop_id BIGINT NOT NULL,
  shop_name TEXT NOT NULL,
  requested_ms BIGINT NOT NULL,
  completed_ms BIGINT NOT NULL
);
)sql";

// Label designs: each shop's admin templates, which every pull carries, and the sticker
// catalogue open to every counter.
constexpr std::string_view kLabelDesigns = R"sql(
CREATE TABLE label_templates (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id TEXT NOT NULL,
  template TEXT NOT NULL,
  updated_ms BIGINT NOT NULL,
  deleted INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY (shop_id, id)
);
CREATE TABLE sticker_designs (
  id TEXT PRIMARY KEY,
  design TEXT NOT NULL
);
)sql";

// The stocks a push held at 0 where a shop that blocks selling below zero sold the last unit on
// two counters, read by the day for the counters' pulls.
constexpr std::string_view kStockFloors = R"sql(
CREATE TABLE stock_floors (
  shop_id BIGINT NOT NULL REFERENCES shops(id) ON DELETE CASCADE,
  id BIGINT NOT NULL,
  product_id TEXT NOT NULL,
  product_name TEXT NOT NULL,
  bill_no TEXT NOT NULL,
  created_ms BIGINT NOT NULL,
  PRIMARY KEY (shop_id, id)
);
CREATE INDEX stock_floors_by_time ON stock_floors (shop_id, created_ms);
)sql";

// Who a record's last change came from, when the server kept it as that counter sent it: that
// counter's pulls pass it by, as it holds the record already. Empty where the server changed what
// it was sent (a number given, a stamp from a clock ahead, a stock it counts otherwise, a merge), and
// for every record written before this column, so such a change still goes back to its counter.
constexpr std::string_view kRecordsSentAsKept = R"sql(
ALTER TABLE records ADD COLUMN sent_by BIGINT;
)sql";

// A shop's count of changes, in a table of its own: a push moves it, and a row of `shops` rewritten
// by every push was read, version upon version, by every check of a shop's key that any row
// written for the shop makes.
constexpr std::string_view kShopChanges = R"sql(
CREATE TABLE shop_changes (
  shop_id BIGINT PRIMARY KEY REFERENCES shops(id) ON DELETE CASCADE,
  change_seq BIGINT NOT NULL DEFAULT 0
);
INSERT INTO shop_changes (shop_id, change_seq) SELECT id, change_seq FROM shops;
ALTER TABLE shops DROP COLUMN change_seq;
)sql";

constexpr SchemaStep kSteps[] = {{1, kFirstSchema},  {2, kProductPictures}, {3, kRecordAges},
                                 {4, kCounterPins},  {5, kSignInLimits},    {6, kCountersTokensAndPrintJobs},
                                 {7, kGuestOrders},  {8, kWhatsAppBills},
                                 {9, kShopDeletions}, {10, kLabelDesigns}, {11, kStockFloors},
                                 {12, kRecordsSentAsKept}, {13, kShopChanges}};

// Any number, the same in every process of this server: the lock the starting processes share.
constexpr std::int64_t kMigrationLock = 7'310'093;

}  // namespace

std::span<const SchemaStep> schemaSteps() { return kSteps; }

int migrate(Database& database, std::int64_t nowMs) {
    database.write([](SqlConnection& sql) {
        if (sql.dialect() == SqlDialect::postgres) sql.exec("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
        sql.exec("CREATE TABLE IF NOT EXISTS schema_versions (version INTEGER PRIMARY KEY, applied_ms BIGINT NOT NULL)");
    });
    int current = 0;
    for (const SchemaStep& step : kSteps) {
        database.write([&](SqlConnection& sql) {
            if (sql.dialect() == SqlDialect::postgres) sql.exec("SELECT pg_advisory_xact_lock(?)", {kMigrationLock});
            const SqlRows rows = sql.exec("SELECT COALESCE(MAX(version), 0) FROM schema_versions");
            current = static_cast<int>(rows.front().integer(0));
            if (current >= step.version) return;
            sql.execScript(step.sql);
            sql.exec("INSERT INTO schema_versions (version, applied_ms) VALUES (?, ?)",
                     {std::int64_t{step.version}, nowMs});
            current = step.version;
        });
    }
    if (current > kSteps[std::size(kSteps) - 1].version)
        throw SqlError(SqlError::Kind::other, "the database holds schema version " + std::to_string(current) +
                                                  ", newer than this server knows; start a newer server");
    return current;
}

}  // namespace morvane::server
