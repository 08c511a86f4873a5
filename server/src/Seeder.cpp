/*
 * Creates the database tables and, on the first run for a data folder, fills them with a
 * catalogue, a store, pictures and a demo user with a past. Rows and picture files are tied
 * together by position: the entry at index i gets id i + 1, and its picture is named after that
 * id. The catalogue has to be in place before the demo user, whose purchases and views look up its
 * episodes. All rows go into one transaction, together with the mark that stops a second seeding.
 */
#include "Seeder.h"

#include <filesystem>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "CatalogueData.h"
#include "ClipMaker.h"
#include "Crypto.h"
#include "Database.h"
#include "PictureMaker.h"
#include "TimeUtil.h"
#include "Transaction.h"

namespace {

// Executed on every start, so each statement has to do nothing when its object already exists. A
// column added to a CREATE TABLE here therefore reaches new databases only. In users, coin_qty is
// the whole balance and free_coin_qty the free part of it, which the CHECK keeps between zero and
// the whole.
const char* const schema = R"SQL(
CREATE TABLE IF NOT EXISTS meta(key TEXT PRIMARY KEY, value TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS files(
  url_path TEXT PRIMARY KEY, file_path TEXT NOT NULL, content_type TEXT NOT NULL, user_id INTEGER);
CREATE TABLE IF NOT EXISTS channels(id INTEGER PRIMARY KEY, name TEXT NOT NULL, sort INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS dramas(
  id INTEGER PRIMARY KEY, drama_key TEXT NOT NULL UNIQUE, channel_id INTEGER NOT NULL REFERENCES channels(id),
  title TEXT NOT NULL, details TEXT NOT NULL, tags TEXT NOT NULL, cover TEXT NOT NULL, total_ep INTEGER NOT NULL,
  free_ep INTEGER NOT NULL, charge_mode INTEGER NOT NULL, episode_price INTEGER NOT NULL,
  drama_price INTEGER NOT NULL, hot INTEGER NOT NULL, like_count INTEGER NOT NULL, share_count INTEGER NOT NULL,
  create_time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS episodes(
  id INTEGER PRIMARY KEY, drama_id INTEGER NOT NULL REFERENCES dramas(id), sort_id INTEGER NOT NULL,
  video_key TEXT NOT NULL UNIQUE, media_key TEXT NOT NULL UNIQUE, create_time INTEGER NOT NULL,
  UNIQUE(drama_id, sort_id));
CREATE TABLE IF NOT EXISTS banners(
  id INTEGER PRIMARY KEY, drama_id INTEGER NOT NULL REFERENCES dramas(id), picture TEXT NOT NULL);
CREATE TABLE IF NOT EXISTS blocks(
  id INTEGER PRIMARY KEY, label TEXT NOT NULL, icon TEXT NOT NULL, style_id INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS block_items(
  block_id INTEGER NOT NULL REFERENCES blocks(id), drama_id INTEGER NOT NULL REFERENCES dramas(id),
  sort INTEGER NOT NULL, PRIMARY KEY(block_id, drama_id));
CREATE TABLE IF NOT EXISTS coin_packages(
  id INTEGER PRIMARY KEY, coin_qty INTEGER NOT NULL, free_coin_qty INTEGER NOT NULL, price INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vip_packages(
  id INTEGER PRIMARY KEY, name TEXT NOT NULL, discount_price INTEGER NOT NULL, price INTEGER NOT NULL,
  description TEXT NOT NULL, years INTEGER NOT NULL, months INTEGER NOT NULL, days INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS users(
  id INTEGER PRIMARY KEY, mobile TEXT NOT NULL UNIQUE, openid TEXT NOT NULL, nickname TEXT, avatar TEXT,
  sex INTEGER, area_id INTEGER, birthday INTEGER, detail_address TEXT,
  coin_qty INTEGER NOT NULL DEFAULT 0 CHECK(coin_qty >= 0),
  free_coin_qty INTEGER NOT NULL DEFAULT 0 CHECK(free_coin_qty >= 0 AND free_coin_qty <= coin_qty),
  vip_expire INTEGER, create_time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sessions(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  access_hash TEXT NOT NULL UNIQUE, access_expire INTEGER NOT NULL,
  refresh_hash TEXT NOT NULL UNIQUE, refresh_expire INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS refresh_chains(
  refresh_hash TEXT PRIMARY KEY, chain TEXT NOT NULL, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  spent INTEGER NOT NULL, refresh_expire INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS refresh_chains_by_chain ON refresh_chains(chain);
CREATE TABLE IF NOT EXISTS sms_codes(
  mobile TEXT PRIMARY KEY, salt TEXT NOT NULL, code_hash TEXT NOT NULL, sent_at INTEGER NOT NULL,
  expire_at INTEGER NOT NULL, wrong_tries INTEGER NOT NULL, used INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS sms_daily(
  mobile TEXT NOT NULL, day TEXT NOT NULL, sends INTEGER NOT NULL DEFAULT 0, failures INTEGER NOT NULL DEFAULT 0,
  PRIMARY KEY(mobile, day));
CREATE TABLE IF NOT EXISTS views(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, drama_id INTEGER NOT NULL REFERENCES dramas(id),
  episode_id INTEGER NOT NULL REFERENCES episodes(id), update_time INTEGER NOT NULL, PRIMARY KEY(user_id, drama_id));
CREATE TABLE IF NOT EXISTS collects(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, drama_id INTEGER NOT NULL REFERENCES dramas(id),
  create_time INTEGER NOT NULL, PRIMARY KEY(user_id, drama_id));
CREATE TABLE IF NOT EXISTS tipoffs(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  target_id INTEGER NOT NULL, target_type INTEGER NOT NULL, title TEXT, content TEXT, create_time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS tracking(
  id INTEGER PRIMARY KEY, user_id TEXT, type INTEGER, name TEXT, body TEXT NOT NULL, received INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS episode_purchases(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, episode_id INTEGER NOT NULL REFERENCES episodes(id),
  price INTEGER NOT NULL, create_time INTEGER NOT NULL, PRIMARY KEY(user_id, episode_id));
CREATE TABLE IF NOT EXISTS drama_purchases(
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, drama_id INTEGER NOT NULL REFERENCES dramas(id),
  price INTEGER NOT NULL, create_time INTEGER NOT NULL, PRIMARY KEY(user_id, drama_id));
CREATE TABLE IF NOT EXISTS orders(
  id INTEGER PRIMARY KEY, merchant_order_id TEXT NOT NULL UNIQUE, pay_hash TEXT UNIQUE,
  user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, kind TEXT NOT NULL, package_id INTEGER NOT NULL,
  subject TEXT NOT NULL, body TEXT NOT NULL, price INTEGER NOT NULL, status INTEGER NOT NULL, channel_code TEXT,
  user_ip TEXT, create_time INTEGER NOT NULL, expire_time INTEGER NOT NULL, submit_time INTEGER,
  success_time INTEGER);
CREATE TABLE IF NOT EXISTS coin_trades(
  id INTEGER PRIMARY KEY, trade_no TEXT NOT NULL UNIQUE, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,
  direction INTEGER NOT NULL, type INTEGER NOT NULL, coin_qty INTEGER NOT NULL, free_coin_qty INTEGER NOT NULL,
  create_time INTEGER NOT NULL);
CREATE TABLE IF NOT EXISTS vip_records(
  id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, name TEXT NOT NULL,
  begin_time INTEGER NOT NULL, end_time INTEGER NOT NULL, paid_amount INTEGER NOT NULL, create_time INTEGER NOT NULL);
CREATE INDEX IF NOT EXISTS episodes_by_drama ON episodes(drama_id, sort_id);
CREATE INDEX IF NOT EXISTS dramas_by_channel ON dramas(channel_id, id);
CREATE INDEX IF NOT EXISTS views_by_user ON views(user_id, update_time);
CREATE INDEX IF NOT EXISTS orders_waiting ON orders(status, submit_time);
CREATE INDEX IF NOT EXISTS trades_by_user ON coin_trades(user_id, id);
)SQL";

// Spreads the dramas over the ranking: 37 is coprime with 60, so every drama gets its own place.
int hotness(int index) {
    // The product modulo 60 is the rank, 0 being the hottest. Index 0 gives 100000; index 13 gives
    // 481 % 60 = 1 and so 98500; rank 59 still leaves 11500. Indexes 60 apart share a value. The
    // ranking block in seedCatalogue repeats this formula, so the two must change together.
    return 100000 - (index * 37) % 60 * 1500;
}

// Between 10 and 90 episodes, fixed by the index: 0 gives 10, and 3 gives 10 + 87 % 81 = 16.
int totalEpisodes(int index) {
    return 10 + (index * 29) % 81;
}

// Shared by seedCatalogue and seedPictures, so that the title printed on an extra drama's cover is
// the one in its row. Numbers start at 1.
std::string extraTitle(const std::string& channel, int number) {
    return channel + "加映 第" + std::to_string(number) + "部";
}

}  // namespace

Seeder::Seeder(Database& database, std::string dataDir, int extraDramas)
    : database_(database), dataDir_(std::move(dataDir)), extraDramas_(extraDramas) {}

// True when this call seeded the folder, false when it was seeded before; the tables are brought
// into being in both cases. Errors leave as exceptions, before the commit.
bool Seeder::run() {
    database_.execute(schema);
    {
        // Any row under this key counts, whatever its value. The block ends the query's life
        // before the transaction starts.
        auto seeded = database_.prepare("SELECT value FROM meta WHERE key = 'seeded'");
        if (seeded.step()) return false;
    }
    // Folders that already exist are no error, so a run after a failed one gets past this point.
    // The picture folders must be there before seedPictures writes into them.
    for (const char* folder : {"pictures/covers", "pictures/banners", "pictures/icons", "media", "uploads"}) {
        std::filesystem::create_directories(dataDir_ + "/" + folder);
    }
    Transaction transaction(database_);
    seedCatalogue();
    seedStore();
    seedPictures();
    seedDemoUser();
    // The mark belongs to the same transaction as the rows it speaks for, so they are committed
    // together. Written outside, it could claim a seeding that had not been completed.
    database_.prepare("INSERT INTO meta(key, value) VALUES('seeded', ?)")
        .bind(TimeUtil::dateTimeText(TimeUtil::nowMs()))
        .run();
    transaction.commit();
    return true;
}

void Seeder::seedCatalogue() {
    const int64_t now = TimeUtil::nowMs();
    const auto& channels = CatalogueData::channels();
    // Ids are given explicitly as position + 1, because dramas name their channel by its position
    // in this list and addDrama turns that into an id the same way.
    for (size_t i = 0; i < channels.size(); ++i) {
        database_.prepare("INSERT INTO channels(id, name, sort) VALUES(?, ?, ?)")
            .bind(static_cast<int64_t>(i + 1))
            .bind(channels[i])
            .bind(static_cast<int64_t>(i))
            .run();
    }
    const auto& dramas = CatalogueData::dramas();
    const int count = static_cast<int>(dramas.size());
    for (int i = 0; i < count; ++i) {
        const auto& drama = dramas[i];
        // Newer dramas further down the list, a day apart, so "newest" has a meaning.
        const int64_t created = now - static_cast<int64_t>(count - i) * 86400000;
        // The id must stay i + 1: seedPictures names the cover by it, and banners, blocks and the
        // demo user reach dramas through it. The index is passed as well, since the episode count
        // and prices are computed from it.
        addDrama(i + 1, drama.channel, drama.title, drama.details, drama.tags, i, hotness(i), created);
    }
    // Extra dramas are older and never hot, so the ranking, the hot list and "newest" stay as seeded.
    const std::string& firstChannel = channels.front();
    // Indexes carry on after the listed dramas. With 10 listed and 2 extra, the extras get ids 11
    // and 12 and are 11 and 12 days old, while the oldest listed one is 10 days old. A hotness of
    // 0 also makes their likes and shares 0.
    for (int k = 1; k <= extraDramas_; ++k) {
        const int index = count + k - 1;
        const int64_t created = now - static_cast<int64_t>(count + k) * 86400000;
        addDrama(index + 1, 0, extraTitle(firstChannel, k),
                 "为长列表加映的第" + std::to_string(k) + "部" + firstChannel + "短剧。", {firstChannel},
                 index, 0, created);
    }
    // The list holds zero-based drama positions, hence the + 1 for the drama id. The picture
    // address is built from the banner's own id and must match the one seedPictures registers.
    for (size_t i = 0; i < CatalogueData::bannerDramas().size(); ++i) {
        const int64_t id = static_cast<int64_t>(i + 1);
        database_.prepare("INSERT INTO banners(id, drama_id, picture) VALUES(?, ?, ?)")
            .bind(id)
            .bind(static_cast<int64_t>(CatalogueData::bannerDramas()[i] + 1))
            .bind("/pictures/banners/" + std::to_string(id) + ".jpg")
            .run();
    }
    const auto& blocks = CatalogueData::blocks();
    for (size_t b = 0; b < blocks.size(); ++b) {
        const int64_t blockId = static_cast<int64_t>(b + 1);
        // The first block gets style 1, all later ones style 2.
        database_.prepare("INSERT INTO blocks(id, label, icon, style_id) VALUES(?, ?, ?, ?)")
            .bind(blockId)
            .bind(blocks[b].label)
            .bind("/pictures/icons/" + blocks[b].icon)
            .bind(static_cast<int64_t>(b == 0 ? 1 : 2))
            .run();
        // A copy, because the ranking's members are appended to it while the catalogue data stays
        // as it is.
        std::vector<int> members = blocks[b].dramas;
        if (members.empty()) {
            // The ranking: the twelve hottest dramas.
            for (int rank = 0; rank < 12; ++rank) {
                // Finds the drama holding this rank by trying them all: rank 0 is index 0, rank 1
                // index 13, rank 2 index 26, as far as the list reaches. Going rank by rank puts
                // the members in order of falling hotness. Extra dramas are not looked at.
                for (int i = 0; i < static_cast<int>(dramas.size()); ++i) {
                    if ((i * 37) % 60 == rank) members.push_back(i);
                }
            }
        }
        // The position in the list becomes the display order. A drama named twice in one block
        // would violate the primary key and abort the seeding.
        for (size_t m = 0; m < members.size(); ++m) {
            database_.prepare("INSERT INTO block_items(block_id, drama_id, sort) VALUES(?, ?, ?)")
                .bind(blockId)
                .bind(static_cast<int64_t>(members[m] + 1))
                .bind(static_cast<int64_t>(m))
                .run();
        }
    }
}

// Inserts one drama and its episodes. What the caller doesn't pass is derived from index or hot:
// index 5 gives 74 episodes, 3 of them free, charge mode 3, 50 coins an episode and 20 * 74 = 1480
// for the whole drama. A hotness of 92500 gives 13214 likes and 2983 shares, by integer division.
void Seeder::addDrama(int64_t id, int channel, const std::string& title, const std::string& details,
                      const std::vector<std::string>& tags, int index, int hot, int64_t created) {
    const int total = totalEpisodes(index);
    database_
        .prepare(
            "INSERT INTO dramas(id, drama_key, channel_id, title, details, tags, cover, total_ep, free_ep, "
            "charge_mode, episode_price, drama_price, hot, like_count, share_count, create_time) "
            "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
        .bind(id)
        .bind(Crypto::randomHex(8))
        .bind(static_cast<int64_t>(channel + 1))
        .bind(title)
        .bind(details)
        .bind(nlohmann::json(tags).dump())
        .bind("/pictures/covers/" + std::to_string(id) + ".jpg")
        .bind(static_cast<int64_t>(total))
        .bind(static_cast<int64_t>(2 + index % 4))
        .bind(static_cast<int64_t>(1 + index % 3))
        .bind(static_cast<int64_t>(30 + 20 * (index % 4)))
        .bind(static_cast<int64_t>(20 * total))
        .bind(static_cast<int64_t>(hot))
        .bind(static_cast<int64_t>(hot / 7))
        .bind(static_cast<int64_t>(hot / 31))
        .bind(created)
        .run();
    // Episode numbers start at 1, and creation times lie a minute apart. The row id is left to the
    // database, so an episode has to be found by drama and number, as seedDemoUser does. The two
    // keys are drawn independently, so neither can be worked out from the other or from the
    // number.
    for (int sort = 1; sort <= total; ++sort) {
        database_
            .prepare(
                "INSERT INTO episodes(drama_id, sort_id, video_key, media_key, create_time) VALUES(?, ?, "
                "?, ?, ?)")
            .bind(id)
            .bind(static_cast<int64_t>(sort))
            .bind(Crypto::randomHex(8))
            .bind(Crypto::randomHex(16))
            .bind(created + sort * 60000)
            .run();
    }
}

// Package ids are position + 1, which the demo user's orders rely on for their package_id. Coin
// package prices are stored as listed, whereas those orders multiply the same figures by 100.
void Seeder::seedStore() {
    const auto& coins = CatalogueData::coinPackages();
    for (size_t i = 0; i < coins.size(); ++i) {
        database_.prepare("INSERT INTO coin_packages(id, coin_qty, free_coin_qty, price) VALUES(?, ?, ?, ?)")
            .bind(static_cast<int64_t>(i + 1))
            .bind(static_cast<int64_t>(coins[i].coinQty))
            .bind(static_cast<int64_t>(coins[i].freeCoinQty))
            .bind(static_cast<int64_t>(coins[i].price))
            .run();
    }
    const auto& vips = CatalogueData::vipPackages();
    for (size_t i = 0; i < vips.size(); ++i) {
        database_
            .prepare(
                "INSERT INTO vip_packages(id, name, discount_price, price, description, years, months, days) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, ?)")
            .bind(static_cast<int64_t>(i + 1))
            .bind(vips[i].name)
            .bind(static_cast<int64_t>(vips[i].discountPrice))
            .bind(static_cast<int64_t>(vips[i].price))
            .bind(vips[i].description)
            .bind(static_cast<int64_t>(vips[i].years))
            .bind(static_cast<int64_t>(vips[i].months))
            .bind(static_cast<int64_t>(vips[i].days))
            .run();
    }
}

// Draws the pictures and registers the address of those that are served. Names and numbering
// repeat those of seedCatalogue, so a change to either side has to be made in both.
void Seeder::seedPictures() {
    const auto& channels = CatalogueData::channels();
    const auto& dramas = CatalogueData::dramas();
    bool written = true;
    const int count = static_cast<int>(dramas.size());
    for (int i = 0; i < count + extraDramas_; ++i) {
        const std::string name = std::to_string(i + 1) + ".jpg";
        // Past the listed dramas the number restarts at 1: with 10 listed, i = 10 gives extra
        // drama 1, the one stored under id 11.
        const std::string title = i < count ? dramas[i].title : extraTitle(channels.front(), i - count + 1);
        const std::string& channel = i < count ? channels[dramas[i].channel] : channels.front();
        // The &= still makes the call after an earlier failure, so one bad file doesn't keep the
        // others from being attempted; the result is judged once, at the end.
        written &= PictureMaker::cover(dataDir_ + "/pictures/covers/" + name, title, channel, i * 47);
        // The file is written under dataDir_ but registered relative to it, so the table doesn't
        // depend on where the data folder lies.
        addFile("/pictures/covers/" + name, "pictures/covers/" + name, "image/jpeg");
    }
    for (size_t b = 0; b < CatalogueData::bannerDramas().size(); ++b) {
        const std::string name = std::to_string(b + 1) + ".jpg";
        written &=
            PictureMaker::banner(dataDir_ + "/pictures/banners/" + name, static_cast<int>(b) * 61 + 20);
        addFile("/pictures/banners/" + name, "pictures/banners/" + name, "image/jpeg");
    }
    const std::vector<std::string> glyphs = {"热", "新", "甜", "悬", "古", "燃"};
    const auto& blocks = CatalogueData::blocks();
    for (size_t b = 0; b < blocks.size(); ++b) {
        // The glyphs start over when there are more blocks than glyphs: the seventh block gets the
        // first one again.
        written &= PictureMaker::icon(dataDir_ + "/pictures/icons/" + blocks[b].icon,
                                      glyphs[b % glyphs.size()], static_cast<int>(b) * 53);
        addFile("/pictures/icons/" + blocks[b].icon, "pictures/icons/" + blocks[b].icon, "image/png");
    }
    // The PNG is only the source for the WebP picture made from it next, and must be written
    // first. Only the WebP gets an address.
    written &= PictureMaker::avatar(dataDir_ + "/pictures/avatar.png");
    written &=
        ClipMaker::convertPicture(dataDir_ + "/pictures/avatar.png", dataDir_ + "/pictures/avatar.webp");
    addFile("/avatar.webp", "pictures/avatar.webp", "image/webp");
    written &= PictureMaker::serviceQr(dataDir_ + "/pictures/qebkh.jpg", "糖栗果视频客服：tangliguo_kefu");
    addFile("/static/qebkh.jpg", "pictures/qebkh.jpg", "image/jpeg");
    // Leaves run before its commit, so the folder isn't marked as seeded with pictures lacking.
    if (!written) throw std::runtime_error("could not write the seeded pictures under " + dataDir_);
}

// Builds a user whose records agree with one another. The account starts with no coins, trade
// keeps a running balance as it writes the history, and the final balance is stored at the end.
// Needs the catalogue rows, and at least two VIP packages.
void Seeder::seedDemoUser() {
    const int64_t now = TimeUtil::nowMs();
    const int64_t hour = 3600000;
    const int64_t day = 24 * hour;
    database_
        .prepare(
            "INSERT INTO users(mobile, openid, nickname, coin_qty, free_coin_qty, vip_expire, create_time) "
            "VALUES(?, ?, ?, 0, 0, ?, ?)")
        .bind(std::string(demoMobile))
        .bind(Crypto::randomHex(12))
        .bind(std::string("糖友体验官"))
        .bind(now + 30 * day)
        .bind(now - 40 * day)
        .run();
    // Must be read before the next insert, which would replace the last id.
    const int64_t userId = database_.lastInsertId();
    // Running balances, kept apart here, while users.coin_qty holds their sum. Both lambdas below
    // work on this function's locals, and trade changes these two.
    int64_t paid = 0;
    int64_t free = 0;
    auto trade = [&](int direction, int type, int64_t coins, int64_t freeCoins, int64_t time) {
        database_
            .prepare(
                "INSERT INTO coin_trades(trade_no, user_id, direction, type, coin_qty, free_coin_qty, "
                "create_time) VALUES(?, ?, ?, ?, ?, ?, ?)")
            .bind("T" + Crypto::randomHex(10))
            .bind(userId)
            .bind(int64_t{direction})
            .bind(int64_t{type})
            .bind(coins)
            .bind(freeCoins)
            .bind(time)
            .run();
        // Direction 1 adds to the balance, any other value takes from it.
        const int64_t sign = direction == 1 ? 1 : -1;
        paid += sign * coins;
        free += sign * freeCoins;
    };
    // Writes an order that is already paid; status 10 is PaymentService::statusPaid. The given
    // time is that of the payment: the order was created 60 s earlier, submitted 30 s earlier, and
    // would have expired 840 s later, which makes a lifetime of 15 minutes. The price is stored in
    // hundredths of a yuan.
    auto order = [&](const std::string& kind, int64_t packageId, const std::string& subject, int64_t yuan,
                     int64_t time) {
        database_
            .prepare(
                "INSERT INTO orders(merchant_order_id, user_id, kind, package_id, subject, body, price, "
                "status, "
                "channel_code, create_time, expire_time, submit_time, success_time) "
                "VALUES(?, ?, ?, ?, ?, ?, ?, 10, 'alipay_qr', ?, ?, ?, ?)")
            .bind("TLG" + std::to_string(time) + Crypto::randomDigits(6))
            .bind(userId)
            .bind(kind)
            .bind(packageId)
            .bind(subject)
            .bind("糖栗果视频 " + subject)
            .bind(yuan * 100)
            .bind(time - 60000)
            .bind(time + 840000)
            .bind(time - 30000)
            .bind(time)
            .run();
    };

    // The first hundred free coins arrive at the very moment the account was created, 40 days ago.
    trade(1, 3, 0, 100, now - 40 * day);
    // Twelve coin purchases: more than one page of records.
    const auto& coins = CatalogueData::coinPackages();
    // Three days apart, from 36 days ago for i = 0 to 3 days ago for i = 11. The packages are
    // taken in turn, starting over when the list ends. Order and trade share one time, so the
    // payment and its coins line up.
    for (int i = 0; i < 12; ++i) {
        const auto& package = coins[i % coins.size()];
        const int64_t time = now - (36 - 3 * i) * day;
        order("coin", static_cast<int64_t>(i % coins.size() + 1),
              "金币充值 " + std::to_string(package.coinQty + package.freeCoinQty) + "金币", package.price,
              time);
        trade(1, 2, package.coinQty, package.freeCoinQty, time);
    }
    // Three memberships, one after the other, the last running for another month.
    const auto& vips = CatalogueData::vipPackages();
    const int64_t lengths[] = {7 * day, 7 * day, 30 * day};
    // Positions in the package list, so the order adds 1 to get the package id.
    const int vipPackages[] = {0, 0, 1};
    // Two weeks back, so that the two 7-day memberships end exactly now and the 30-day one starts
    // there. Its end equals the vip_expire given to the user above; changing a length means
    // changing that too.
    int64_t begin = now - 14 * day;
    for (int i = 0; i < 3; ++i) {
        const auto& package = vips[vipPackages[i]];
        order("vip", vipPackages[i] + 1, "VIP会员 " + package.name, package.discountPrice, begin);
        database_
            .prepare(
                "INSERT INTO vip_records(user_id, name, begin_time, end_time, paid_amount, create_time) "
                "VALUES(?, ?, ?, ?, ?, ?)")
            .bind(userId)
            .bind(package.name)
            .bind(begin)
            .bind(begin + lengths[i])
            .bind(static_cast<int64_t>(package.discountPrice))
            .bind(begin)
            .run();
        begin += lengths[i];
    }
    // Coins in from sign-in and tasks, out for episodes and expired free coins.
    for (int i = 0; i < 6; ++i) {
        // Six days in a row, from 20 to 15 days ago, with 10 + 20 + 15 = 45 free coins a day and
        // 270 in all.
        trade(1, 5, 0, 10, now - (20 - i) * day);
        trade(1, 6, 0, 20, now - (20 - i) * day + hour);
        trade(1, 7, 0, 15, now - (20 - i) * day + 2 * hour);
    }
    trade(2, 9, 0, 30, now - 12 * day);
    // Two episodes unlocked with coins: the free ones go first.
    for (int i = 0; i < 2; ++i) {
        // Picks the first episode that is not free, in the i-th drama with charge mode 1, by way
        // of the offset. When the catalogue has too few such dramas, the loop simply ends.
        auto episode = database_.prepare(
            "SELECT e.id, d.episode_price FROM episodes e JOIN dramas d ON d.id = e.drama_id "
            "WHERE d.charge_mode = 1 AND e.sort_id = d.free_ep + 1 ORDER BY d.id LIMIT 1 OFFSET ?");
        episode.bind(int64_t{i});
        if (!episode.step()) break;
        const int64_t price = episode.integer(1);
        // Takes as much as possible from the free coins and the rest from the paid ones: 20 free
        // coins against a price of 50 would give 20 free and 30 paid. The trade below lowers free,
        // so the second purchase starts from what the first one left.
        const int64_t fromFree = std::min(free, price);
        database_
            .prepare(
                "INSERT INTO episode_purchases(user_id, episode_id, price, create_time) VALUES(?, ?, ?, ?)")
            .bind(userId)
            .bind(episode.integer(0))
            .bind(price)
            .bind(now - (10 - i) * day)
            .run();
        trade(2, 1, price - fromFree, fromFree, now - (10 - i) * day);
    }
    // Comes after the last trade, since later ones would be missing from the stored balance.
    database_.prepare("UPDATE users SET coin_qty = ?, free_coin_qty = ? WHERE id = ?")
        .bind(paid + free)
        .bind(free)
        .bind(userId)
        .run();

    // A week of history: 24 dramas, each at some episode, newest first; three older views outside the week.
    const int64_t dramaCount = static_cast<int64_t>(CatalogueData::dramas().size());
    for (int64_t i = 0; i < 27; ++i) {
        // Steps of 7 through the catalogue, wrapping at its end. The 27 dramas must all differ, as
        // views holds one row per user and drama; that needs at least 27 dramas and a count not
        // divisible by 7.
        const int64_t dramaId = 1 + (i * 7) % dramaCount;
        // The first 24 lie 5 hours apart, the last of them 115 hours back and so within the week.
        // The other three are 34, 35 and 36 days old.
        const int64_t time = i < 24 ? now - i * 5 * hour : now - (10 + i) * day;
        // Selecting from the tables finds the episode's id by its number. The modulo keeps that
        // number between 1 and the drama's total: i = 0 gives episode 3, and in a drama of 10
        // episodes i = 3 gives 1 + 11 % 10 = 2.
        database_
            .prepare(
                "INSERT INTO views(user_id, drama_id, episode_id, update_time) "
                "SELECT ?, d.id, e.id, ? FROM dramas d JOIN episodes e ON e.drama_id = d.id "
                "WHERE d.id = ? AND e.sort_id = 1 + ? % d.total_ep")
            .bind(userId)
            .bind(time)
            .bind(dramaId)
            .bind(i * 3 + 2)
            .run();
    }
    // Twenty favourites: more than one page.
    for (int64_t i = 0; i < 20; ++i) {
        // Steps of 11 must likewise give twenty different dramas, because a user can hold a drama
        // only once. An hour between them gives the list a definite order.
        database_.prepare("INSERT INTO collects(user_id, drama_id, create_time) VALUES(?, ?, ?)")
            .bind(userId)
            .bind(1 + (i * 11) % dramaCount)
            .bind(now - i * hour)
            .run();
    }
}

// Maps an address to a file below the data folder. Registering an address again replaces its row,
// and user_id stays null for seeded files.
void Seeder::addFile(const std::string& urlPath, const std::string& relativePath,
                     const std::string& contentType) {
    database_.prepare("INSERT OR REPLACE INTO files(url_path, file_path, content_type) VALUES(?, ?, ?)")
        .bind(urlPath)
        .bind(relativePath)
        .bind(contentType)
        .run();
}
