// Action types of the panel's own members, the GNSS data query and the power
// status query (types 190-193).
#pragma once

// Registers the answer and timeout handlers; 0, or -1 when a type is taken.
int panel_register_action_types();
