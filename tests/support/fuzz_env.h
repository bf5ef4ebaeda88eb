// Set-up shared by the fuzz targets that need a loaded configuration: a
// sandbox root for the whole run, a platform-1 hardware description, and the
// factory configuration (changed by `edit` when given) loaded as the store.
#pragma once
#include <functional>
#include <jansson.h>

#include "tests/support/sandbox.h"

// Standard output goes to /dev/null (the targets' log lines would dominate a
// run). Returns init_config()'s result.
int fuzz_env_init(const std::function<void(json_t *root)> &edit = {});

// The run's sandbox root (created on first use).
Sandbox &fuzz_env_sandbox();
