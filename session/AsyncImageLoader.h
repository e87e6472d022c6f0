#pragma once

#include <QByteArray>
#include <QImage>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// Decodes one JPEG file at a time on a thread of its own, made at the first
// start and kept until the loader goes (making a thread for each picture
// cost the interface thread milliseconds). Start hands it a file; the
// results (Loaded, Bitmap, TakeBitmap, TakeCompressed) wait for the run to
// finish first, so the caller's thread never reads them while they are being
// written. Owned and used by one thread (the user-interface thread); not
// copyable.
class TAsyncImageLoader {
public:
    // What a decode of a file keeps: the picture and the file's bytes, only
    // the bytes, once they are known to decode (a tenth of the memory of the
    // picture), or nothing but whether it decodes.
    enum class TKeep { Picture, Compressed, Checked };

    TAsyncImageLoader() = default;
    // Waits for a running decode to finish, then ends the thread.
    ~TAsyncImageLoader();

    TAsyncImageLoader(const TAsyncImageLoader&) = delete;
    TAsyncImageLoader& operator=(const TAsyncImageLoader&) = delete;

    // Waits for any earlier decode, then starts decoding the file. An empty
    // name or a file that is not a readable JPEG image ends with Loaded false.
    void Start(const std::string& fileName, TKeep keep = TKeep::Picture);
    // Waits for any earlier decode, then, on the loader's thread, decodes the
    // bytes of a file read before, hands the picture (null when they do not
    // decode) to decoded there, and goes on as Start(thenFile, keep) does:
    // the results are those of thenFile.
    void StartDecoding(QByteArray compressed, std::function<void(QImage)> decoded,
                       const std::string& thenFile, TKeep keep);
    // The same for a file read there (again): hands the picture and the
    // file's bytes (both empty when it cannot be read or decoded).
    void StartDecoding(const std::string& file, std::function<void(QImage, QByteArray)> decoded,
                       const std::string& thenFile, TKeep keep);
    // Blocks until the decode started last has finished (at once if none runs).
    void Wait();
    // True while a started decode has not been waited for.
    bool Running() const { return Started; }
    // Called on the loader's thread when a run started by Start or
    // StartDecoding has finished its work (once for each run that went to
    // the thread: Running() was true after the start); set it before starting.
    void SetFinishedHandler(std::function<void()> handler) { Finished = std::move(handler); }

    const std::string& FileName() const { return File; }
    // The last decode succeeded (waits for it).
    bool Loaded();
    // The decoded picture, in a format that is drawn without conversion
    // (waits for the decode); a null image when it failed.
    const QImage& Bitmap();
    // Moves the decoded picture out (waits for the decode); Loaded stays.
    QImage TakeBitmap();
    // Moves the bytes of the file decoded last out (waits for the decode);
    // empty when it failed.
    QByteArray TakeCompressed();

    // The decoding itself, on the calling thread: the picture, or a null
    // image when the file is missing, not a JPEG image or broken.
    static QImage DecodeJpeg(const std::string& fileName);
    // The same for the bytes of a file.
    static QImage DecodeJpeg(const QByteArray& compressed);
    // The bytes of a plain file (empty when it cannot be read).
    static QByteArray ReadFile(const std::string& fileName);

private:
    void Execute(TKeep keep);
    // DecodeJpeg, with a null image for anything thrown.
    static QImage DecodeJpegSafely(const QByteArray& compressed);
    void Reset(const std::string& fileName);

    // Runs the work on the thread, then calls Finished.
    void Launch(std::function<void()> work);
    // The thread: runs each job handed to it until the loader goes.
    void Serve();

    std::thread Thread;
    std::mutex Lock;
    std::condition_variable Changed;
    std::function<void()> Job; // handed over, not yet taken by the thread
    bool Busy = false;         // a job handed over has not finished
    bool Quitting = false;
    bool Started = false; // a run started and not waited for (owner's thread)
    std::function<void()> Finished;
    std::string File;
    bool Success = false;
    QImage Picture;
    QByteArray Compressed;
};
