/*
 * Keeps the file list, the current index and the one before it, drawing every pick from the shared
 * random source. LoadFolder resets all three and picks a random start; NextFile copies Position to
 * Previous before each pick; DropCurrent erases the last pick and steps back to Previous.
 */
#include "session/PlayList.h"

#include "common/FindFiles.h"
#include "common/Random.h"

TPlayList::TPlayList()
{
    SeedSharedRandomFromClock();
}

bool TPlayList::LoadFolder(const std::string& folder, const std::string& mask)
{
    Previous = -1;
    Position = 0;
    Picked = false;
    if (!FindFiles(folder, mask, true, FileList)) {
        FileList.clear();
        return false;
    }
    if (!FileList.empty())
        Position = SharedRandom().Next() % static_cast<int>(FileList.size());
    return true;
}

std::string TPlayList::NextFile()
{
    const int n = static_cast<int>(FileList.size());
    if (n == 0)
        return {};
    Previous = Position;
    if (n == 1) {
        Position = 0;
    } else if (Position < 0 || Position >= n) {
        Position = SharedRandom().Next() % n;
    } else {
        // 0 .. n - 2; the current position is replaced by the one left out,
        // so each of the other files is equally likely.
        int r = SharedRandom().Next() % (n - 1);
        if (r == Position)
            r = n - 1;
        Position = r;
    }
    Picked = true;
    return FileList[static_cast<size_t>(Position)];
}

void TPlayList::DropCurrent()
{
    const int n = static_cast<int>(FileList.size());
    if (!Picked || Position < 0 || Position >= n)
        return;
    Picked = false;
    FileList.erase(FileList.begin() + Position);
    // Erasing shifts every later index down by one, so Previous must follow it.
    int previous = Previous;
    if (previous == Position)
        previous = -1;
    else if (previous > Position)
        --previous;
    if (previous >= static_cast<int>(FileList.size()))
        previous = -1;
    Previous = -1;
    Position = FileList.empty() ? 0 : previous;
}
