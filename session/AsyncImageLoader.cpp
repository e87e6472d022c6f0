#include "session/AsyncImageLoader.h"

#include "common/RegularFile.h"
#include "platform/Threads.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <exception>

#include <fcntl.h>
#include <unistd.h>

TAsyncImageLoader::~TAsyncImageLoader()
{
    Wait();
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
    Thread = std::thread([this, work = std::move(work)] {
        // Decoding takes milliseconds of processor time; the interface
        // thread comes first.
        LowerThisThreadPriority();
        work();
        if (Finished)
            Finished();
    });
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
    if (Thread.joinable())
        Thread.join();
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

QImage TAsyncImageLoader::DecodeJpeg(const QByteArray& compressed)
{
    if (compressed.isEmpty())
        return {};
    QBuffer buffer;
    buffer.setData(compressed);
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
