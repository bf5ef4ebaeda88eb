// The protocol and configuration references (docs/protocol.md and
// docs/configuration.md), generated from the registered tables, the owner
// commands their rows send, the answer layouts and the configuration schema,
// so that the documents cannot drift from the code.
#pragma once
#include <string>

std::string protocol_reference();
// `factory_cfg`: the factory configuration (etc/default.cfg); the accessors
// of the request rows run once against it, under a throw-away root, to learn
// which keys each request reads and writes. "" when that run failed (*why).
std::string configuration_reference(const std::string &factory_cfg, std::string *why);
