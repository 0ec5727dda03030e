// Every test starts with the date address on a closed port of this
// machine, so a menu built by any test never asks a real server.
#include <gtest/gtest.h>

#include "game/services/NetworkDate.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

class DateUrlGuard : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        game::NetworkDate::setUrl(
            "http://127.0.0.1:" + std::to_string(testkit::LoopbackHttpServer::closedPort()) + "/");
    }
};

const bool kInstalled = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new DateUrlGuard);
    return true;
}();

}  // namespace
