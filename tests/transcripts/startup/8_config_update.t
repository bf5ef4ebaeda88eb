# The configuration-update action starts with the manager and says so once.
log contains "mng_update_configure_file_action start ..."
