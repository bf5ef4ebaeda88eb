// Saving and loading the factory configuration. The crash-safe save (backup
// link, temporary file, fsync, rename, directory fsync) beside what a user
// would write without thinking about crashes: a bare json_dump_file of the
// same tree over the file. Also the load (parse and validation) of the file.
// Prints the ratio of the crash-safe save to the bare dump.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "conf/conf_file.h"
#include "tests/support/sandbox.h"

namespace
{
constexpr const char *kCfg = "/data/app/conf/q19.cfg";

Sandbox &sandbox()
{
    static Sandbox *sb = [] {
        auto *s = new Sandbox();
        s->activate();
        std::ifstream f(std::string(MNG_SOURCE_DIR) + "/etc/default.cfg", std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        s->write_file(kCfg, ss.str());
        s->write_file("/data/app/conf/default.cfg", ss.str());
        conf_set_config_path(nullptr);
        if (init_config() != 0) {
            fprintf(stderr, "factory configuration does not load\n");
        }
        return s;
    }();
    return *sb;
}

void BM_CrashSafeSave(benchmark::State &state)
{
    sandbox();
    for (auto _ : state) {
        if (save_configure_to_disk() != 0) {
            state.SkipWithError("save failed");
        }
    }
}
BENCHMARK(BM_CrashSafeSave)->Unit(benchmark::kMicrosecond);

void BM_BareJsonDumpFile(benchmark::State &state)
{
    std::string path = sandbox().path(kCfg);
    for (auto _ : state) {
        if (json_dump_file(conf_get_root_config(), path.c_str(), CONF_DUMP_FLAGS) != 0) {
            state.SkipWithError("dump failed");
        }
    }
}
BENCHMARK(BM_BareJsonDumpFile)->Unit(benchmark::kMicrosecond);

// Serialising alone, to show what the file system adds to either save.
void BM_SerialiseOnly(benchmark::State &state)
{
    sandbox();
    for (auto _ : state) {
        char *text = json_dumps(conf_get_root_config(), CONF_DUMP_FLAGS);
        benchmark::DoNotOptimize(text);
        free(text);
    }
}
BENCHMARK(BM_SerialiseOnly)->Unit(benchmark::kMicrosecond);

void BM_Load(benchmark::State &state)
{
    sandbox();
    save_configure_to_disk();
    for (auto _ : state) {
        if (load_config_file(kCfg) != 0) {
            state.SkipWithError("load failed");
        }
    }
    init_config(); // module nodes again for any later benchmark
}
BENCHMARK(BM_Load)->Unit(benchmark::kMicrosecond);

class Collect : public benchmark::ConsoleReporter
{
  public:
    Collect() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            real_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * 1000.0; // reported in microseconds
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ns;
};
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    double safe = rep.real_ns["BM_CrashSafeSave"];
    double bare = rep.real_ns["BM_BareJsonDumpFile"];
    double load = rep.real_ns["BM_Load"];
    if (safe > 0 && bare > 0) {
        printf("crash-safe save %.1f us, bare json_dump_file %.1f us: ratio %.2f\n", safe / 1000, bare / 1000,
               safe / bare);
    }
    if (load > 0) {
        printf("load of the factory configuration (%ld bytes): %.1f us\n",
               static_cast<long>(std::ifstream(sandbox().path(kCfg), std::ios::ate | std::ios::binary).tellg()),
               load / 1000);
    }
    conf_free_config();
    delete &sandbox();
    return 0;
}
