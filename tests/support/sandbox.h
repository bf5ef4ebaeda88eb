// Throw-away sandbox root for tests and scripts/run: the directory tree the
// manager expects, recording stub programs first on PATH for everything that
// would change the machine, and removal of the System V segments keyed under it.
#pragma once
#include <string>
#include <vector>

class Sandbox
{
  public:
    // Creates a new root under $TMPDIR (or /tmp) unless `dir` is given.
    explicit Sandbox(const std::string &dir = "");
    ~Sandbox();
    Sandbox(const Sandbox &) = delete;
    Sandbox &operator=(const Sandbox &) = delete;

    const std::string &root() const { return root_; }
    // `abs` (an absolute system path) inside the root.
    std::string path(const std::string &abs) const { return root_ + abs; }
    std::string stub_dir() const { return root_ + "/.stubs/bin"; }
    std::string calls_log() const { return root_ + "/.stubs/calls.log"; }
    // HOME of every program run in the sandbox.
    std::string home() const { return root_ + "/.home"; }
    // The PATH value that puts the stubs first.
    std::string env_path() const;

    void write_file(const std::string &abs, const std::string &content, int mode = 0644) const;
    std::string read_file(const std::string &abs) const;
    bool exists(const std::string &abs) const;

    // Replace a stub's body (bash text run after the call is recorded).
    void set_stub(const std::string &name, const std::string &body) const;
    // A recording script at an absolute system path inside the root.
    void add_root_script(const std::string &abs, const std::string &body = "") const;

    // Recorded argument vectors, oldest first; argv[0] is the program's name.
    std::vector<std::vector<std::string>> calls(const std::string &name = "") const;
    void clear_calls() const;

    // Point MNG_ROOT, PATH and HOME of this process at the sandbox (restored on destruction).
    void activate();

    // Remove every segment whose key comes from a key file under the root.
    int remove_segments() const;

    void keep() { keep_ = true; }

  private:
    std::string root_;
    bool keep_ = false;
    bool activated_ = false;
    std::string old_root_, old_path_, old_home_;
    bool had_root_ = false;
};

// Roots of the Sandbox objects alive in this process.
std::vector<std::string> sandbox_live_roots();

// Same as Sandbox::remove_segments for a root that is not owned by an object.
int sandbox_remove_segments(const std::string &root);

// Build the tree and stubs at `root` (used by the constructor and mng-sandbox).
void sandbox_populate(const std::string &root);

// Programs replaced by recording stubs in every sandbox.
extern const char *const kSandboxStubPrograms[];
