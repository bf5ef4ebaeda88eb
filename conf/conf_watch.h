// Which keys the accessors touch: while a watcher is set, every key read
// (found or defaulted) and every key put is reported with its schema path.
// The configuration reference uses it to name the requests behind each key.
#pragma once

using conf_watch_fn = void (*)(const char *key_path, bool write);
// nullptr: nobody watches (the accessors then pay one pointer check).
void conf_watch(conf_watch_fn fn);
