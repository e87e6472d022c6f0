#pragma once

#include <string>

// Folders of the running program. Paths are returned with a trailing
// separator, so a file name can be appended directly.

// The folder of the executable.
std::string ProgramFolder();
// The per-user application data folder of the platform: $XDG_DATA_HOME, else
// the home folder + ".local/share". The home folder is $HOME, or when that is
// not set, the one the password database gives for the user. Empty when no
// home folder is known: a shared folder such as the temporary one is no
// place for one user's data.
std::string UserDataFolder();
// Appends the native separator unless the path is empty or already ends in one.
std::string WithTrailingSeparator(std::string path);

// The writability probe: makes a folder in the folder and removes it again.
// The probe's name is unique to this process ("~", the process id, "-", a
// count, "~"), so programs probing one folder at the same moment never meet;
// a name that is taken all the same (a folder left behind by a program long
// gone) is passed over for the next, and only the file system's refusal
// answers false, with its reason in *reason.
bool CanMakeFolderIn(const std::string& folder, std::string* reason = nullptr);

// Why the folder is no place for one user's own data: it belongs to another
// user, or others may write to it, or the folder it lies in lets others
// replace it (writable by others and not sticky, or owned by a user other
// than this one or the administrator). A folder writable by its group counts
// as the user's own when the group is the user's own. Empty when the folder is
// fit, or when it does not exist.
std::string ForeignFolderReason(const std::string& folder);
