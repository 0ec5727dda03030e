// profile_writer: the child process of the profile kill tests. It writes a
// real profile file in an endless loop and prints each step once it is
// committed, so a parent can kill it at any moment and then check the file
// with the "check" mode.
#include <sqlite3.h>

#include <cstdio>
#include <string>

#include "engine/platform/Files.h"
#include "engine/platform/SettingsStore.h"
#include "game/data/JSonMenuManager.h"
#include "game/data/Purchases.h"
#include "game/data/RefManager.h"
#include "tools/profile_writer/ProfileLedger.h"

namespace {

using eng::SettingsStore;
using game::PurchaseResult;

// Both keys get the same number in one batch, so runCheck can take any difference between them as
// a batch that was only half stored.
constexpr const char* kSettingsA = "ProfileWriter_SettingA";
constexpr const char* kSettingsB = "ProfileWriter_SettingB";
// Diamonds the loop grants itself whenever it runs short.
constexpr int kGrant = 100;

int usage() {
    std::fprintf(stderr,
                 "usage: profile_writer settings PROFILE\n"
                 "       profile_writer purchase PROFILE [ASSETS]\n"
                 "       profile_writer check PROFILE [ASSETS]\n");
    return 2;
}

// Prints the reason itself, so callers only have to return their exit code.
bool openStore(const std::string& path) {
    if (SettingsStore::instance().open(path) == SettingsStore::OpenResult::Opened) return true;
    std::printf("broken: %s cannot be opened for writing (%s)\n", path.c_str(),
                SettingsStore::instance().saveProblem().c_str());
    return false;
}

// The loop must stop at once when the file stops taking its writes: what it
// prints must be in the file.
bool saved() {
    if (SettingsStore::instance().savesChanges()) return true;
    std::printf("unsaved: %s\n", SettingsStore::instance().saveProblem().c_str());
    return false;
}

// Writes a rising number to both settings, one batch per step, until a commit fails. It starts one
// above the stored value, so a restart on the same profile continues the count.
int runSettings(const std::string& path) {
    if (!openStore(path)) return 1;
    SettingsStore& s = SettingsStore::instance();
    for (int i = s.getInt(kSettingsA, 0) + 1;; ++i) {
        SettingsStore::Batch batch(s);
        s.setInt(kSettingsA, i);
        s.setInt(kSettingsB, i);
        // Exit code 3 means the store has stopped saving, and saved() has printed why; 1 means
        // this commit failed although the store still saves.
        if (!batch.commit()) return saved() ? 1 : 3;
        std::printf("settings %d\n", i);
        // Without the flush, a kill would lose lines still in the stdio buffer, and the parent
        // would not learn of steps already committed.
        std::fflush(stdout);
    }
}

// The order follows the item indexes used in runPurchases, and k must lie within the table.
const char* itemName(int k) {
    static const char* const names[] = {"health", "bird", "magnet", "X2Gold", "CoolDown"};
    return names[k];
}

int runPurchases(const std::string& path) {
    if (!openStore(path)) return 1;
    SettingsStore& store = SettingsStore::instance();
    game::RefManager& p = *game::RefManager::getInstance();
    // The starting worth is stored once and kept by later runs on the same profile, so runCheck
    // compares against the very first figure however often the loop was killed and restarted.
    if (!store.has(profile_writer::kWorthKey)) {
        store.setInt64(profile_writer::kWorthKey, profile_writer::worthOf(p, store));
        if (!saved()) return 3;
    }
    game::Purchases board;
    for (long i = 0;; ++i) {
        // Six steps make a round, and the round picks which item or skill is tried. Step 9, for
        // example, is case 3 of round 1, which is the item "bird".
        const int round = static_cast<int>(i / 6);
        std::string op;
        PurchaseResult r = PurchaseResult::Done;
        switch (i % 6) {
            case 0:
                op = "grant";
                // With enough diamonds in hand the step changes nothing and is printed with the
                // AtLimit result.
                if (p.getDiamond() >= kGrant) {
                    r = PurchaseResult::AtLimit;
                    break;
                }
                // The diamonds and the count of granted diamonds must be stored together: worthOf
                // subtracts the count, so either one alone would change the worth.
                p.transaction([&] {
                    p.setUpDiamond(kGrant);
                    store.setInt(profile_writer::kGrantedKey,
                                 store.getInt(profile_writer::kGrantedKey, 0) + kGrant);
                });
                break;
            case 1:
                op = "goldPack";
                r = board.buyGoldPack(0);
                break;
            case 2:
                op = "energyPack";
                r = board.buyEnergyPack(0);
                break;
            case 3: {
                const int k = round % game::JSonMenuManager::kItemCount;
                op = std::string("item ") + itemName(k);
                r = board.buyItem(k);
                // Only an item that is already owned goes on to be used; any other result is
                // printed as the outcome of the purchase.
                if (r != PurchaseResult::AlreadyOwned) break;
                // A run uses the item up, so it is on sale again.
                op = std::string("use ") + itemName(k);
                r = PurchaseResult::Done;
                // The drop in the item's number and the rise in its used count share a
                // transaction, because worthOf prices the sum of the two. With 1 owned and 4 used
                // the sum is 5, and after the use it is 0 plus 5.
                p.transaction([&] {
                    switch (k) {
                        case 0:
                            p.decreaseNumberItemHealth();
                            break;
                        case 1:
                            p.decreaseNumberItemBird();
                            break;
                        case 2:
                            p.decreaseNumberItemMagnet();
                            break;
                        case 3:
                            p.decreaseNumberItemDoubleGold();
                            break;
                        default:
                            p.decreaseNumberItemCoolDown();
                            break;
                    }
                    store.setInt(profile_writer::usedKey(k), store.getInt(profile_writer::usedKey(k), 0) + 1);
                });
                break;
            }
            case 4:
                op = "skill " + std::to_string(round % 3);
                r = board.buySkillLevel(0, round % 3);
                break;
            default:
                op = "heroLevel";
                r = board.buyHeroLevel(0);
                break;
        }
        // Tested before printing, so that no step is reported once the store has stopped saving.
        if (!saved()) return 3;
        std::printf("%ld %s %s gold=%d diamonds=%d lives=%d\n", i, op.c_str(), game::purchaseResultName(r),
                    p.getGoldExplored(), p.getDiamond(), p.getNumberOfLife());
        std::fflush(stdout);
    }
}

// Asks SQLite itself whether the file is sound, over a separate connection. On failure, why
// receives the check's first row, or SQLite's error message if there was no row.
bool integrityOk(const std::string& path, std::string* why) {
    sqlite3* db = nullptr;
    std::string result;
    // Without the create flag, a missing profile is an error instead of a new empty database.
    // Write access lets SQLite roll back a journal left behind by a killed writer.
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* t = sqlite3_column_text(st, 0);
            result = t ? reinterpret_cast<const char*>(t) : "";
        }
        sqlite3_finalize(st);
    }
    *why = result.empty() ? std::string(sqlite3_errmsg(db)) : result;
    // The handle is closed even when opening failed, as SQLite requires, and only after the error
    // message has been copied, since that text belongs to the handle.
    sqlite3_close(db);
    return result == "ok";
}

