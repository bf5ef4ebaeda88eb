/*
 * Tests of the configuration store's file handling: how companion paths are derived from the
 * configured path, how a loaded document is checked, the start-up order that installs an update or
 * falls back to the backup and then the default, whole-file saves that keep a backup, owner-only
 * file modes, the copy helper, tree dumps and the log-file and version accessors. Every ConfTest
 * case runs in a sandbox whose default file is the factory document tagged "default". The store
 * keeps one root tree that every accessor shares, so a case that loads one frees it with
 * conf_free_config before the next load. Documents are told apart by their top-level "Tag", read
 * back through loaded_tag.
 */
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "conf/conf_access.h"
#include "conf/conf_file.h"
#include "conf/conf_schema.h"
#include "framework/vt_module_ids.h"
#include "tests/conf/conf_fixture.h"

namespace fs = std::filesystem;

// Each companion keeps the config path up to and including its last '/' and appends a fixed name,
// so a path with no slash gives bare names.
TEST(ConfPaths, CompanionsLiveBesideTheConfigFile)
{
    // One config path and the directory every companion is expected to share with it.
    struct Case {
        const char *config;
        const char *dir; // expected directory part of every companion
    } cases[] = {
        {"/data/app/conf/q19.cfg", "/data/app/conf/"},
        {"q19.cfg", ""},
        {"/q19.cfg", "/"},
        {"rel/dir/x.json", "rel/dir/"},
        {"/data/app/conf/", "/data/app/conf/"},
    };
    // The same four companion names are checked for every shape of path, including a path that
    // ends in '/' and so has an empty file name.
    for (const Case &c : cases) {
        // Setting the path is enough: each companion getter derives its name from the current
        // config path when it is called.
        conf_set_config_path(c.config);
        std::string dir = c.dir;
        // For "rel/dir/x.json" this is "rel/dir/" + "update.cfg"; the extension of the config file
        // plays no part.
        EXPECT_EQ(conf_update_file_path(), dir + "update.cfg") << c.config;
        EXPECT_EQ(conf_default_file_path(), dir + "default.cfg") << c.config;
        EXPECT_EQ(conf_error_file_path(), dir + "error.cfg") << c.config;
        EXPECT_EQ(conf_backup_file_path(), dir + "backup.cfg") << c.config;
    }
    // A null path restores the built-in one, which is also the fixture's kCfg, so later cases see
    // the default layout again.
    conf_set_config_path(nullptr);
    EXPECT_STREQ(conf_get_config_path(), "/data/app/conf/q19.cfg");
}

// Both the config path and every companion name are limited to 255 characters.
TEST(ConfPaths, LongPathsAreCutTo255Characters)
{
    // 1 + 250 + 1 = 252 characters of directory, leaving 3 characters for any file name under the
    // 255 limit.
    std::string dir = "/" + std::string(250, 'd') + "/";
    std::string path = dir + std::string(100, 'f');
    conf_set_config_path(path.c_str());
    // The 352-character path is kept as its first 255 characters, not refused.
    EXPECT_EQ(std::string(conf_get_config_path()), path.substr(0, 255));
    // The directory takes 252 characters: only "upd" of the name fits.
    EXPECT_EQ(std::string(conf_update_file_path()), dir + "upd");
    // "backup.cfg" is cut the same way, to 252 + 3 = 255 characters ("bac").
    EXPECT_EQ(std::strlen(conf_backup_file_path()), 255u);
    // Restores the built-in path so the long one does not leak into other tests.
    conf_set_config_path(nullptr);
}

