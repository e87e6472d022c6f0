#include "session/AsyncImageLoader.h"

#include "common/RegularFile.h"

#include <QFile>
#include <QImageReader>

#include <exception>

#include <fcntl.h>
#include <unistd.h>

TAsyncImageLoader::~TAsyncImageLoader()
{
    Wait();
}

void TAsyncImageLoader::Start(const std::string& fileName)
{
    Wait();
    File = fileName;
    Success = false;
    Picture = QImage();
    // Nothing to decode: no thread for a run that fails at once.
    if (File.empty())
        return;
    Thread = std::thread(&TAsyncImageLoader::Execute, this);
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

void TAsyncImageLoader::Execute()
{
    // Only this object's picture and flag are written here; the owner reads
    // them after joining the thread.
    try {
        QImage image = DecodeJpeg(File);
        Success = !image.isNull();
        Picture = std::move(image);
    } catch (const std::exception&) {
        Success = false;
        Picture = QImage();
    }
}

QImage TAsyncImageLoader::DecodeJpeg(const std::string& fileName)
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
    QImageReader reader(&file, "jpeg");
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
