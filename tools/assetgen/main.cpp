// assetgen: generates the game's pictures, sheets, skeletons, fonts and sounds.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <exception>
#include <fstream>
#include <mutex>
#include <thread>

#include "tools/assetgen/Generator.h"

namespace assetgen {

// Being a local static, the list is built on the first call, so code that runs during static
// initialisation can add to it whatever order the files are initialised in.
std::vector<Generator>& registry() {
    static std::vector<Generator> r;
    return r;
}

std::vector<Command>& commands() {
    static std::vector<Command> c;
    return c;
}

// Besides joining the names this creates the parent folders, so callers can write to a nested path
// straight away.
std::filesystem::path Context::path(const std::string& rel) const {
    auto p = outDir / rel;
    std::filesystem::create_directories(p.parent_path());
    return p;
}

void Context::writeFile(const std::string& rel, const std::string& bytes) const {
    auto p = path(rel);
    std::ofstream f(p, std::ios::binary | std::ios::trunc);
    f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!f) throw std::runtime_error("cannot write " + p.string());
}

}  // namespace assetgen

static void usage() {
    std::puts(
        "usage: assetgen --out DIR [--only NAME[,NAME...]] [--list] [--jobs N]\n"
        "  --out DIR     folder to write the assets into\n"
        "  --only LIST   run only the named generators\n"
        "  --list        list the generators and exit\n"
        "  --jobs N      generators run on N threads (default: all cores)\n"
        "  --no-generate run only the commands below, on assets already written");
    for (auto& c : assetgen::commands()) std::printf("  %s FILE\n", c.flag.c_str());
}

int main(int argc, char** argv) {
    using namespace assetgen;
    Context ctx;
    std::string only;
    // hardware_concurrency may return 0 when the count is unknown, hence the floor of 1.
    unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
    bool list = false;
    bool generate = true;
    std::vector<std::pair<const Command*, std::string>> requested;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument and moves i past it, so the loop doesn't read a value as an
        // option. Without a value the program exits with 2.
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "assetgen: %s needs a value\n", a.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        // The list given to --only is wrapped in commas, so that the search further down matches
        // whole names: ",fonts," is not found in ",fonts-truetype,".
        if (a == "--out")
            ctx.outDir = next();
        else if (a == "--only")
            only = "," + next() + ",";
        else if (a == "--jobs")
            jobs = static_cast<unsigned>(std::max(1, std::atoi(next().c_str())));
        else if (a == "--list")
            list = true;
        else if (a == "--no-generate")
            generate = false;
        else if (a == "--help" || a == "-h") {
            usage();
            return 0;
        } else if (auto it = std::find_if(commands().begin(), commands().end(),
                                          [&](const Command& c) { return c.flag == a; });
                   it != commands().end())
            requested.emplace_back(&*it, next());
        else {
            std::fprintf(stderr, "assetgen: unknown option %s\n", a.c_str());
            usage();
            return 2;
        }
    }
    auto& gens = registry();
    std::sort(gens.begin(), gens.end(),
              [](const Generator& a, const Generator& b) { return a.name < b.name; });
    if (list) {
        for (auto& g : gens) std::puts(g.name.c_str());
        return 0;
    }
    if (ctx.outDir.empty()) {
        usage();
        return 2;
    }
    std::filesystem::create_directories(ctx.outDir);

    std::vector<const Generator*> todo;
    for (auto& g : gens)
        if (generate && (only.empty() || only.find("," + g.name + ",") != std::string::npos))
            todo.push_back(&g);

    std::atomic<size_t> nextJob{0};
    std::atomic<int> failures{0};
    std::mutex logMutex;
    auto worker = [&] {
        // The atomic increment gives each index to one worker only. A worker ends when its index
        // passes the last job.
        for (size_t k; (k = nextJob++) < todo.size();) {
            // An exception that leaves a thread's function ends the whole process, so it is caught
            // here. The worker then goes on with the next job, and the failure shows in the exit
            // code.
            try {
                todo[k]->run(ctx);
            } catch (const std::exception& e) {
                std::lock_guard<std::mutex> lock(logMutex);
                std::fprintf(stderr, "assetgen: %s failed: %s\n", todo[k]->name.c_str(), e.what());
                ++failures;
            }
        }
    };
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < std::min<size_t>(jobs, todo.size()); ++t) pool.emplace_back(worker);
    for (auto& t : pool) t.join();
    // Commands work on assets already written, so they wait for the join and are skipped if a
    // generator failed.
    if (failures) return 1;
    // Commands run one at a time in command-line order, and the first failure stops the rest.
    for (auto& [cmd, value] : requested) {
        try {
            cmd->run(ctx, value);
        } catch (const std::exception& e) {
            std::fprintf(stderr, "assetgen: %s failed: %s\n", cmd->flag.c_str(), e.what());
            return 1;
        }
    }
    return 0;
}