// A document must carry ConfigMagic and Version as strings with the expected values; anything else
// fails with a specific log line.
TEST_F(ConfTest, LoadChecksMagicAndVersionWithTheirMessages)
{
    // One file text, the expected load result, a log fragment (or none) and whether a root tree
    // remains afterwards.
    struct Case {
        const char *text;
        int rc;
        const char *message;
        bool root_kept; // a parsed but invalid document stays as the root
    } cases[] = {
        {R"({"ConfigMagic": "7xx7xx7", "Version": "1.0"})", 0, nullptr, true},
        {R"({"ConfigMagic": "7xx7xx7", "Version": "1.1"})", -1, "Version : 1.1 is not fit to this version of program",
         true},
        {R"({"ConfigMagic": 7, "Version": "1.0"})", -1, "Can't find \"ConfigMagic\" field in configure file ", true},
        {R"({"ConfigMagic": "7xx7xx8", "Version": "1.0"})", -1,
         "ConfigMagic : \"7xx7xx8\" is not fit to this version of program", true},
        {R"({"ConfigMagic": "7xx7xx7"})", -1, "Can't find \"Version\" field in configure file ", true},
        {R"({"ConfigMagic": "7xx7xx7", "Version": 1.0})", -1, "Can't find \"Version\" field in configure file ", true},
        {R"([1, 2])", -1, "Can't find \"ConfigMagic\" field", true},
        {R"({"ConfigMagic": "7xx7)", -1, "/data/app/conf/q19.cfg: line 1: col", false},
        {"", -1, "/data/app/conf/q19.cfg: line ", false},
    };
    // A wrong type is reported like a missing field: a numeric ConfigMagic or Version logs "Can't
    // find", and so does a top-level array.
    for (const Case &c : cases) {
        sb.write_file(kCfg, c.text);
        // Clearing the captured log means each contains() check only sees lines from this case.
        log.lines().clear();
        EXPECT_EQ(load_config_file(kCfg), c.rc) << c.text;
        // A null message means only the return code and the root are checked, as for the valid
        // document.
        if (c.message != nullptr) {
            EXPECT_TRUE(log.contains(c.message)) << c.text;
        }
        // A document that parses but fails the checks still stays as the root; only a parse
        // failure, the torn or empty text, leaves no root.
        EXPECT_EQ(conf_get_root_config() != nullptr, c.root_kept) << c.text;
        // Freeing between cases keeps one case's tree from being seen by the next.
        conf_free_config();
        // After conf_free_config the root reads null, whatever the load left.
        EXPECT_EQ(conf_get_root_config(), nullptr);
    }
    // A file that does not exist fails the same way as a parse error, with the path and a line
    // position in the log.
    EXPECT_EQ(load_config_file("/data/app/conf/absent.cfg"), -1);
    EXPECT_TRUE(log.contains("/data/app/conf/absent.cfg: line"));
}

namespace
{
// File contents of a start-up scenario: a tag names a valid document, "bad"
// one with a wrong ConfigMagic, "ctl" one with a control character in a text, "torn" a cut-off document, "empty" 0
// bytes, nullptr no file.
std::string content(const std::string &kind)
{
    // The first "7xx7xx7" in the text is the ConfigMagic value; replacing it keeps the JSON valid,
    // so only the magic check can reject the document.
    if (kind == "bad") {
        std::string doc = tagged_doc("bad");
        doc.replace(doc.find("7xx7xx7"), 7, "0000000");
        return doc;
    }
    if (kind == "ctl") { // a text with a line break in it
        // The line breaks are escaped in the JSON text, so the document parses; it can only be
        // refused by a check on the texts it holds.
        return tagged_doc("U\nw::0:0::/:/bin/sh\n");
    }
    if (kind == "torn") {
        // Half the text ends inside an object, so the parser fails rather than the field checks.
        std::string doc = tagged_doc("torn");
        return doc.substr(0, doc.size() / 2);
    }
    if (kind == "empty") {
        return "";
    }
    // Any other kind is a valid document whose Tag is the kind itself, so "A" loads as Tag "A".
    return tagged_doc(kind);
}
} // namespace

