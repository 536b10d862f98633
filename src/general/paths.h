#pragma once
// The program's identity and its per-user folders (XDG on this platform).

#include <QString>

// Names the program and creates its configuration folder; returns the folder.
QString setAppName(const QString &name);
QString appName();

// <config home>/com.brisquel.<name>, no trailing separator. Empty (with a
// message and a request to quit) when the program has not been named yet.
QString appConfigFolder();
QString appConfigFile(const QString &fileName);
QString appConfigJson();

// "userdoc"/"mydoc" documents, "desktop", "appdata"/"appdata.roaming" the
// config home, "appdata.local" the data home; with a trailing "/", created
// when missing. Empty for any other keyword (case-sensitive).
QString specialFolder(const QString &keyword);
