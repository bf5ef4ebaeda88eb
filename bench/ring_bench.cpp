// Ring transport between two processes (one sends, one receives and releases)
// beside the transports a developer would otherwise pick: a POSIX message
// queue, a Unix datagram socketpair, a Boost.Interprocess message_queue, and a
// plain memcpy of the same bytes (the physical limit). Prints packets/s and
// the ratios of the ring to each alternative.
#include <boost/interprocess/ipc/message_queue.hpp>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <mqueue.h>
#include <sched.h>
#include <string>
#include <sys/shm.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "framework/vt_eps.h"
#include "tests/support/sandbox.h"

namespace bip = boost::interprocess;
using clk = std::chrono::steady_clock;

namespace
{
// Sender and receiver each get a core of their own, for every transport alike.
void pin_to_cpu(int cpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    // With MNG_BENCH_NOPIN set in the environment neither process is pinned, so the scheduler
    // places sender and receiver for every transport.
    if (getenv("MNG_BENCH_NOPIN") == nullptr) {
        sched_setaffinity(0, sizeof(set), &set);
    }
}

// Runs `recv` in a child and `send` in the parent; returns packets/s measured
// from the start of sending until the child has taken the last packet.
double run_pair(long n, const std::function<void()> &setup, const std::function<void(long)> &send,
                const std::function<void(long)> &recv)
{
    // Setup runs in the parent before the fork, so the child inherits whatever it opened or
    // attached, such as the ring segments, the socketpair or the named queue.
    setup();
    int done[2];
    if (pipe(done) != 0) {
        return 0;
    }
    pid_t pid = fork();
    // The child receives all n packets, then writes one byte to the pipe; _exit ends it without
    // running the parent's atexit handlers or flushing inherited stdio buffers a second time.
    if (pid == 0) {
        pin_to_cpu(1);
        recv(n);
        char c = 1;
        (void)!write(done[1], &c, 1);
        _exit(0);
    }
    pin_to_cpu(0);
    // The 20 ms pause gives the child time to pin itself and reach its receive loop before timing
    // starts.
    usleep(20000);
    auto t0 = clk::now();
    send(n);
    char c = 0;
    (void)!read(done[0], &c, 1);
    auto t1 = clk::now();
    waitpid(pid, nullptr, 0);
    close(done[0]);
    close(done[1]);
    // For example, n = 1000000 packets in 0.5 s gives 2000000 packets/s.
    return static_cast<double>(n) / std::chrono::duration<double>(t1 - t0).count();
}

double bench_ring(long n, uint32_t size)
{
    vt_eps eps{};
    vt_cmd_pkg pkg{};
    pkg.cmd_type = VT_CMD_TYPE_ASK;
    // The size argument counts the whole packet, header included, so only the rest is payload.
    pkg.cmd_len = size - VT_CMD_HEAD_LEN;
    double rate = run_pair(
        n, [&] { vt_eps_init(1, &eps); },
        [&](long k) {
            for (long i = 0; i < k; ++i) {
                pkg.act_id = static_cast<uint32_t>(i);
                // A full ring makes the sender yield and retry, so no packet is dropped and every
                // one of the k is delivered.
                while (vt_ring_send(eps.to_mng, &pkg) != 0) {
                    sched_yield();
                }
            }
        },
        [&](long k) {
            const uint8_t *slot = nullptr;
            volatile uint32_t sink = 0;
            for (long i = 0; i < k; ++i) {
                while (vt_ring_recv(eps.to_mng, &slot) != 0) {
                    sched_yield();
                }
                // Adding a byte of each slot into a volatile makes the receiver really read the
                // packet memory, so the loop cannot be reduced to bare index updates.
                sink = sink + slot[8];
                // Releasing frees the slot for the sender; the sender's retry loop depends on it
                // once the ring is full.
                vt_ring_release(eps.to_mng);
            }
        });
    shmdt(eps.to_mng);
    shmdt(eps.to_mod);
    return rate;
}

double bench_mq(long n, uint32_t size)
{
    const char *name = "/mng_bench_mq";
    // A queue left by an earlier run would be reused with its old attributes, since O_CREAT
    // ignores attr for an existing queue.
    mq_unlink(name);
    struct mq_attr attr {
    };
    // With at most 10 messages queued, mq_send blocks the sender until the receiver catches up.
    attr.mq_maxmsg = 10;
    attr.mq_msgsize = 8192;
    std::vector<char> buf(8192);
    double rate = run_pair(
        n, [] {},
        [&](long k) {
            // Both sides open with O_CREAT, so whichever process gets there first creates the
            // queue.
            mqd_t q = mq_open(name, O_WRONLY | O_CREAT, 0600, &attr);
            for (long i = 0; i < k; ++i) {
                mq_send(q, buf.data(), size, 0);
            }
            mq_close(q);
        },
        [&](long k) {
            mqd_t q = mq_open(name, O_RDONLY | O_CREAT, 0600, &attr);
            for (long i = 0; i < k; ++i) {
                mq_receive(q, buf.data(), 8192, nullptr);
            }
            mq_close(q);
        });
    mq_unlink(name);
    return rate;
}

double bench_socketpair(long n, uint32_t size)
{
    int sv[2] = {-1, -1};
    std::vector<char> buf(8192);
    double rate = run_pair(
        n,
        [&] {
            // SOCK_DGRAM keeps each send a separate message; the 1 MiB buffers let the sender run
            // ahead of the receiver.
            socketpair(AF_UNIX, SOCK_DGRAM, 0, sv);
            int sz = 1 << 20;
            setsockopt(sv[0], SOL_SOCKET, SO_SNDBUF, &sz, sizeof(sz));
            setsockopt(sv[1], SOL_SOCKET, SO_RCVBUF, &sz, sizeof(sz));
        },
        [&](long k) {
            for (long i = 0; i < k; ++i) {
                (void)!send(sv[0], buf.data(), size, 0);
            }
        },
        [&](long k) {
            for (long i = 0; i < k; ++i) {
                (void)!recv(sv[1], buf.data(), buf.size(), 0);
            }
        });
    close(sv[0]);
    close(sv[1]);
    return rate;
}

double bench_boost(long n, uint32_t size)
{
    const char *name = "mng_bench_bip";
    bip::message_queue::remove(name);
    std::vector<char> buf(VT_CMD_PKG_MAX);
    double rate = run_pair(
        n, [&] { bip::message_queue q(bip::create_only, name, 511, VT_CMD_PKG_MAX); },
        [&](long k) {
            bip::message_queue q(bip::open_only, name);
            for (long i = 0; i < k; ++i) {
                q.send(buf.data(), size, 0);
            }
        },
        [&](long k) {
            bip::message_queue q(bip::open_only, name);
            size_t got = 0;
            unsigned prio = 0;
            for (long i = 0; i < k; ++i) {
                q.receive(buf.data(), buf.size(), got, prio);
            }
        });
    bip::message_queue::remove(name);
    return rate;
}

double bench_memcpy(long n, uint32_t size)
{
    std::vector<char> src(VT_CMD_PKG_MAX, 1);
    // Copy through a ring-sized area so the caches see the same footprint.
    std::vector<char> dst(static_cast<size_t>(VT_EPS_SLOT_NUM) * VT_EPS_SLOT_SIZE);
    auto t0 = clk::now();
    for (long i = 0; i < n; ++i) {
        // Masking the counter cycles the copies through the slots of the ring-sized destination.
        std::memcpy(dst.data() + (i & VT_EPS_SLOT_MASK) * VT_EPS_SLOT_SIZE, src.data(), size);
        // The empty asm with a memory clobber stops the compiler from merging or dropping copies
        // whose results are never read.
        asm volatile("" : : "r"(dst.data()) : "memory");
    }
    auto t1 = clk::now();
    return static_cast<double>(n) / std::chrono::duration<double>(t1 - t0).count();
}
} // namespace

