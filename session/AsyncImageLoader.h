#pragma once

#include <QImage>

#include <string>
#include <thread>

// Decodes one JPEG file on a thread of its own. Start hands it a file; the
// results (Loaded, Bitmap, TakeBitmap) wait for the thread to finish first, so
// the caller's thread never reads the picture while it is being written.
// Owned and used by one thread (the user-interface thread); not copyable.
class TAsyncImageLoader {
public:
    TAsyncImageLoader() = default;
    // Waits for a running decode to finish.
    ~TAsyncImageLoader();

    TAsyncImageLoader(const TAsyncImageLoader&) = delete;
    TAsyncImageLoader& operator=(const TAsyncImageLoader&) = delete;

    // Waits for any earlier decode, then starts decoding the file. An empty
    // name or a file that is not a readable JPEG image ends with Loaded false.
    void Start(const std::string& fileName);
    // Blocks until the decode started last has finished (at once if none runs).
    void Wait();
    // True while a started decode has not been waited for.
    bool Running() const { return Thread.joinable(); }

    const std::string& FileName() const { return File; }
    // The last decode succeeded (waits for it).
    bool Loaded();
    // The decoded picture, in a format that is drawn without conversion
    // (waits for the decode); a null image when it failed.
    const QImage& Bitmap();
    // Moves the decoded picture out (waits for the decode); Loaded stays.
    QImage TakeBitmap();

    // The decoding itself, on the calling thread: the picture, or a null
    // image when the file is missing, not a JPEG image or broken.
    static QImage DecodeJpeg(const std::string& fileName);

private:
    void Execute();

    std::thread Thread;
    std::string File;
    bool Success = false;
    QImage Picture;
};