// The integrity check comes first, before the store opens the file. Then the two settings and the
// worth are compared, and the first mismatch ends the check with code 1.
int runCheck(const std::string& path) {
    std::string why;
    if (!integrityOk(path, &why)) {
        std::printf("broken: integrity_check says %s\n", why.c_str());
        return 1;
    }
    if (!openStore(path)) return 1;
    SettingsStore& store = SettingsStore::instance();
    // A profile that the settings mode never wrote gives 0 for both and passes.
    const int a = store.getInt(kSettingsA, 0), b = store.getInt(kSettingsB, 0);
    if (a != b) {
        std::printf("broken: a batch was split (%s %d, %s %d)\n", kSettingsA, a, kSettingsB, b);
        return 1;
    }
    long long worth = 0;
    // Without a stored starting worth there is nothing to compare, and the ok line shows worth=0.
    if (store.has(profile_writer::kWorthKey)) {
        const long long start = store.getInt64(profile_writer::kWorthKey, 0);
        worth = profile_writer::worthOf(*game::RefManager::getInstance(), store);
        if (worth != start) {
            std::printf("broken: the profile is worth %lld, it started at %lld (a purchase was split)\n",
                        worth, start);
            return 1;
        }
    }
    game::RefManager& p = *game::RefManager::getInstance();
    std::printf("ok settings=%d worth=%lld gold=%d diamonds=%d lives=%d\n", a, worth, p.getGoldExplored(),
                p.getDiamond(), p.getNumberOfLife());
    return 0;
}

}  // namespace

// Exit codes are 0 for a passed check, 1 for a broken profile or a failed open or commit, 2 for
// wrong usage and 3 when saving stopped. The two writing modes loop until something fails, so they
// never return 0.
int main(int argc, char** argv) {
    if (argc < 3) return usage();
    const std::string mode = argv[1], path = argv[2];
    eng::Files::instance().setAssetRoot(argc > 3 ? argv[3] : PEAKRIDER_DEFAULT_ASSETS);
    int rc = 2;
    if (mode == "settings")
        rc = runSettings(path);
    else if (mode == "purchase")
        rc = runPurchases(path);
    else if (mode == "check")
        rc = runCheck(path);
    else
        return usage();
    std::fflush(stdout);
    // The profile object goes before the store is closed, and rc is kept aside so that this
    // teardown can't change the result.
    game::RefManager::destroyInstance();
    SettingsStore::instance().close();
    return rc;
}
