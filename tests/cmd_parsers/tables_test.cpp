// The real family tables: registration rules, and the list of every command
// id (cmd_parsers/command_ids.tsv) held against the rows and their transcripts.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "cmd_parsers/req_engine.h"
#include "cmd_parsers/req_tables.h"
#include "framework/vt_action.h"
#include "framework/vt_action_types.h"
#include "framework/vt_parser.h"
#include "tests/framework/framework_fixture.h"
#include "tests/support/transcript.h"

namespace
{
// One line of command_ids.tsv. An answer field of "-" becomes -1, and that column is then not
// compared.
struct listed_id {
    std::string family, verb, shape;
    long answer_id = -1, answer_len = -1; // -1: varies
};

// Listed ids are keyed by command id, so a repeated id keeps its last line. complete holds the
// family names from "complete" lines.
struct id_list {
    std::map<uint32_t, listed_id> ids;
    std::vector<std::string> complete;
};

// "-" maps to -1. Any other text must be a number, or std::stol throws and fails the test.
long field_number(const std::string &s)
{
    return s == "-" ? -1 : std::stol(s);
}

// A missing file gives an empty list, which the size check in RowsMatchTheListOfEveryCommandId
// reports. The "complete" test comes before the comment skip, and substr(9) drops the nine
// characters of "complete" plus its tab.
id_list load_list()
{
    id_list out;
    std::ifstream f(std::string(MNG_SOURCE_DIR) + "/cmd_parsers/command_ids.tsv");
    std::string line;
    while (std::getline(f, line)) {
        if (line.rfind("complete\t", 0) == 0) {
            out.complete.push_back(line.substr(9));
            continue;
        }
        if (line.empty() || line[0] == '#') {
            continue;
        }
        // Columns, split on tabs: id, family, verb, shape, answer id, answer size. The shape is
        // read but never compared.
        std::stringstream ss(line);
        std::string id, fam, verb, shape, aid, alen;
        std::getline(ss, id, '\t');
        std::getline(ss, fam, '\t');
        std::getline(ss, verb, '\t');
        std::getline(ss, shape, '\t');
        std::getline(ss, aid, '\t');
        std::getline(ss, alen, '\t');
        out.ids[static_cast<uint32_t>(std::stoul(id))] = {fam, verb, shape, field_number(aid), field_number(alen)};
    }
    return out;
}

// rfind(prefix, 0) == 0 is a starts-with test, and the underscore is part of the prefix. For id
// 26, "26_get_pdop_mask.t" matches but "260_x.t" does not.
bool has_transcript(const std::string &family, uint32_t id)
{
    std::string dir = std::string(MNG_SOURCE_DIR) + "/tests/transcripts/" + family;
    for (const auto &f : transcript_files(dir)) {
        std::string name = std::filesystem::path(f).filename().string();
        if (name.rfind(std::to_string(id) + "_", 0) == 0) {
            return true;
        }
    }
    return false;
}

class Tables : public ::testing::Test
{
  protected:
    // The engine is reset first so no rows from another test remain. The parser range of 456 makes
    // 1 to 455 the usable ids.
    void SetUp() override
    {
        req_engine_reset();
        ASSERT_EQ(cmd_parser_init(456), 0);
        ASSERT_EQ(action_type_init(MNG_ACTION_TYPE_NUM), 0);
    }
    void TearDown() override
    {
        req_engine_reset();
        vt_cmd_parser_reset();
        vt_action_type_reset();
    }
};

TEST_F(Tables, RealTablesPassTheChecksAndRegister)
{
    // Receives the check's reason on failure, so the assertion can print it.
    char why[192] = "";
    EXPECT_EQ(req_engine_check(kMngFamilyTables, kMngFamilyTableCount, why, sizeof(why)), 0) << why;
    ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
    // No engine row took a type owned by a long-lived action.
    for (uint32_t id = 1; id < 456; ++id) {
        uint32_t type = req_engine_action_type(id);
        for (uint32_t owned : kMngOwnedActionTypes) {
            EXPECT_NE(type, owned) << "row " << id;
        }
    }
}

TEST_F(Tables, AnIdTakenByAHandRegistrationRefusesTheTables)
{
    // An id taken by hand registration makes the whole registration fail with -1.
    ASSERT_EQ(register_cmd_parser(0, 26, [](const uint8_t *) { return 0; }), 0);
    EXPECT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), -1);
}

