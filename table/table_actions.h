// Registration of the status-table actions (radio frequency, port watchdog).
#pragma once

int table_register_action_types();
