#pragma once

// The key code that types a key symbol in an X server's keyboard map, for
// the programs that type into the client as a keyboard would (XTest): the
// first-key test and the start-up benchmark. Header only and xcb alone, so
// that the benchmark includes it without linking the tests' support library.

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>

namespace x_keycode {

// The key symbol of a lower-case "a".
inline constexpr xcb_keysym_t kLetterA = 0x61;

// The first key code whose unshifted symbol is `symbol`; 0 when the map has none.
inline xcb_keycode_t of(xcb_connection_t* x, xcb_keysym_t symbol)
{
    const xcb_setup_t* setup = xcb_get_setup(x);
    const int count = setup->max_keycode - setup->min_keycode + 1;
    auto* reply = xcb_get_keyboard_mapping_reply(
        x, xcb_get_keyboard_mapping(x, setup->min_keycode, std::uint8_t(count)), nullptr);
    xcb_keycode_t found = 0;
    if (reply) {
        const xcb_keysym_t* symbols = xcb_get_keyboard_mapping_keysyms(reply);
        for (int i = 0; i < count && !found; ++i)
            if (symbols[i * reply->keysyms_per_keycode] == symbol)
                found = xcb_keycode_t(setup->min_keycode + i);
        std::free(reply);
    }
    return found;
}

} // namespace x_keycode
