#pragma once
// Starts the real program (PEAKRIDER_PROGRAM) with arguments and collects
// what it printed and its exit status.
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Headless.h"

namespace program_test {

struct ProgramRun {
    std::string out, err;
    int status = -1;
    // stderr, one entry per line.
    std::vector<std::string> errLines() const {
        std::vector<std::string> lines;
        std::istringstream in(err);
        for (std::string l; std::getline(in, l);) lines.push_back(l);
        return lines;
    }
    // The summary line ("run: ..."), or "".
    std::string summary() const {
        std::istringstream in(out);
        for (std::string l; std::getline(in, l);)
            if (l.rfind("run: ", 0) == 0) return l;
        return "";
    }
};

// `args` is pasted into a shell command line as it stands.
inline ProgramRun runProgram(const std::string& args) {
    testkit::TempDir tmp;
    const std::string errFile = tmp / "stderr";
    std::string cmd = "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy '" PEAKRIDER_PROGRAM "' " + args + " 2>'" +
                      errFile + "'";
    ProgramRun r;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.out += buf;
    int rc = pclose(p);
    r.status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    std::ifstream e(errFile);
    std::stringstream ss;
    ss << e.rdbuf();
    r.err = ss.str();
    return r;
}

}  // namespace program_test