int main()
{
    Sandbox sb;
    sb.activate();
    struct Size {
        uint32_t bytes;
        long n;
    } sizes[] = {{16, 2000000}, {1024, 1000000}, {VT_CMD_PKG_MAX, 300000}};
    printf("%-8s %14s %14s %14s %14s %14s\n", "packet", "ring", "posix_mq", "socketpair", "boost_mq", "memcpy");
    for (const Size &s : sizes) {
        double ring = bench_ring(s.n, s.bytes);
        double mq = bench_mq(s.n, s.bytes);
        double sp = bench_socketpair(s.n, s.bytes);
        double bq = bench_boost(s.n, s.bytes);
        // memcpy gets four times the packets because it runs much faster; the result is still
        // packets per second.
        double mc = bench_memcpy(s.n * 4, s.bytes);
        printf("%-8u %14.0f %14.0f %14.0f %14.0f %14.0f  packets/s\n", s.bytes, ring, mq, sp, bq, mc);
        // best is the fastest of the three IPC alternatives: with the ring at 4000000 and best at
        // 2000000, the ratio prints 2.00.
        double best = std::max(mq, std::max(sp, bq));
        printf("%-8s ring/best_alternative = %.2f  ring/memcpy = %.2f\n", "", ring / best, ring / mc);
    }
    return 0;
}
