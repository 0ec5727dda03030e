#pragma once
// The leaderboard service; it holds nothing itself.
#include <string>

namespace game {

class LeaderboardHelper {
public:
    static LeaderboardHelper* getInstance();

    void init();
    void signin();
    void submitScore(const std::string& board, int score);
    void showLeaderboard(const std::string& board);

private:
    LeaderboardHelper() = default;
};

}  // namespace game
