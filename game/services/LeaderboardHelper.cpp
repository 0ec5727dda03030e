/*
 * Hands leaderboard calls with unchanged arguments to the ServiceKit that is current at that
 * moment, keeping no kit pointer that a later install could leave dangling.
 */
#include "game/services/LeaderboardHelper.h"

#include "game/services/ServiceKit.h"

namespace game {

LeaderboardHelper* LeaderboardHelper::getInstance() {
    static LeaderboardHelper* instance = new LeaderboardHelper();
    return instance;
}

void LeaderboardHelper::init() {
    ServiceKit::current()->leaderboardInit();
}
void LeaderboardHelper::signin() {
    ServiceKit::current()->leaderboardSignin();
}
void LeaderboardHelper::submitScore(const std::string& board, int score) {
    // The score is not compared with earlier ones here; whether it is kept is up to the kit.
    ServiceKit::current()->leaderboardSubmitScore(board, score);
}
void LeaderboardHelper::showLeaderboard(const std::string& board) {
    ServiceKit::current()->leaderboardShow(board);
}

}  // namespace game
