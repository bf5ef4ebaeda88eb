// The start-up steps that run locally or only tell a module (no answer
// awaited), and the port outputs. mod_init calls them in its fixed order.
#pragma once

int mng_init__set_ui_language();
int mng_init__satellite_able();
int mng_init__vt_protocal_response_mode();
int mng_init__cloud_service();
int mng_init__buzzer_control();
int mng_init__http();
int mng_init__ftp_server();
int mng_init_mtu_set();
int mng_init__netconfig();
int mng_init__receiver_info();
int mng_init__work_mode_record();
int mng_init__firewall();
// Registers the stored and fixed data outputs of the ports again.
int mng_init__dsm_output();
// Recording: base information, antenna, raw interval and record streams to file.
int mng_init__record();
