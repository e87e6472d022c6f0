#include "session/Wallpaper.h"

#include "common/FindFiles.h"
#include "platform/Folders.h"

#include <QEvent>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>

#include <vector>

// The pictures live in the resource bundle "wallpaper" of kx_resources; a
// static library's bundle must be registered by name before use.
static void RegisterWallpaperResources()
{
    Q_INIT_RESOURCE(wallpaper);
}

namespace {
const char* const WallpaperMask = "*.jpg";
const char* const WallpaperSubFolder = "Environment/Wallpapers/";

bool HoldsPictures(const std::string& folder)
{
    std::vector<std::string> files;
    return FindFiles(folder, WallpaperMask, true, files) && !files.empty();
}
} // namespace

std::string TWallpaper::DefaultFolder()
{
    const std::string local = WallpaperSubFolder;
    if (HoldsPictures(local))
        return local;
    const std::string beside = ProgramFolder() + WallpaperSubFolder;
    return HoldsPictures(beside) ? beside : local;
}

QImage TWallpaper::DefaultPicture()
{
    RegisterWallpaperResources();
    QImage image(QStringLiteral(":/IMAGE/DEFAULT_WALLPAPER"), "JPEG");
    if (!image.isNull() && image.format() != QImage::Format_RGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    return image;
}

QImage TWallpaper::Logotype()
{
    RegisterWallpaperResources();
    QImage image(QStringLiteral(":/IMAGE/LOGOTYPE_PNG"), "PNG");
    if (!image.isNull() && image.format() != QImage::Format_ARGB32_Premultiplied)
        image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return image;
}

QByteArray TWallpaper::DefaultPictureBytes()
{
    RegisterWallpaperResources();
    QFile file(QStringLiteral(":/IMAGE/DEFAULT_WALLPAPER"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TWallpaper::TWallpaper(QWidget* owner, const std::string& folder)
    : QWidget(owner), Compressed(DefaultPictureBytes()), Logo(Logotype()),
      Loader(std::make_unique<TAsyncImageLoader>())
{
    setObjectName(QStringLiteral("Wallpaper"));
    // A change that waits for the loader is made as soon as it is free.
    Loader->SetFinishedHandler([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                ++LoaderRunsEnded;
                if (Waiting && LoaderFree())
                    Next();
            },
            Qt::QueuedConnection);
    });
    List.LoadFolder(folder, WallpaperMask);
    NextName = List.NextFile();
    StartLoader();

    // Drawn first, beneath every other control of the owner, and as large as
    // the owner.
    setAttribute(Qt::WA_OpaquePaintEvent, !Compressed.isEmpty());
    hide();
    if (owner) {
        lower();
        setGeometry(owner->rect());
        owner->installEventFilter(this);
    }
}

TWallpaper::~TWallpaper()
{
    // The thread ends before the widget: a decode that ends now posts to it.
    Loader.reset();
}

void TWallpaper::StartLoader()
{
    Loader->Start(NextName, Keep);
    if (Loader->Running())
        ++LoaderRuns;
}

void TWallpaper::Next()
{
    if (Keep == TAsyncImageLoader::TKeep::Checked && !LoaderFree()) {
        Waiting = true;
        return;
    }
    Waiting = false;
    bool loaded = Loader->Loaded();
    // A change whose picture has not come yet is finished first: the
    // loader's work is done.
    ShowDecoded();
    // A file that cannot be decoded goes out of the list and the next one is
    // checked now, at most once for each file left.
    for (size_t tries = List.Files().size(); !loaded && !NextName.empty() && tries > 0; --tries) {
        List.DropCurrent();
        NextName = List.NextFile();
        StartLoader();
        loaded = Loader->Loaded();
    }
    if (loaded && Keep == TAsyncImageLoader::TKeep::Picture) {
        QImage picture = Loader->TakeBitmap();
        Show(std::move(picture), Loader->TakeCompressed(), NextName);
        Keep = TAsyncImageLoader::TKeep::Checked;
    } else if (loaded) {
        // The file is read again and decoded on the loader's thread, which
        // then checks the file after it: only its name is held meanwhile.
        Decoding = true;
        DecodedName = NextName;
        const unsigned ticket = ++DecodeTicket;
        const std::string file = NextName;
        NextName = List.NextFile();
        Loader->StartDecoding(
            file,
            [this, ticket](QImage picture, QByteArray bytes) {
                Decoded = std::move(picture);
                DecodedBytes = std::move(bytes);
                QMetaObject::invokeMethod(
                    this,
                    [this, ticket] {
                        if (ticket == DecodeTicket)
                            ShowDecoded();
                    },
                    Qt::QueuedConnection);
            },
            NextName, Keep);
        ++LoaderRuns;
        return;
    }
    NextName = List.NextFile();
    StartLoader();
}

void TWallpaper::ShowDecoded()
{
    if (!Decoding)
        return;
    Decoding = false;
    if (!Decoded.isNull())
        Show(std::move(Decoded), std::move(DecodedBytes), DecodedName);
    Decoded = QImage();
    DecodedBytes = QByteArray();
}

void TWallpaper::Show(QImage picture, QByteArray compressed, const std::string& name)
{
    Picture = std::move(picture);
    Compressed = std::move(compressed);
    KeptParts.clear();
    ShownName = name;
    setAttribute(Qt::WA_OpaquePaintEvent, !Compressed.isEmpty());
    // Drawn whole at the next repaint, and let go after it.
    update();
    emit PictureChanged();
}

QImage TWallpaper::Bitmap() const
{
    return Picture.isNull() ? TAsyncImageLoader::DecodeJpeg(Compressed) : Picture;
}

void TWallpaper::KeepBeneath(QWidget* control)
{
    KeptControls.emplace_back(control);
}

void TWallpaper::AddCover(QWidget* control, std::function<QRect()> inside)
{
    Covers.push_back({control, std::move(inside)});
}

qsizetype TWallpaper::KeptBytes() const
{
    qsizetype bytes = 0;
    for (const TKeptPart& part : KeptParts)
        bytes += part.Pixels.sizeInBytes();
    return bytes;
}

QRegion TWallpaper::Covered() const
{
    QRegion covered;
    for (const TCover& cover : Covers) {
        if (cover.Control && cover.Control->isVisible() &&
            cover.Control->parentWidget() == parentWidget())
            covered += cover.Inside().translated(cover.Control->pos()).translated(-pos());
    }
    return covered;
}

const QImage& TWallpaper::WholePicture()
{
    if (Picture.isNull() && !Compressed.isEmpty()) {
        Picture = TAsyncImageLoader::DecodeJpeg(Compressed);
        ++DecodeCount;
    }
    if (!ReleasePending) {
        ReleasePending = true;
        QMetaObject::invokeMethod(this, &TWallpaper::ReleasePicture, Qt::QueuedConnection);
    }
    return Picture;
}

void TWallpaper::ReleasePicture()
{
    ReleasePending = false;
    if (Picture.isNull())
        return;
    KeptParts.clear();
    for (const QPointer<QWidget>& control : KeptControls) {
        if (!control || control->parentWidget() != parentWidget())
            continue;
        const QRect area = control->geometry().translated(-pos()) & rect();
        if (area.isEmpty())
            continue;
        QImage pixels(area.size(), QImage::Format_RGB32);
        {
            QPainter painter(&pixels);
            painter.translate(-area.topLeft());
            DrawTiles(painter, Picture, area);
        }
        KeptParts.push_back({area, std::move(pixels)});
    }
    Picture = QImage();
}

void TWallpaper::DrawTiles(QPainter& painter, const QImage& picture, const QRect& area) const
{
    const int w = picture.width();
    const int h = picture.height();
    if (w <= 0 || h <= 0)
        return;
    // Only the parts of the tiles that the area holds.
    for (int x = area.left() / w * w; x < width() && x <= area.right(); x += w) {
        for (int y = area.top() / h * h; y < height() && y <= area.bottom(); y += h) {
            const QRect part = QRect(x, y, w, h) & area;
            painter.drawImage(part.topLeft(), picture, part.translated(-x, -y));
        }
    }
}

void TWallpaper::paintEvent(QPaintEvent* event)
{
    const QRect area = event->rect();
    // What opaque controls cover is theirs to paint: a key of the keyboard
    // repainted asks for nothing here.
    QRegion rest = event->region() - Covered();
    if (rest.isEmpty())
        return;
    QPainter painter(this);
    for (const TKeptPart& part : KeptParts) {
        const QRegion inside = rest & part.Area;
        for (const QRect& r : inside)
            painter.drawImage(r.topLeft(), part.Pixels, r.translated(-part.Area.topLeft()));
        rest -= part.Area;
    }
    if (!rest.isEmpty()) {
        const QImage& picture = WholePicture();
        for (const QRect& r : rest)
            DrawTiles(painter, picture, r);
    }
    if (!Logo.isNull()) {
        const QRect logo(width() - Logo.width(), height() - Logo.height(), Logo.width(),
                         Logo.height());
        if (logo.intersects(area))
            painter.drawImage(logo.topLeft(), Logo);
    }
}

bool TWallpaper::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
