#include <gtest/gtest.h>
#include <sys/shm.h>
#include <unistd.h>
#include <vector>

#include "framework/vt_action.h"
#include "framework/vt_clock.h"
#include "framework/vt_eps.h"
#include "framework/vt_module.h"
#include "framework/vt_outtime.h"
#include "framework/vt_parser.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/module_state.h"

namespace
{
std::vector<std::string> g_trace;
int task_a()
{
    g_trace.emplace_back("a");
    return -1;
}
int dummy_task()
{
    return -1;
}
int g_timer_work = 0;
int timer_task() // does work while g_timer_work lasts, as a fired timeout does
{
    return g_timer_work-- > 0 ? 0 : -1;
}
int g_parsed_first = 0, g_parsed_second = 0;
int parser_first(const uint8_t *)
{
    ++g_parsed_first;
    return 0;
}
int g_answered = 0;
int count_answer(const uint8_t *, vt_action *)
{
    ++g_answered;
    return 0;
}
int parser_second(const uint8_t *pkg)
{
    uint32_t id = 0;
    get_cmd_id(pkg, &id);
    g_trace.push_back("ask" + std::to_string(id));
    ++g_parsed_second;
    return 0;
}
} // namespace

TEST(Timer, AcceptsOneToOneThousandMilliseconds)
{
    struct Case {
        uint32_t tick;
        int rc;
        uint32_t per_sec;
    } cases[] = {{0, -1, 0}, {1001, -1, 0}, {1000, 0, 1}, {3, 0, 333}, {100, 0, 10}};
    for (const Case &c : cases) {
        EXPECT_EQ(timer_init(c.tick), c.rc) << c.tick;
        if (c.rc == 0) {
            EXPECT_EQ(vt_timer_ticks_per_sec(), c.per_sec);
            EXPECT_EQ(vt_timer_us_per_tick(), c.tick * 1000);
        }
    }
}

TEST(Tasks, RegistrationKeepsTimeoutTaskLastAndCaps)
{
    LogCapture log;
    EXPECT_EQ(vt_register_module_task(dummy_task), -1); // no list yet
    ASSERT_EQ(vt_init_module_tasks(0), 0);
    for (int i = 0; i < 25; ++i) {
        ASSERT_EQ(vt_register_module_task(dummy_task), 0) << i;
    }
    EXPECT_EQ(vt_register_module_task(dummy_task), -1);
    EXPECT_TRUE(log.contains("Don't have enough space to keep this module action"));
    vt_task_fn *list = nullptr;
    ASSERT_EQ(vt_get_module_tasks(&list), 0);
    EXPECT_EQ(list[0], vt_manage_main_task);
    EXPECT_EQ(list[26], vt_outtime_task);
    EXPECT_EQ(list[27], nullptr);
    EXPECT_EQ(vt_unregister_module_task(vt_outtime_task), -1);
    EXPECT_EQ(vt_unregister_module_task(task_a), -1);
    EXPECT_EQ(vt_unregister_module_task(dummy_task), 0);
    EXPECT_EQ(list[25], vt_outtime_task);
}

class ModuleTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        sb.activate();
        g_trace.clear();
        g_parsed_first = g_parsed_second = g_answered = 0;
        ASSERT_EQ(module_init(0, 456, 167, 392), 0);
        ASSERT_EQ(vt_eps_init(6, &cgi), 0);
    }
    void TearDown() override
    {
        shmdt(cgi.to_mng);
        shmdt(cgi.to_mod);
        module_state_reset();
    }
    void send_ask(uint32_t id, uint32_t len = 0)
    {
        // Written straight into the slot: a broken peer may claim any length.
        vt_cmd_pkg p = make_pkg(VT_CMD_TYPE_ASK, 1, id);
        p.cmd_len = len;
        uint32_t wr = cgi.to_mng->wr_sp.load();
        std::memcpy(cgi.to_mng->slots[wr], &p, VT_CMD_HEAD_LEN);
        cgi.to_mng->wr_sp.store((wr + 1) & VT_EPS_SLOT_MASK);
    }
    Sandbox sb;
    vt_eps cgi{};
};

TEST_F(ModuleTest, PacketsComeBeforeLaterTasksAndAreReleased)
{
    register_cmd_parser(0, 26, parser_second);
    ASSERT_EQ(vt_register_module_task(task_a), 0);
    send_ask(26);
    send_ask(26);
    EXPECT_EQ(module_run_pass(), 0);
    EXPECT_EQ(module_run_pass(), 0);
    EXPECT_EQ(module_run_pass(), -1); // idle: every task ran once
    EXPECT_EQ(g_trace, (std::vector<std::string>{"ask26", "ask26", "a"}));
    EXPECT_EQ(vt_ring_depth(cgi.to_mng), 0u);
    EXPECT_EQ(cgi.to_mng->ready.load(), 1u);
}

