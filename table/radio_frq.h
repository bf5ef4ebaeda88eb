// Radio frequency of the receive-only radio, sent to misc 9.9 s after it is
// set (the radio needs that long after power-on); a later call within the
// delay only replaces the frequency that will be sent.
#pragma once
#include <cstdint>

#include "framework/vt_action.h"

enum : uint32_t {
    RADIO_FRQ_DELAY_TICKS = 99,
    MISC_SET_RONLY_FRQ = 55,
};

int set_radio_frequency_for_vt_ronly_action_init(float frq);
int mng_action__radio_frq__answer(const uint8_t *pkg, vt_action *act);
int mng_action__radio_frq__outtime(vt_action *act, uint32_t entry);
