// The real program with --print-date, against a server on this machine.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "tests/support/LoopbackHttpServer.h"

using testkit::LoopbackHttpServer;

namespace {

struct ProgramRun {
    std::string out;
    int status = -1;
};

// `env` is empty or a NAME=value word that the shell applies to this one command, so an address
// set for one case does not reach the next. Stderr is dropped, which leaves `out` with standard
// output alone.
ProgramRun runProgram(const std::string& env, const std::string& args) {
    std::string cmd = env + " '" PEAKRIDER_PROGRAM "' " + args + " 2>/dev/null";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[256];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    int rc = pclose(p);
    // A program ended by a signal has no exit status and reports -1, as does one that could not be
    // started.
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return r;
}

// The device's own date as the program reads it (its UTC calendar date).
std::string deviceDate() {
    std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y-%m-%d", &utc);
    return buf;
}

TEST(PrintDate, OneLineFromTheServerOrTheDevice) {
    LoopbackHttpServer server(LoopbackHttpServer::answer(200, "Mon, 01 Feb 2027 00:15:00 GMT"));
    // Sends the same date as the good server, so using the date of a 404 answer would show up as
    // source=network.
    LoopbackHttpServer notFound(LoopbackHttpServer::answer(404, "Mon, 01 Feb 2027 00:15:00 GMT"));
    const std::string closed = "http://127.0.0.1:" + std::to_string(LoopbackHttpServer::closedPort()) + "/";
    struct Case {
        std::string env, args;
        bool network;
    };
    // The third row shows the option winning over the environment, whose address leads to a closed
    // port. In the last three rows no usable answer comes, and the program still exits with 0 and
    // prints the device's date.
    const std::vector<Case> cases = {
        {"", "--headless --print-date --date-url " + server.url("/date"), true},
        {"PEAKRIDER_DATE_URL=" + server.url(), "--headless --print-date", true},
        {"PEAKRIDER_DATE_URL=" + closed, "--headless --print-date --date-url " + server.url(), true},
        {"", "--headless --print-date --date-url " + closed, false},
        {"", "--headless --print-date --date-url " + notFound.url(), false},
        {"PEAKRIDER_DATE_URL=http://example.com/", "--headless --print-date", false},
    };
    for (const Case& c : cases) {
        const std::string before = deviceDate();
        ProgramRun r = runProgram(c.env, c.args);
        EXPECT_EQ(r.status, 0) << c.env << " " << c.args;
        if (c.network) {
            EXPECT_EQ(r.out, "date: 2027-02-01 source=network\n") << c.args;
        } else {
            // Either side of a midnight passing during the run.
            EXPECT_TRUE(r.out == "date: " + before + " source=device\n" ||
                        r.out == "date: " + deviceDate() + " source=device\n")
                << r.out;
        }
    }
    // One request for each of the three network cases: no retries, and nothing sent to this server
    // by the others.
    EXPECT_EQ(server.requests(), 3);
}

}  // namespace
