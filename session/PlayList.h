#pragma once

#include <string>
#include <vector>

// The picture files of the wallpaper, visited in random order without the
// same file twice in a row. Draws from the program-wide random source
// (common/Random.h), which the constructor seeds with the current time.
class TPlayList {
public:
    TPlayList();

    // Fills the list with the files under the folder and all its sub-folders
    // whose names match the mask, and makes a random one current. Returns
    // false, with the list empty, if the folder does not exist.
    bool LoadFolder(const std::string& folder, const std::string& mask);

    // Picks and returns the next file: never the current one while there are
    // at least two, each of the others equally likely. The only file when
    // there is one; the empty string when there is none.
    std::string NextFile();

    // Takes the file that the last NextFile returned out of the list (it
    // could not be shown); does nothing if that file is already gone. The file returned before it
    // becomes the current one again, so that the next pick does not repeat the picture on screen.
    void DropCurrent();

    const std::vector<std::string>& Files() const { return FileList; }
    // Position of the current file in Files() (0 for an empty list); -1 when
    // no file is current.
    int Index() const { return Position; }

private:
    std::vector<std::string> FileList;
    int Position = 0;
    int Previous = -1;
    bool Picked = false; // NextFile returned a file not dropped since
};
