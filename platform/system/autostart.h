#pragma once

// Starting the client with the user's desktop session: an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/vistal.desktop, default ~/.config/autostart) that runs this program. The
// setting is "on" exactly when the entry exists.

#include <QString>

// The autostart entry's path.
QString AutostartEntryPath();

// 1 when the entry exists, else 0.
int IsAutorunSet();

// on: writes the entry with this program's path (a whole file, or the old one left as it was); 0: removes
// it. 0, or the errno of the failure.
[[nodiscard]] int SetAutorun(int on);
