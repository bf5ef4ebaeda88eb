// Fault test: a process that changes and saves the configuration in a loop is
// killed with SIGKILL at random moments; every following start must find the
// last saved document or the one whose save was under way, never a torn file
// and never the factory default.
#include <climits>
#include <csignal>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

#include "conf/conf_atomic.h"
#include "conf/conf_file.h"
#include "tests/conf/conf_fixture.h"

namespace
{
constexpr int kKills = 220;

// Sequence number of the loaded document: -1 for a document without one (the
// factory default), -2 when nothing loaded.
int loaded_seq()
{
    json_t *seq = json_object_get(conf_get_root_config(), "Seq");
    return conf_get_root_config() == nullptr ? -2
           : json_is_integer(seq)            ? static_cast<int>(json_integer_value(seq))
                                             : -1;
}

// Child: start as the manager would, report what was loaded, then save
// increasing sequence numbers, reporting each completed save.
[[noreturn]] void saver(int fd)
{
    int seq = init_config() == 0 ? loaded_seq() : -2;
    if (write(fd, &seq, sizeof(seq)) != sizeof(seq) || seq < 0) {
        _exit(1);
    }
    for (;;) {
        ++seq;
        json_object_set_new(conf_get_root_config(), "Seq", json_integer(seq));
        if (save_configure_to_disk() == 0 && write(fd, &seq, sizeof(seq)) != sizeof(seq)) {
            _exit(1);
        }
    }
}
} // namespace

TEST(ConfCrash, KilledSaverLeavesTheLastOrThePreviousDocument)
{
    Sandbox sb;
    sb.activate();
    conf_set_config_path(nullptr);
    sb.write_file("/data/app/conf/default.cfg", factory_text());
    json_t *doc = json_loads(factory_text().c_str(), 0, nullptr);
    json_object_set_new(doc, "Seq", json_integer(0));
    json_dump_file(doc, sb.path("/data/app/conf/q19.cfg").c_str(), CONF_DUMP_FLAGS);
    json_decref(doc);

    std::mt19937 rng(20261212);
    std::uniform_int_distribution<int> delay_us(0, 3000);
    int acked = 0;     // last save the killed process reported complete
    int as_last = 0;   // next start found that save
    int in_flight = 0; // next start found the save that was under way at the kill
    int saves = 0;
    for (int i = 0; i <= kKills; ++i) {
        int p[2];
        ASSERT_EQ(pipe(p), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(p[0]);
            saver(p[1]);
        }
        close(p[1]);
        int loaded = -3;
        ASSERT_EQ(read(p[0], &loaded, sizeof(loaded)), static_cast<ssize_t>(sizeof(loaded))) << "start " << i;
        ASSERT_TRUE(loaded == acked || loaded == acked + 1)
            << "start " << i << " loaded " << loaded << " after " << acked;
        if (i > 0) {
            ++(loaded == acked ? as_last : in_flight);
        }
        acked = loaded;
        if (i == kKills) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
            close(p[0]);
            break;
        }
        // Wait for the first save, so that every kill falls among saves.
        struct pollfd pfd = {p[0], POLLIN, 0};
        int first = 0;
        ASSERT_EQ(poll(&pfd, 1, 5000), 1) << "no save within 5 s at kill " << i;
        ASSERT_EQ(read(p[0], &first, sizeof(first)), static_cast<ssize_t>(sizeof(first)));
        ASSERT_EQ(first, acked + 1);
        acked = first;
        ++saves;
        usleep(static_cast<useconds_t>(delay_us(rng)));
        ASSERT_EQ(kill(pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "saver ended by itself at kill " << i;
        int seq = 0;
        while (read(p[0], &seq, sizeof(seq)) == static_cast<ssize_t>(sizeof(seq))) {
            saves += seq > acked ? 1 : 0;
            acked = seq;
        }
        close(p[0]);
        // The file itself is whole after the kill, before any start-up repairs it.
        json_t *on_disk = json_load_file(sb.path("/data/app/conf/q19.cfg").c_str(), 0, nullptr);
        json_int_t disk_seq = json_integer_value(json_object_get(on_disk, "Seq"));
        json_decref(on_disk);
        ASSERT_TRUE(on_disk != nullptr && (disk_seq == acked || disk_seq == acked + 1))
            << "kill " << i << ": file torn or stale (seq " << disk_seq << ", last save " << acked << ")";
    }
    printf("[ fault    ] %d kills, %d saves completed: next start found the last completed save %d times, "
           "the save under way %d times, anything else 0 times\n",
           kKills, saves, as_last, in_flight);
    EXPECT_EQ(as_last + in_flight, kKills);
    conf_free_config();
}

namespace
{
// What the disk looked like at each sync of a save.
struct SyncSeen {
    bool dir = false;          // the synced descriptor is a directory
    std::string name;          // the synced file's name
    std::string final_content; // the configuration file's content at that moment
    bool tmp_exists = false;
};
std::vector<SyncSeen> g_syncs;
std::string g_final;

int recording_fsync(int fd)
{
    SyncSeen s;
    struct stat st{};
    s.dir = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
    char link[PATH_MAX] = {};
    std::string proc = "/proc/self/fd/" + std::to_string(fd);
    if (readlink(proc.c_str(), link, sizeof(link) - 1) > 0) {
        s.name = link;
    }
    std::ifstream f(g_final);
    std::stringstream ss;
    ss << f.rdbuf();
    s.final_content = ss.str();
    s.tmp_exists = access((g_final + ".tmp").c_str(), F_OK) == 0;
    g_syncs.push_back(s);
    return fsync(fd);
}
} // namespace

// A save is durable only in this order: the new text written to the temporary
// file, that file synced, renamed over the configuration, the directory synced.
TEST(ConfDurability, SaveSyncsTheFileBeforeTheRenameAndTheDirectoryAfter)
{
    Sandbox sb;
    sb.activate();
    conf_set_config_path(nullptr);
    sb.write_file("/data/app/conf/q19.cfg", factory_text());
    ASSERT_EQ(init_config(), 0);
    g_final = sb.path("/data/app/conf/q19.cfg");
    std::string before = sb.read_file("/data/app/conf/q19.cfg");
    json_object_set_new(conf_get_root_config(), "Seq", json_integer(77));
    g_syncs.clear();
    conf_fsync_fn old = conf_atomic_set_fsync(recording_fsync);
    int rc = save_configure_to_disk();
    conf_atomic_set_fsync(old);
    ASSERT_EQ(rc, 0);
    std::string after = sb.read_file("/data/app/conf/q19.cfg");
    ASSERT_NE(after.find("\"Seq\""), std::string::npos);

    // The backup copy may be synced first; the configuration's own two syncs end the save.
    ASSERT_GE(g_syncs.size(), 2u);
    const SyncSeen &file = g_syncs[g_syncs.size() - 2];
    const SyncSeen &dir = g_syncs.back();
    EXPECT_FALSE(file.dir);
    EXPECT_EQ(file.name, g_final + ".tmp");
    EXPECT_EQ(file.final_content, before) << "renamed before the file was synced";
    EXPECT_TRUE(dir.dir);
    EXPECT_EQ(dir.name, sb.path("/data/app/conf"));
    EXPECT_EQ(dir.final_content, after) << "the directory was synced before the rename";
    EXPECT_FALSE(dir.tmp_exists);
    conf_free_config();
}