// The loop sleeps 10 ms while no packet comes (timers firing included) and
// polls at the short interval for the burst window after a packet; each
// packet opens the window anew.
TEST_F(ModuleTest, IdleSleepIsShortOnlyWithinTheBurstWindowOfTheLastAsk)
{
    vt_clock_manual_install({1000, 0});
    register_cmd_parser(0, 26, parser_second);
    ASSERT_EQ(vt_register_module_task(timer_task), 0);
    g_timer_work = 1;
    ASSERT_EQ(module_run_pass(), 0);
    ASSERT_EQ(module_run_pass(), -1);
    EXPECT_EQ(module_idle_sleep_us(), VT_IDLE_SLEEP_US); // a timer's work is no packet

    for (int burst = 0; burst < 2; ++burst) { // the second packet opens a new window
        send_ask(26);
        ASSERT_EQ(module_run_pass(), 0);
        ASSERT_EQ(module_run_pass(), -1);
        EXPECT_EQ(module_idle_sleep_us(), VT_BURST_POLL_US);
        vt_clock_manual_advance(VT_BURST_WINDOW_US - 1);
        ASSERT_EQ(module_run_pass(), -1);
        EXPECT_EQ(module_idle_sleep_us(), VT_BURST_POLL_US);
        vt_clock_manual_advance(1); // idle passes did not extend the window
        EXPECT_EQ(module_idle_sleep_us(), VT_IDLE_SLEEP_US);
    }
    // Answers (a stream of published samples among them) open no window.
    vt_cmd_pkg sample = make_pkg(VT_CMD_TYPE_ANSWER, VT_ACT_ID_NONE, 26);
    ASSERT_EQ(vt_ring_send(cgi.to_mng, &sample), 0);
    ASSERT_EQ(module_run_pass(), 0);
    ASSERT_EQ(module_run_pass(), -1);
    EXPECT_EQ(module_idle_sleep_us(), VT_IDLE_SLEEP_US);
}

TEST_F(ModuleTest, BrokenPacketsAreLoggedAndReleased)
{
    LogCapture log;
    register_cmd_parser(0, 26, parser_second);
    send_ask(26, 7169);                  // oversized cmd_len
    vt_cmd_pkg odd = make_pkg(9, 1, 26); // unknown type
    ASSERT_EQ(vt_ring_send(cgi.to_mng, &odd), 0);
    send_ask(0);
    send_ask(456);
    send_ask(27); // in range, never registered
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(module_run_pass(), 0);
    }
    EXPECT_EQ(g_parsed_second, 0);
    EXPECT_EQ(vt_ring_depth(cgi.to_mng), 0u);
    EXPECT_TRUE(log.contains("vt_mod_recv_pkg error: uCmdType = 9"));
    EXPECT_TRUE(log.contains("command not valid : cmd = 0"));
    EXPECT_TRUE(log.contains("command not valid : cmd = 456"));
    EXPECT_TRUE(log.contains("command invalid : pkg->cmd_id = 27; pCmdParser->m_uCmdId = 0;"));
}

TEST_F(ModuleTest, TakenSlotIsRefusedAndNullParserIsLogged)
{
    LogCapture log;
    EXPECT_EQ(register_cmd_parser(0, 30, parser_first), 0);
    EXPECT_EQ(register_cmd_parser(0, 30, parser_second), -1);
    EXPECT_TRUE(log.contains("uCmdId(30) already registered"));
    EXPECT_EQ(register_cmd_parser(0, 154, nullptr), 0);
    EXPECT_EQ(register_cmd_parser(0, 154, parser_second), -1); // a parser-less id is taken too
    send_ask(30);
    send_ask(154);
    module_run_pass();
    module_run_pass();
    EXPECT_EQ(g_parsed_first, 1);
    EXPECT_EQ(g_parsed_second, 0);
    EXPECT_TRUE(log.contains("command without pasrse function : pCmdParser->m_uCmdId = 154"));
    // Unregistering frees the slot for a new parser.
    EXPECT_EQ(unregister_cmd_parser(0, 30), 0);
    EXPECT_EQ(register_cmd_parser(0, 30, parser_second), 0);
}

