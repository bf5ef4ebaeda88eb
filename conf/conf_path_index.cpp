// The index of resolved schema paths, built on first use.
#include "conf/conf_path_index.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <string_view>
#include <unordered_map>

#include "conf/conf_file.h"
#include "framework/vt_module_ids.h"

namespace
{
enum : size_t { kStepSize = 64 }; // a step name the store walks is shorter than this

struct path_index {
    std::deque<conf_path> paths; // a deque never moves its elements
    std::unordered_map<std::string_view, conf_path *> by_text;

    path_index();
    conf_path *add(std::string_view text);
    const conf_key *row_of(std::string_view text) const
    {
        auto it = by_text.find(text);
        return it == by_text.end() ? nullptr : it->second->row;
    }
};

// The steps of p->text as the store walks them: a step ends at '.', one
// trailing '.' is allowed, an empty or overlong step ends the walk.
void resolve_steps(conf_path *p, const path_index &ix)
{
    const std::string &t = p->text;
    std::vector<size_t> starts; // of each name in p->names
    std::vector<size_t> ends;   // of each step in the text
    size_t at = 0;
    while (at < t.size()) {
        size_t n = std::min(t.find('.', at), t.size()) - at;
        if (n == 0 || n >= kStepSize || at + n >= CONF_PATH_SIZE) {
            p->broken = true;
            break;
        }
        starts.push_back(p->names.size());
        p->names.append(t, at, n).push_back('\0');
        at += n;
        ends.push_back(at);
        if (at < t.size()) {
            ++at; // the '.'
        }
    }
    // p->names is complete: the names can point into it now.
    for (size_t i = 0; i < starts.size(); ++i) {
        conf_step s{p->names.c_str() + starts[i], false, -1, nullptr};
        if (i == 1 && std::strcmp(p->steps[0].name, "ModuleList") == 0) {
            s.module_step = true;
            s.module = vt_mod_id_from_name(s.name);
        } else {
            const conf_key *row = ix.row_of(std::string_view(t).substr(0, ends[i]));
            s.creates = row != nullptr && row->def == CONF_DEF_CREATED ? row : nullptr;
        }
        p->steps.push_back(s);
    }
}

// Last step, node path and parent name of a key.
void resolve_key(conf_path *p, const path_index &ix)
{
    const std::string &t = p->text;
    size_t dot = t.rfind('.');
    if (dot == std::string::npos) {
        p->key = t.c_str();
        p->node = ix.by_text.at("");
        p->parent = "configuration file";
        return;
    }
    p->key = t.c_str() + dot + 1;
    p->node = ix.by_text.at(std::string_view(t).substr(0, dot));
    size_t start = t.rfind('.', dot - 1);
    start = start == std::string::npos || dot == 0 ? 0 : start + 1;
    std::string_view name = std::string_view(t).substr(start, dot - start);
    name = name.substr(0, std::min(name.find('['), kStepSize - 1));
    p->parent = name;
}

conf_path *path_index::add(std::string_view text)
{
    auto it = by_text.find(text);
    if (it != by_text.end()) {
        return it->second;
    }
    conf_path &p = paths.emplace_back();
    p.text = text;
    by_text.emplace(p.text, &p);
    return &p;
}

path_index::path_index()
{
    // Keys first (the first row of a path is its row), then every node path
    // on the way to a key, then the walks, which need the rows of all of them.
    for (size_t i = 0; i < conf_schema_key_count; ++i) {
        conf_path *p = add(conf_schema_keys[i].path);
        if (p->row == nullptr) {
            p->row = &conf_schema_keys[i];
        }
    }
    add("");
    for (size_t i = 0; i < conf_schema_key_count; ++i) {
        std::string_view t = conf_schema_keys[i].path;
        for (size_t dot = t.find('.'); dot != std::string_view::npos; dot = t.find('.', dot + 1)) {
            add(t.substr(0, dot));
        }
    }
    for (conf_path &p : paths) {
        resolve_steps(&p, *this);
        if (p.row != nullptr) {
            resolve_key(&p, *this);
        }
    }
}

const path_index &index()
{
    static const path_index ix;
    return ix;
}
} // namespace

const conf_path *conf_path_find(const char *text)
{
    if (text == nullptr) {
        return nullptr;
    }
    const path_index &ix = index();
    auto it = ix.by_text.find(text);
    return it == ix.by_text.end() ? nullptr : it->second;
}

void conf_path_resolve(const char *text, conf_path *out)
{
    out->text = text != nullptr ? text : "";
    resolve_steps(out, index());
}
