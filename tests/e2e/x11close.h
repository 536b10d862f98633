#pragma once
// What a window's close button does: asks the window to close through the
// WM_DELETE_WINDOW protocol.
bool requestWindowClose(unsigned long windowId);