// An answer counts only when it comes from a module the action has asked:
// another module cannot answer for it, by guess or by replay of the id. An
// action that asked several modules (the publish action asks gnss, dsm and
// misc) takes answers from each of them.
TEST_F(ModuleTest, AnswerIsAcceptedOnlyFromTheModulesAskedBySender)
{
    LogCapture log;
    vt_eps gnss{}, dsm{}, misc{};
    ASSERT_EQ(vt_eps_init(1, &gnss), 0);
    ASSERT_EQ(vt_eps_init(2, &dsm), 0);
    ASSERT_EQ(vt_eps_init(3, &misc), 0);
    register_action_type(0, 44, count_answer, nullptr);
    vt_action *asked = nullptr, *silent = nullptr;
    ASSERT_EQ(vt_action_start(44, 0, VT_ACT_ID_NONE, 80, &asked), 0);
    ASSERT_EQ(vt_action_start(44, 0, VT_ACT_ID_NONE, 80, &silent), 0);
    ASSERT_EQ(vt_module_cmd_init(0), 0);
    ASSERT_EQ(manager_ask_command_send(1, asked->act_id, 38, nullptr, 0), 0);
    ASSERT_EQ(manager_ask_command_send(2, asked->act_id, 89, nullptr, 0), 0);

    struct Case {
        vt_eps *from;
        uint32_t act_id;
        int answered; // running count after the answer
    } cases[] = {
        {&cgi, asked->act_id, 0},   // forged by cgi for gnss's ask
        {&misc, asked->act_id, 0},  // a producer this action never asked
        {&cgi, silent->act_id, 0},  // an action that asked nobody
        {&gnss, silent->act_id, 0}, // likewise
        {&gnss, asked->act_id, 1},  // the first module asked
        {&dsm, asked->act_id, 2},   // the last module asked
        {&gnss, asked->act_id, 3},  // still the first: the action stays open
    };
    for (const Case &c : cases) {
        vt_cmd_pkg answer = make_pkg(VT_CMD_TYPE_ANSWER, c.act_id, 44, "\x01");
        ASSERT_EQ(vt_eps_snd_pkg(c.from, &answer), 0);
        EXPECT_EQ(module_run_pass(), 0);
        EXPECT_EQ(g_answered, c.answered) << "from " << c.from->uModId << " act " << c.act_id;
    }
    EXPECT_TRUE(log.contains("answer cmd 44 for action " + std::to_string(asked->act_id) +
                             " from module 6 dropped: its asks went to modules 1,2"));
    EXPECT_TRUE(log.contains("from module 3 dropped: its asks went to modules 1,2"));
    EXPECT_TRUE(log.contains("from module 1 dropped: its asks went to modules none"));
    // A freed and reused record gets a new id and forgets whom its former
    // use asked: neither the old id nor the new one is answered by gnss.
    uint32_t id = asked->act_id;
    ASSERT_EQ(vt_action_free(asked), 0);
    vt_action *again = nullptr;
    ASSERT_EQ(vt_action_start(44, 0, VT_ACT_ID_NONE, 80, &again), 0);
    ASSERT_EQ(again, asked);
    ASSERT_NE(again->act_id, id);
    for (uint32_t act_id : {id, again->act_id}) {
        vt_cmd_pkg late = make_pkg(VT_CMD_TYPE_ANSWER, act_id, 44, "\x01");
        ASSERT_EQ(vt_eps_snd_pkg(&gnss, &late), 0);
        EXPECT_EQ(module_run_pass(), 0);
        EXPECT_EQ(g_answered, 3);
    }
    for (vt_eps *e : {&gnss, &dsm, &misc}) {
        shmdt(e->to_mng);
        shmdt(e->to_mod);
    }
}

TEST_F(ModuleTest, ParserMisuseEndsTheProcessWithStatusOne)
{
    EXPECT_EXIT(
        {
            dup2(2, 1);
            register_cmd_parser(0, 456, parser_first);
        },
        ::testing::ExitedWithCode(1), "uCmdId\\(456\\)not in range\\(1, 456\\)");
    EXPECT_EXIT(
        {
            dup2(2, 1);
            unregister_cmd_parser(9, 3);
        },
        ::testing::ExitedWithCode(1), "uModId\\(9\\) is not recognized");
    EXPECT_EQ(cmd_parser_init(10), -1); // a second init is refused
}

TEST(ModuleInit, InvalidModuleExits)
{
    // The child logs: its log ring, if any, must be the sandbox's.
    Sandbox sb;
    sb.activate();
    EXPECT_EXIT(
        {
            dup2(2, 1);
            module_init(7, 456, 167, 392);
        },
        ::testing::ExitedWithCode(255), "Not a valid module : uModId = 7");
}