// Bad rows, one rule each: the check names the row and the rule.
TEST_F(Tables, BadRowsAreNamed)
{
    auto read = [](uint8_t *, uint32_t) { return 0; };
    auto write = [](const uint8_t *, uint32_t) { return 0; };
    auto parser = [](const req_ctx &) { return reply_none(); };
    // Deliberately bad answer layouts of 8 bytes.
    static constexpr req_field overlapping[] = {{"a", REQ_U32, 0, 4, 1, nullptr}, {"b", REQ_U32, 2, 4, 1, nullptr}};
    static constexpr req_field outside[] = {{"a", REQ_U32, 0, 4, 1, nullptr}, {"b", REQ_U32, 4, 4, 2, nullptr}};
    static constexpr req_field wrong_kind[] = {{"a", REQ_F64, 0, 4, 2, nullptr}};
    static constexpr req_layout overlap = {"overlap", overlapping, 2, 8}, beyond = {"beyond", outside, 2, 8},
                                kind = {"kind", wrong_kind, 1, 8};
    // Builds an otherwise complete query row around a layout. With an answer size of 8, kLayoutU32
    // gives the size-mismatch case.
    auto laid = [&](const req_layout &l, uint32_t answer_len) {
        return req_row{
            .cmd_id = 3, .verb = "x", .shape = REQ_QUERY, .answer_len = answer_len, .read = read, .answer_layout = &l};
    };
    // Each row breaks one rule, and `says` is a fragment the reason must contain. Id 456 lies just
    // past the registered range, and 7169 is an answer size over the limit.
    struct bad_case {
        req_row row;
        const char *says;
    } cases[] = {
        {{.cmd_id = 456, .verb = "x", .shape = REQ_NO_PARSER}, "out of range"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_QUERY, .answer_len = 4}, "a query needs a read"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_SET, .answer_len = 4}, "a setting needs a write"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_QUERY, .answer_len = 7169, .read = read}, "exceeds"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_FWD_SET, .answer_len = 4, .write = write, .owner_mod = 1},
         "owning module and command"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_FWD_SET, .answer_len = 4, .owner_mod = 1, .owner_cmd = 44},
         "wait scheme"},
        {{.cmd_id = 3,
          .verb = "x",
          .shape = REQ_FWD_QUERY,
          .req_len = 600,
          .answer_len = 4,
          .owner_mod = 1,
          .owner_cmd = 44,
          .wait = wait_single(80)},
         "larger than an action can keep"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_CUSTOM}, "needs its parser"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_CUSTOM, .answer_len = 8, .parser = parser}, "custom row answers"},
        {{.cmd_id = 3, .verb = "x", .shape = REQ_NOTIFY, .owner_mod = 3, .owner_cmd = 74}, "no answer"},
        {laid(kLayoutU32, 8), "the answer layout's size differs from the answer size"},
        {laid(overlap, 8), "answer layout overlap: b: overlaps another field"},
        {laid(beyond, 8), "answer layout beyond: b: lies outside the layout"},
        {laid(kind, 8), "answer layout kind: a: size differs from its kind"},
    };
    // Each bad row is checked alone in a one-row cgi table. The reason must name both the rule and
    // the table and row.
    for (const auto &c : cases) {
        const req_table tab = {&kFamilyCgi, &c.row, 1};
        const req_table *tabs[] = {&tab};
        char why[192] = "";
        EXPECT_EQ(req_engine_check(tabs, 1, why, sizeof(why)), -1) << c.says;
        EXPECT_NE(std::strstr(why, c.says), nullptr) << why;
        EXPECT_NE(std::strstr(why, "command table cgi: row"), nullptr) << why;
    }
    // One id in two tables.
    const req_row one = {.cmd_id = 5, .verb = "first", .shape = REQ_NO_PARSER};
    const req_row two = {.cmd_id = 5, .verb = "second", .shape = REQ_NO_PARSER};
    const req_table t1 = {&kFamilyCgi, &one, 1}, t2 = {&kFamilyDsm, &two, 1};
    const req_table *tabs[] = {&t1, &t2};
    char why[192] = "";
    EXPECT_EQ(req_engine_check(tabs, 2, why, sizeof(why)), -1);
    EXPECT_STREQ(why, "command table dsm: row 5 (second): id already taken by first");
}