// Start-up installs update.cfg over the config file after copying the current file to backup.cfg;
// when the result does not load it tries the backup, then the default, and returns -1 only when
// nothing loads.
TEST_F(ConfTest, StartUpInstallsUpdatesAndRollsBackInOrder)
{
    // cfg, update, backup and def name a content kind for each file, or nullptr for no file; tag
    // is the document expected in memory.
    struct Case {
        const char *name;
        const char *cfg, *update, *backup, *def;
        int rc;
        const char *tag; // document loaded (and left in the config file)
        std::vector<const char *> logs;
    } cases[] = {
        {"plain", "A", nullptr, nullptr, "default", 0, "A", {}},
        {"update installed",
         "A",
         "U",
         nullptr,
         "default",
         0,
         "U",
         {"use update.cfg configure replace current configuration file"}},
        {"bad update rolls back to the previous file",
         "A",
         "bad",
         nullptr,
         "default",
         0,
         "A",
         {"use update.cfg configure replace current configuration file",
          "ConfigMagic : \"0000000\" is not fit to this version of program",
          "check current configuration file not valid, try rollback to old configuration file", "use backup config"}},
        {"update with a control character in a text is not taken",
         "A",
         "ctl",
         nullptr,
         "default",
         0,
         "A",
         {"update.cfg refused: a control character in Tag"}},
        {"torn file, backup used", "torn", nullptr, "B", "default", 0, "B", {"use backup config"}},
        {"empty backup skipped for the default",
         "torn",
         nullptr,
         "empty",
         "default",
         0,
         "default",
         {"rollback to old configuration failure, used default configuration file"}},
        {"no backup, default used",
         "torn",
         nullptr,
         nullptr,
         "default",
         0,
         "default",
         {"rollback to old configuration failure, used default configuration file"}},
        {"bad backup, then default",
         "torn",
         nullptr,
         "bad",
         "default",
         0,
         "default",
         {"use backup config", "load configure file : /data/app/conf/q19.cfg failure", "use default config"}},
        {"missing file, backup used", nullptr, nullptr, "B", "default", 0, "B", {"use backup config"}},
        {"nothing loads",
         "torn",
         nullptr,
         "bad",
         "torn",
         -1,
         "<none>",
         {"use default config", "load configure file : /data/app/conf/q19.cfg failure"}},
        {"no default file",
         nullptr,
         nullptr,
         nullptr,
         nullptr,
         -1,
         "<none>",
         {"Open custom configure file failure",
          "copy /data/app/conf/default.cfg  ---> /data/app/conf/q19.cfg failure"}},
        {"update without a config file",
         nullptr,
         "U",
         nullptr,
         "default",
         -1,
         "<none>",
         {"copy /data/app/conf/q19.cfg  ---> /data/app/conf/backup.cfg failure"}},
    };
    // SCOPED_TRACE adds the case name to every failure reported in this iteration.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Every file, the error file included, is removed first, so no case inherits a companion
        // left by the previous one.
        for (const char *f : {kCfg, kUpdate, kBackup, kError, kDefault}) {
            fs::remove(sb.path(f));
        }
        const std::pair<const char *, const char *> files[] = {
            {kCfg, c.cfg}, {kUpdate, c.update}, {kBackup, c.backup}, {kDefault, c.def}};
        // Structured bindings over the pairs write only the files the case names.
        for (const auto &[path, kind] : files) {
            if (kind != nullptr) {
                sb.write_file(path, content(kind));
            }
        }
        log.lines().clear();
        // With no config file but a default, start-up copies the default in; with neither, the "no
        // default file" case shows both the open and the copy failing.
        EXPECT_EQ(init_config(), c.rc);
        EXPECT_EQ(loaded_tag(), c.tag);
        for (const char *line : c.logs) {
            EXPECT_TRUE(log.contains(line)) << line;
        }
        // On success the loaded document is written back as the config file and every companion
        // but the default is removed.
        if (c.rc == 0) {
            EXPECT_EQ(sb.read_file(kCfg), content(c.tag));
            EXPECT_FALSE(sb.exists(kUpdate));
            EXPECT_FALSE(sb.exists(kBackup));
            EXPECT_FALSE(sb.exists(kError));
            // Every module id up to VT_MOD_NUM gets a node from the loaded document's module list.
            for (uint32_t id = 0; id < VT_MOD_NUM; ++id) {
                EXPECT_NE(conf_get_module_config(id), nullptr) << id;
            }
        }
        EXPECT_FALSE(sb.exists(std::string(kCfg) + ".tmp"));
        conf_free_config();
    }
}

