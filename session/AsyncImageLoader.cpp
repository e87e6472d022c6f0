#include "session/AsyncImageLoader.h"

#include "common/RegularFile.h"
#include "platform/Threads.h"

#include <QFile>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <exception>

#include <fcntl.h>
#include <unistd.h>

namespace {
// Set on the loaders' threads: their decoding gives way to other threads.
thread_local bool OnLoaderThread = false;
} // namespace

TAsyncImageLoader::~TAsyncImageLoader()
{
    Wait();
    if (Thread.joinable()) {
        {
            const std::lock_guard<std::mutex> guard(Lock);
            Quitting = true;
        }
        Changed.notify_all();
        Thread.join();
    }
}

void TAsyncImageLoader::Reset(const std::string& fileName)
{
    Wait();
    File = fileName;
    Success = false;
    Picture = QImage();
    Compressed = QByteArray();
}

void TAsyncImageLoader::Start(const std::string& fileName, TKeep keep)
{
    Reset(fileName);
    // Nothing to decode: no thread for a run that fails at once.
    if (File.empty())
        return;
    Launch([this, keep] { Execute(keep); });
}

void TAsyncImageLoader::Launch(std::function<void()> work)
{
    if (!Thread.joinable())
        Thread = std::thread([this] { Serve(); });
    {
        const std::lock_guard<std::mutex> guard(Lock);
        Job = std::move(work);
        Busy = true;
    }
    Started = true;
    Changed.notify_all();
}

void TAsyncImageLoader::Serve()
{
    // Decoding takes milliseconds of processor time; the interface thread
    // comes first.
    LowerThisThreadPriority();
    OnLoaderThread = true;
    std::unique_lock<std::mutex> lock(Lock);
    for (;;) {
        Changed.wait(lock, [this] { return Quitting || Job; });
        if (!Job)
            return;
        const std::function<void()> work = std::move(Job);
        Job = nullptr;
        lock.unlock();
        work();
        if (Finished)
            Finished();
        lock.lock();
        Busy = false;
        Changed.notify_all();
    }
}

void TAsyncImageLoader::StartDecoding(QByteArray compressed, std::function<void(QImage)> decoded,
                                      const std::string& thenFile, TKeep keep)
{
    Reset(thenFile);
    Launch([this, bytes = std::move(compressed), decoded = std::move(decoded), keep] {
        decoded(DecodeJpegSafely(bytes));
        if (!File.empty())
            Execute(keep);
    });
}

void TAsyncImageLoader::StartDecoding(const std::string& file,
                                      std::function<void(QImage, QByteArray)> decoded,
                                      const std::string& thenFile, TKeep keep)
{
    Reset(thenFile);
    Launch([this, file, decoded = std::move(decoded), keep] {
        QByteArray bytes;
        try {
            bytes = ReadFile(file);
        } catch (const std::exception&) {
            bytes = QByteArray(); // too large to hold
        }
        QImage image = DecodeJpegSafely(bytes);
        if (image.isNull())
            bytes = QByteArray();
        decoded(std::move(image), std::move(bytes));
        if (!File.empty())
            Execute(keep);
    });
}

QImage TAsyncImageLoader::DecodeJpegSafely(const QByteArray& compressed)
{
    // Nothing thrown on the loader's thread may end the program.
    try {
        return DecodeJpeg(compressed);
    } catch (const std::exception&) {
        return {};
    }
}

void TAsyncImageLoader::Wait()
{
    if (!Started)
        return;
    std::unique_lock<std::mutex> lock(Lock);
    Changed.wait(lock, [this] { return !Busy; });
    Started = false;
}

bool TAsyncImageLoader::Loaded()
{
    Wait();
    return Success;
}

const QImage& TAsyncImageLoader::Bitmap()
{
    Wait();
    return Picture;
}

QImage TAsyncImageLoader::TakeBitmap()
{
    Wait();
    return std::move(Picture);
}

QByteArray TAsyncImageLoader::TakeCompressed()
{
    Wait();
    return std::move(Compressed);
}

void TAsyncImageLoader::Execute(TKeep keep)
{
    // Only this object's results are written here; the owner reads them
    // after joining the thread.
    try {
        QByteArray bytes = ReadFile(File);
        QImage image = DecodeJpeg(bytes);
        Success = !image.isNull();
        if (keep == TKeep::Picture)
            Picture = std::move(image);
        if (Success && keep != TKeep::Checked)
            Compressed = std::move(bytes);
    } catch (const std::exception&) {
        Success = false;
        Picture = QImage();
        Compressed = QByteArray();
    }
}

QByteArray TAsyncImageLoader::ReadFile(const std::string& fileName)
{
    if (fileName.empty())
        return {};
    // Only a plain file is read: a named pipe in a picture's place would hold
    // the loader, and the interface that waits for it, for good.
    const int fd = OpenRegularFileDescriptor(fileName, O_RDONLY);
    if (fd < 0)
        return {};
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return {};
    }
    return file.readAll();
}

QImage TAsyncImageLoader::DecodeJpeg(const std::string& fileName)
{
    return DecodeJpeg(ReadFile(fileName));
}

namespace {
// The bytes of a file held in memory, handed to the decoder a few kilobytes
// at a time; before each piece a background thread lets any other thread
// that waits for its processor have it. Once the system gives a low-priority
// thread the processor, it keeps it until the next clock tick (4 ms here)
// unless it gives it up: the interface thread, sharing the processor, would
// wait that long.
class TPiecewiseReader : public QIODevice {
public:
    TPiecewiseReader(const QByteArray& bytes, bool yield) : Bytes(bytes), Yield(yield) {}

    bool isSequential() const override { return false; }
    qint64 size() const override { return Bytes.size(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        if (Yield)
            std::this_thread::yield();
        const qint64 at = pos();
        const qint64 count = std::min<qint64>(maxSize, Bytes.size() - at);
        if (count <= 0)
            return 0;
        std::memcpy(data, Bytes.constData() + at, static_cast<std::size_t>(count));
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    const QByteArray& Bytes;
    const bool Yield;
};
} // namespace

QImage TAsyncImageLoader::DecodeJpeg(const QByteArray& compressed)
{
    if (compressed.isEmpty())
        return {};
    // Not a QBuffer: the decoder would take all of a buffer's bytes at once.
    TPiecewiseReader buffer(compressed, OnLoaderThread);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // Only JPEG: a file of another kind under a ".jpg" name does not count.
    reader.setAutoDetectImageFormat(false);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return {};
    // Grey and CMYK pictures become RGB here, off the interface thread.
    if (image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}