// Every registered row is listed with its family, answer id and size, and has
// a transcript; a family marked complete has a row for every listed id.
TEST_F(Tables, RowsMatchTheListOfEveryCommandId)
{
    id_list list = load_list();
    // More than 300 ids is the sign that the list was read at all.
    ASSERT_GT(list.ids.size(), 300u) << "cmd_parsers/command_ids.tsv not read";
    ASSERT_EQ(req_engine_register(kMngFamilyTables, kMngFamilyTableCount), 0);
    struct counts {
        int rows = 0, listed = 0, transcripts = 0;
    };
    std::map<std::string, counts> per_family;
    for (const auto &[id, l] : list.ids) {
        ++per_family[l.family].listed;
    }
    for (uint32_t id = 1; id < 456; ++id) {
        const req_family *fam = nullptr;
        const req_row *row = req_engine_row(id, &fam);
        if (row == nullptr) {
            continue;
        }
        auto it = list.ids.find(id);
        if (it == list.ids.end()) {
            ADD_FAILURE() << "row " << id << " (" << row->verb << ") is not in the list";
            continue;
        }
        const listed_id &l = it->second;
        EXPECT_EQ(l.family, fam->name) << "row " << id;
        EXPECT_EQ(l.verb, row->verb) << "row " << id;
        // No-answer and no-parser rows are expected to list 0. Other rows list their own answer
        // id, or the family's set_result_id when the row leaves answer id at 0.
        long answer_id = row->no_answer || row->shape == REQ_NO_PARSER
                             ? 0
                             : (row->answer_id != 0 ? row->answer_id : fam->set_result_id);
        if (l.answer_id >= 0) {
            EXPECT_EQ(l.answer_id, answer_id) << "answer id of row " << id << " (" << row->verb << ")";
        }
        if (l.answer_len >= 0) {
            EXPECT_EQ(l.answer_len, static_cast<long>(row->answer_len))
                << "answer size of row " << id << " (" << row->verb << ")";
        }
        counts &c = per_family[fam->name];
        ++c.rows;
        if (has_transcript(fam->name, id)) {
            ++c.transcripts;
        } else {
            ADD_FAILURE() << "row " << id << " (" << row->verb << ") has no transcript tests/transcripts/" << fam->name
                          << "/" << id << "_" << row->verb << ".t";
        }
    }
    // A family marked complete must have a registered row for every id listed under it.
    for (const auto &fam : list.complete) {
        for (const auto &[id, l] : list.ids) {
            if (l.family == fam) {
                EXPECT_NE(req_engine_row(id), nullptr)
                    << fam << " is marked complete but id " << id << " (" << l.verb << ") has no row";
            }
        }
    }
    // Only a summary for the reader; nothing here can fail the test.
    for (const auto &[fam, c] : per_family) {
        printf("%-5s rows %d of %d, transcripts %d\n", fam.c_str(), c.rows, c.listed, c.transcripts);
    }
}
} // namespace
