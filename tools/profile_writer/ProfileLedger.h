#pragma once
// What the purchase loop conserves: the profile's worth, with every currency
// weighed by the shop's own exchange rates and every good by what it cost.
// A purchase moves worth from currency to goods; only the loop's free
// grants (counted in their own keys, in the same transaction) add to it.
// So a purchase that charged without granting, or granted without
// charging, shows as a change of worth.
#include <cstdint>
#include <string>

namespace game {
class RefManager;
}
namespace eng {
class SettingsStore;
}

namespace profile_writer {

// Keys of the loop's own bookkeeping.
constexpr const char* kGrantedKey = "ProfileWriter_DiamondsGranted";
constexpr const char* kWorthKey = "ProfileWriter_Worth";
std::string usedKey(int item);

// The worth of the profile as it stands. Points the profile at hero 0.
int64_t worthOf(game::RefManager& profile, eng::SettingsStore& store);

}  // namespace profile_writer
