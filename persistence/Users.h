#pragma once

#include <string>
#include <vector>

// The list of users: the folder that holds one sub-folder per user, and the
// names found there.
//
// The users folder is the first usable one of the candidates: by default the
// folder of the executable + "Users", then the platform's per-user data
// folder + "Kexora/Users". A candidate is usable when, after an attempt to
// create it, it exists and a folder can be made in it (a probe folder of a
// name unique to this process, made and removed again). The per-user
// candidate must moreover be the user's own: a folder that belongs to another
// user or that others may write to is passed over.
struct TUsersFolderCandidate {
    std::string Path;
    // Only a folder of the user's own will do (see ForeignFolderReason).
    bool OwnFolder = false;
};

class TUsers {
public:
    // Chooses the folder among DefaultCandidates(), the second of which must
    // be the user's own; throws std::runtime_error "629EC837" when none is
    // usable.
    TUsers();
    // The same with other candidates (tests, other installations).
    explicit TUsers(const std::vector<TUsersFolderCandidate>& candidates);
    // Candidates none of which needs to be the user's own.
    explicit TUsers(const std::vector<std::string>& candidates);

    // Reads the users folder again: every sub-folder whose name does not begin
    // with ".", sorted by name without regard to ASCII letter case.
    void Refresh();

    // The users folder, without a trailing separator.
    const std::string& GetFolder() const { return Folder; }
    const std::vector<std::string>& GetNames() const { return Names; }

    static std::vector<std::string> DefaultCandidates();
    // The folder test, after an attempt to create the folder: it exists and a
    // folder can be made in it (and, with ownFolder, it is the user's own).
    // Also chooses the program's data folder. The reason for a refusal goes to
    // *reason.
    static bool IsUsableFolder(const std::string& folder, bool ownFolder = false,
                               std::string* reason = nullptr);

private:
    std::vector<std::string> Names;
    std::string Folder;
};
