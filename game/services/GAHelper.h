#pragma once
// Analytics: one screen name per stage start and button/purchase events.
#include <string>

namespace game {

class GAHelper {
public:
    static GAHelper* getInstance();

    void init();
    void logScreen(const std::string& text);
    void logEvent(const std::string& category, const std::string& action, const std::string& label,
                  int value);
    // Sends what is pending (the game goes to the background).
    void dispatchHits();

private:
    GAHelper() = default;
};

}  // namespace game