// When start-up fails, the file that could not be loaded is kept as error.cfg and no tree stays in
// memory.
TEST_F(ConfTest, FailedStartUpKeepsTheBrokenFileAsTheErrorFile)
{
    sb.write_file(kCfg, content("torn"));
    sb.write_file(kDefault, content("bad"));
    EXPECT_EQ(init_config(), -1);
    // error.cfg holds the torn current file, not the bad default that was tried last.
    EXPECT_EQ(sb.read_file(kError), content("torn"));
    EXPECT_EQ(conf_get_root_config(), nullptr);
}

// Module nodes are looked up in ModuleList by name; a missing entry or one that is not an object
// leaves that id null without failing start-up.
TEST_F(ConfTest, ModuleNodesComeFromTheModuleList)
{
    json_t *root = json_loads(tagged_doc("A").c_str(), 0, nullptr);
    json_t *list = json_object_get(root, "ModuleList");
    // Dropping "ui" and replacing "cgi" with a string gives one missing and one wrongly typed
    // module entry.
    json_object_del(list, "ui");
    json_object_set_new(list, "cgi", json_string("not an object"));
    // The edited tree is saved in the store's own format before start-up reads it.
    json_dump_file(root, sb.path(kCfg).c_str(), CONF_DUMP_FLAGS);

    // Start-up succeeds even though two modules have no usable node.
    ASSERT_EQ(init_config(), 0);
    EXPECT_EQ(conf_get_module_config(VT_MOD_ID_UI), nullptr);
    EXPECT_EQ(conf_get_module_config(VT_MOD_ID_CGI), nullptr);
    EXPECT_TRUE(log.contains("configure file \"/data/app/conf/default.cfg\"  not contain [ui] configure information"));
    EXPECT_TRUE(log.contains("not contain [cgi] configure information"));
    // The module lookup returns the node inside the root tree itself, the same pointer as a path
    // lookup from the root.
    EXPECT_EQ(conf_get_module_config(VT_MOD_ID_MISC), conf_node_at(conf_get_root_config(), "ModuleList.misc"));
    EXPECT_NE(conf_get_module_config(VT_MOD_ID_MISC), nullptr);
    EXPECT_EQ(conf_get_module_config(7), nullptr);
    conf_free_config();
    // Freeing the configuration also clears the per-module lookups, so no id keeps a node of the
    // freed tree.
    EXPECT_EQ(conf_get_module_config(VT_MOD_ID_MISC), nullptr);

    // root is the test's own parsed copy and is released separately from the store's tree.
    json_decref(root);
}

// A valid document without the module list cannot run the manager: it is
// rolled back like a broken file, so an upload without it never costs the
// stored configuration.
TEST_F(ConfTest, DocumentWithoutModuleListIsRolledBack)
{
    // Builds a document that passes the magic and version checks but has no ModuleList.
    json_t *root = json_loads(tagged_doc("nolist").c_str(), 0, nullptr);
    json_object_del(root, "ModuleList");
    // json_dumps returns text allocated with malloc, so it is released with free after being
    // copied into a std::string.
    char *text = json_dumps(root, CONF_DUMP_FLAGS);
    std::string nolist = text;
    free(text);
    json_decref(root);

    sb.write_file(kCfg, tagged_doc("A"));
    sb.write_file(kUpdate, nolist);
    // The update without a module list is rolled back, so start-up still returns 0 with the
    // previous document.
    EXPECT_EQ(init_config(), 0);
    EXPECT_TRUE(log.contains("Can't find \"ModuleList\" field in configure file "));
    EXPECT_TRUE(log.contains("use backup config"));
    EXPECT_EQ(loaded_tag(), "A");
    // The config file is restored byte for byte from the backup of document A.
    EXPECT_EQ(sb.read_file(kCfg), tagged_doc("A"));
    conf_free_config();

    // With both the current file and the default lacking the module list, no document can be used
    // and start-up fails.
    sb.write_file(kCfg, nolist);
    sb.write_file(kDefault, nolist);
    EXPECT_EQ(init_config(), -1);
    EXPECT_EQ(conf_get_root_config(), nullptr);
}

