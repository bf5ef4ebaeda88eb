// Saving and loading the factory configuration. The crash-safe save (backup
// link, temporary file, fsync, rename, directory fsync) beside what a user
// would write without thinking about crashes: a bare json_dump_file of the
// same tree over the file, and what the same user would write for the same
// durability: json_dump_file to a temporary file, fsync, rename, fsync of the
// directory (no backup). Also the load (parse and validation) of the file.
// Prints the ratio of the crash-safe save to the bare dump and to the durable dump. Then the cost of
// one read of a setting beside a hand-written lookup of the same member.
#include <benchmark/benchmark.h>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

#include "conf/conf_access.h"
#include "conf/conf_accessors.h"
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

void BM_DurableJsonDumpFile(benchmark::State &state)
{
    std::string path = sandbox().path(kCfg);
    std::string tmp = path + ".tmp";
    std::string dir = path.substr(0, path.rfind('/'));
    for (auto _ : state) {
        bool ok = json_dump_file(conf_get_root_config(), tmp.c_str(), CONF_DUMP_FLAGS) == 0;
        int fd = open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
        ok = ok && fd >= 0 && fsync(fd) == 0;
        if (fd >= 0) {
            close(fd);
        }
        ok = ok && rename(tmp.c_str(), path.c_str()) == 0;
        int dfd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ok = ok && dfd >= 0 && fsync(dfd) == 0;
        if (dfd >= 0) {
            close(dfd);
        }
        if (!ok) {
            state.SkipWithError("durable dump failed");
        }
    }
}
BENCHMARK(BM_DurableJsonDumpFile)->Unit(benchmark::kMicrosecond);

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

// One read of a setting: through its accessor (the path resolved at the call
// site), through the shared reader with the path as text, and the floor a user
// would write by hand, the member lookup in the module's node.
void BM_AccessorRead(benchmark::State &state)
{
    sandbox();
    int32_t v = 0;
    for (auto _ : state) {
        if (conf_get_pdop_mask(&v) != 0) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_AccessorRead);

void BM_ReadByText(benchmark::State &state)
{
    sandbox();
    json_int_t v = 0;
    for (auto _ : state) {
        if (conf_read_int(CONF_HERE, nullptr, "ModuleList.gnss.PDOP", &v) != 0) {
            state.SkipWithError("read failed");
        }
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_ReadByText);

void BM_HandLookup(benchmark::State &state)
{
    sandbox();
    for (auto _ : state) {
        json_int_t v = json_integer_value(json_object_get(conf_get_module_config(1), "PDOP"));
        benchmark::DoNotOptimize(v);
    }
}
BENCHMARK(BM_HandLookup);

class Collect : public benchmark::ConsoleReporter
{
  public:
    Collect() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &r : runs) {
            double to_ns = 1e9 / benchmark::GetTimeUnitMultiplier(r.time_unit);
            real_ns[r.benchmark_name()] = r.GetAdjustedRealTime() * to_ns;
            cpu_ns[r.benchmark_name()] = r.GetAdjustedCPUTime() * to_ns;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ns;
    std::map<std::string, double> cpu_ns;
};
} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    Collect rep;
    benchmark::RunSpecifiedBenchmarks(&rep);
    double safe = rep.real_ns["BM_CrashSafeSave"];
    double bare = rep.real_ns["BM_BareJsonDumpFile"];
    double durable = rep.real_ns["BM_DurableJsonDumpFile"];
    double load = rep.real_ns["BM_Load"];
    // The wall times above wait on the disk, which a busy machine makes swing;
    // the CPU time of each save is steadier.
    double safe_cpu = rep.cpu_ns["BM_CrashSafeSave"];
    double bare_cpu = rep.cpu_ns["BM_BareJsonDumpFile"];
    double durable_cpu = rep.cpu_ns["BM_DurableJsonDumpFile"];
    if (safe_cpu > 0 && bare_cpu > 0 && durable_cpu > 0) {
        printf("CPU per save: crash-safe %.1f us, bare %.1f us, durable %.1f us: ratios %.2f and %.2f\n",
               safe_cpu / 1000, bare_cpu / 1000, durable_cpu / 1000, safe_cpu / bare_cpu, safe_cpu / durable_cpu);
    }
    if (safe > 0 && bare > 0) {
        printf("crash-safe save %.1f us, bare json_dump_file %.1f us: ratio %.2f\n", safe / 1000, bare / 1000,
               safe / bare);
    }
    if (safe > 0 && durable > 0) {
        printf("crash-safe save %.1f us, durable json_dump_file (temp, fsync, rename, fsync dir) %.1f us: ratio %.2f\n",
               safe / 1000, durable / 1000, safe / durable);
    }
    if (load > 0) {
        printf("load of the factory configuration (%ld bytes): %.1f us\n",
               static_cast<long>(std::ifstream(sandbox().path(kCfg), std::ios::ate | std::ios::binary).tellg()),
               load / 1000);
    }
    // CPU time: a read does no I/O, and the wall time of a loaded machine says little.
    double acc = rep.cpu_ns["BM_AccessorRead"];
    double text = rep.cpu_ns["BM_ReadByText"];
    double hand = rep.cpu_ns["BM_HandLookup"];
    if (acc > 0 && text > 0 && hand > 0) {
        printf("one read (CPU): accessor %.1f ns, by path text %.1f ns, hand lookup %.1f ns: accessor / hand %.2f\n",
               acc, text, hand, acc / hand);
    }
    conf_free_config();
    delete &sandbox();
    return 0;
}
