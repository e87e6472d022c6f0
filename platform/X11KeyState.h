#pragma once

// The keyboard indicators and the clock of the X server. Without an X display
// (other platforms, the offscreen platform) there is nothing to ask.

#include <cstdint>

// Sets on to the Caps Lock indicator and returns true, or returns false when
// no X display is available.
bool QueryX11CapsLock(bool& on);

// Whether the running application talks to an X server (native key codes and
// modifier states of key events are X's).
bool IsX11Platform();

// Asks the X server not to send a release before each automatic repeat of a
// held key (XKB detectable auto-repeat) on the connection Qt reads, so a held
// key arrives as presses and one release however slowly the events are read.
// Returns whether the server granted it; false without an X display.
// KEXORA_NO_DETECTABLE_AUTOREPEAT=1 in the environment skips the request, to
// exercise the fallback.
bool EnableX11DetectableAutoRepeat();

// Sets down to whether the key with the X keycode is down on the server now
// and returns true, or returns false when no X display is available.
bool QueryX11KeyDown(unsigned int keycode, bool& down);

// Sets time to the X server's millisecond clock now, the clock that stamps
// its input events (the low 32 bits of its SERVERTIME counter), and returns
// true; returns false without an X display or without the server's SYNC
// extension. One round trip to the server.
bool QueryX11ServerTime(std::uint32_t& time);
