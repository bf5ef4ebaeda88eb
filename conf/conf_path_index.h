// Schema paths resolved once. On first use every path of the schema (each
// key's path and every node path on the way to one) is split into what the
// store walks: the steps with their names, the module id of a module node,
// the schema row whose created default stands in for a missing node; a key
// also gets its last step, the name of its parent node for messages and its
// node path. The accessors find a path again by a hash of its text, so a read
// or a write splits no text and searches no list.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "conf/conf_schema.h"

// One step of a node path.
struct conf_step {
    const char *name;        // the step's text, terminated
    bool module_step;        // the step below "ModuleList": the store keeps these by module id
    int module;              // that module's id, or -1 for a name no module has
    const conf_key *creates; // row with a created default for the node at this step, or nullptr
};

// Holds pointers into itself: built in place, never copied.
struct conf_path {
    std::string text;             // the dotted path
    const conf_key *row{nullptr}; // its schema row, or nullptr for a node path without one
    std::string names;            // the steps' texts, each terminated (conf_step::name points here)
    std::vector<conf_step> steps; // walked from the root of the document
    bool broken{false};           // the step after `steps` is empty or too long: the walk fails there
    // For a key: the last step, the node path before it and the name of that
    // node without "[]" ("configuration file" for a top-level key).
    const char *key{nullptr};
    const conf_path *node{nullptr};
    std::string parent;

    conf_path() = default;
    conf_path(const conf_path &) = delete;
    conf_path &operator=(const conf_path &) = delete;
};

// The resolved path of `text`, or nullptr when it is neither a key nor a node
// path of the schema. The result lives as long as the program.
const conf_path *conf_path_find(const char *text);

// Resolves a path that is not in the schema into `out` (steps only: row,
// key and node stay empty), for the rare node lookup by some other text.
void conf_path_resolve(const char *text, conf_path *out);