// Saving writes a temporary file and renames it over the config file, after the previous file has
// become backup.cfg.
TEST_F(ConfTest, SaveReplacesTheFileWholeAndKeepsThePreviousAsBackup)
{
    // Without a loaded tree there is nothing to save; the call fails and logs it.
    EXPECT_EQ(save_configure_to_disk(), -1);
    EXPECT_TRUE(log.contains("Not initiallize configure file yet!!!"));

    sb.write_file(kCfg, tagged_doc("A"));
    ASSERT_EQ(init_config(), 0);
    // The inode is recorded to tell a rename apart from an in-place rewrite.
    ino_t before = inode_of(sb.path(kCfg));
    // Changing the root tree directly is enough; save writes whatever the tree holds.
    json_object_set_new(conf_get_root_config(), "Tag", json_string("A2"));
    ASSERT_EQ(save_configure_to_disk(), 0);

    EXPECT_EQ(sb.read_file(kCfg), tagged_doc("A2"));
    // The backup holds the document as it was before this save, here A.
    EXPECT_EQ(sb.read_file(kBackup), tagged_doc("A"));
    EXPECT_NE(inode_of(sb.path(kCfg)), before); // replaced by rename, never rewritten in place
    EXPECT_FALSE(sb.exists(std::string(kCfg) + ".tmp"));

    // A second save moves the backup along: A2 becomes the backup and A3 the config file.
    json_object_set_new(conf_get_root_config(), "Tag", json_string("A3"));
    ASSERT_EQ(save_configure_to_disk(), 0);
    EXPECT_EQ(sb.read_file(kBackup), tagged_doc("A2"));
    EXPECT_EQ(sb.read_file(kCfg), tagged_doc("A3"));
}

