// Registration of the notification actions (alert mails, FTP push queue).
#pragma once

// Registers the mail action and the two FTP push actions for module 0.
int mng_notify_register_action_types();