// The configuration and its companions hold passwords: whatever wrote them
// (start-up from a world-readable file, the default, a rollback, a save and
// its backup), they end up readable by the owner only.
TEST_F(ConfTest, ConfigurationFilesAreOwnerOnly)
{
    // The mask keeps only permission bits, so the result compares directly to owner read and
    // write.
    auto mode = [this](const char *p) { return fs::status(sb.path(p)).permissions() & fs::perms::all; };
    // Owner read and write only, 0600.
    const fs::perms owner = fs::perms::owner_read | fs::perms::owner_write;
    struct Case {
        const char *what;
        const char *current; // nullptr: no current file
        const char *backup;  // nullptr: no backup
    } cases[] = {
        {"start from a 0644 file", "A", nullptr},
        {"start from the default", nullptr, nullptr},
        {"start from the backup", "broken", "B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(sb.path(kCfg));
        if (c.current != nullptr) {
            // "broken" writes a lone "{", which does not parse and forces start-up onto the
            // backup; files are written 0644 so a mode change by the store shows.
            sb.write_file(kCfg, std::string(c.current) == "broken" ? "{" : tagged_doc(c.current), 0644);
        }
        if (c.backup != nullptr) {
            sb.write_file(kBackup, tagged_doc(c.backup), 0644);
        }
        ASSERT_EQ(init_config(), 0);
        // Whichever file start-up took, the config file ends up 0600.
        EXPECT_EQ(mode(kCfg), owner);
        ASSERT_EQ(save_configure_to_disk(), 0);
        EXPECT_EQ(mode(kCfg), owner);
        // The backup made by the save is 0600 too, even though the backup read at start-up was
        // 0644.
        EXPECT_EQ(mode(kBackup), owner);
    }
}

// copy_file copies bytes exactly through a temporary file and logs which side, reading or writing,
// failed.
TEST_F(ConfTest, CopyFileIsExactAndReportsWhichSideFailed)
{
    std::string bytes;
    // i * 7 % 256 walks every byte value, zero included, over 10000 bytes, so any text-mode or
    // terminator handling would show.
    for (int i = 0; i < 10000; ++i) {
        bytes += static_cast<char>(i * 7 % 256);
    }
    sb.write_file("/tmp/src.bin", bytes);
    // The destination already exists, so a copy that wrote less than the whole source would leave
    // old bytes behind.
    sb.write_file("/tmp/dst.bin", "old content that is longer than nothing");
    EXPECT_EQ(copy_file("/tmp/src.bin", "/tmp/dst.bin"), 0);
    EXPECT_EQ(sb.read_file("/tmp/dst.bin"), bytes);
    EXPECT_FALSE(sb.exists("/tmp/dst.bin.tmp"));

    // A missing source fails with the open message.
    EXPECT_EQ(copy_file("/tmp/absent.bin", "/tmp/dst.bin"), -1);
    EXPECT_TRUE(log.contains("Open custom configure file failure"));
    // A destination in a missing directory fails with the write message.
    EXPECT_EQ(copy_file("/tmp/src.bin", "/no/such/dir/dst.bin"), -1);
    EXPECT_TRUE(log.contains("Can't open back configure file for write"));
    // The failed copy left the earlier destination untouched.
    EXPECT_EQ(sb.read_file("/tmp/dst.bin"), bytes);
}

TEST_F(ConfTest, DumpLogsTheWholeTree)
{
    // With no tree loaded the dump only logs that no configure object exists.
    dump_config();
    EXPECT_TRUE(log.contains("Can't find configure object"));
    sb.write_file(kCfg, tagged_doc("A"));
    ASSERT_EQ(init_config(), 0);
    log.lines().clear();
    dump_config();
    // Joining the pieces rebuilds the text so keys can be searched regardless of where a line was
    // split.
    std::string all;
    for (const std::string &l : log.lines()) {
        all += l;
    }
    // The tree is larger than one log line: it arrives in pieces, first to last key.
    EXPECT_GT(log.lines().size(), 3u);
    EXPECT_NE(all.find("\"ConfigMagic\": \"7xx7xx7\""), std::string::npos);
    EXPECT_NE(all.find("\"Rec_type\""), std::string::npos);
    EXPECT_NE(all.find("\"Tag\": \"A\""), std::string::npos);

    log.lines().clear();
    dump_module_config(VT_MOD_ID_UI);
    // Dumping one module logs only that module's node, here ui with its Lcd_time.
    EXPECT_TRUE(log.contains("\"Lcd_time\": \"5s\""));
    json_object_del(json_object_get(conf_get_root_config(), "ModuleList"), "ui");
    conf_free_config();
    // After the tree is freed the module has no node and the dump logs that instead.
    dump_module_config(VT_MOD_ID_UI);
    EXPECT_TRUE(log.contains("ui's configle is null"));
}

TEST_F(ConfTest, LogFileAndVersionAccessors)
{
    // With no tree, the log file is the built-in path.
    EXPECT_STREQ(conf_get_log_file(), "/data/app/log/q19.log");
    // Eight bytes hold "1.0" and leave room for the truncation check below.
    char ver[8];
    // Before start-up the version cannot be read, and setting it fails and logs "set version
    // error".
    EXPECT_EQ(conf_get_configure_version(ver, sizeof(ver)), -1);
    EXPECT_EQ(conf_set_configure_version("1.0"), -1);
    EXPECT_TRUE(log.contains("set version error"));

    sb.write_file(kCfg, tagged_doc("A"));
    ASSERT_EQ(init_config(), 0);
    EXPECT_EQ(conf_get_configure_version(ver, sizeof(ver)), 0);
    EXPECT_STREQ(ver, "1.0");
    // A null buffer fails even when its stated size is positive.
    EXPECT_EQ(conf_get_configure_version(nullptr, 8), -1);
    // Flushing first clears any dirty flag, so the next check only sees what the version setter
    // does.
    ASSERT_GE(conf_flush_if_dirty(), 0);
    ASSERT_EQ(conf_is_dirty(), 0);
    // Setting the version marks the tree dirty for a later flush.
    EXPECT_EQ(conf_set_configure_version("1.0.7"), 0);
    EXPECT_EQ(conf_is_dirty(), 1);
    // A 4-byte buffer takes at most 3 characters plus terminator: "1.0.7" reads "1.0".
    EXPECT_EQ(conf_get_configure_version(ver, 4), 0);
    EXPECT_STREQ(ver, "1.0");

    json_t *root = conf_get_root_config();
    // A LogFile that is not a string is ignored and the built-in path returned.
    json_object_set_new(root, "LogFile", json_integer(5));
    EXPECT_STREQ(conf_get_log_file(), "/data/app/log/q19.log");
}

// The log file is a name in the log folder: a bare name lives there, any other
// place is refused for the default (and logged).
TEST_F(ConfTest, LogFileStaysInTheLogFolder)
{
    // The log file must be a plain name in /data/app/log: an absolute path there is kept, a bare
    // name is placed there, anything else gives the default and logs a refusal.
    sb.write_file(kCfg, tagged_doc("A"));
    ASSERT_EQ(init_config(), 0);
    json_t *root = conf_get_root_config();
    struct {
        const char *value;
        const char *path;
    } cases[] = {
        {"/data/app/log/other.log", "/data/app/log/other.log"},
        {"other.log", "/data/app/log/other.log"},
        {"/etc/passwd", "/data/app/log/q19.log"},
        {"/data/app/log/../../../etc/passwd", "/data/app/log/q19.log"},
        {"/data/app/log/sub/x.log", "/data/app/log/q19.log"},
        {"..", "/data/app/log/q19.log"},
        {"a\nb.log", "/data/app/log/q19.log"},
    };
    // Each value replaces LogFile in the live tree; the getter reads it on every call, so no
    // reload is needed.
    for (const auto &c : cases) {
        log.lines().clear();
        json_object_set_new(root, "LogFile", json_string(c.value));
        EXPECT_STREQ(conf_get_log_file(), c.path) << c.value;
        // The refusal is logged exactly when the default comes back, so a path equal to the
        // default by coincidence would also expect the log line.
        EXPECT_EQ(log.contains("is not a file in /data/app/log"), std::strcmp(c.path, "/data/app/log/q19.log") == 0)
            << c.value;
    }
}

// A secret written beside the configuration is never readable through a
// temporary file someone opened earlier: a stale "<file>.tmp" is replaced by a
// new file created with the final mode, not reused.
TEST_F(ConfTest, SideFileNeverWritesIntoAStaleTemporaryFile)
{
    // The stale temporary file sits where the side-file writer would put its own temporary.
    const std::string tmp = sb.path("/etc/hostapd.conf.tmp");
    sb.write_file("/etc/hostapd.conf.tmp", "stale", 0644);
    // Opening before the write keeps a descriptor on the stale file's inode.
    int early = open(tmp.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(early, 0);
    // The side file is written with mode 0600.
    ASSERT_EQ(conf_write_side_file(CONF_HERE, "/etc/hostapd.conf", "wpa_passphrase=secret\n", 0600), 0);
    char buf[64] = {};
    // pread at offset 0 through the early descriptor shows what that inode holds after the write.
    ssize_t n = pread(early, buf, sizeof(buf) - 1, 0);
    close(early);
    // A failed or empty read gives an empty string rather than a length of -1.
    EXPECT_EQ(std::string(buf, n > 0 ? static_cast<size_t>(n) : 0), "stale");
    EXPECT_EQ(sb.read_file("/etc/hostapd.conf"), "wpa_passphrase=secret\n");
    struct stat st {
    };
    ASSERT_EQ(stat(sb.path("/etc/hostapd.conf").c_str(), &st), 0);
    // The final file has exactly the requested mode.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // The temporary name is gone once the side file is in place.
    EXPECT_FALSE(sb.exists("/etc/hostapd.conf.tmp"));
}
