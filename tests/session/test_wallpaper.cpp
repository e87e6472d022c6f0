#include "support/TempFolder.h"

#include "common/Random.h"
#include "platform/Folders.h"
#include "session/AsyncImageLoader.h"
#include "session/Wallpaper.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

namespace fs = std::filesystem;

namespace {

// A picture of w x h with a distinct colour in each pixel block, so that a
// misplaced tile shows.
QImage Pattern(int w, int h, int hue)
{
    QImage image(w, h, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv(hue, 200, 220));
    painter.fillRect(QRect(0, 0, w / 2, h / 2), QColor::fromHsv((hue + 120) % 360, 255, 120));
    painter.fillRect(QRect(w / 2, h / 2, w - w / 2, h - h / 2), Qt::white);
    return image;
}

std::string Encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, 95);
    return bytes.toStdString();
}

std::string Jpeg(int w, int h, int hue = 0)
{
    return Encoded(Pattern(w, h, hue), "JPEG");
}

void Write(const TTempFolder& folder, const std::string& name, const std::string& bytes)
{
    const fs::path path = folder.Path() / name;
    fs::create_directories(path.parent_path());
    WriteBytes(path, bytes);
}

// The loader: the result is read only after the thread has finished, and a
// file that is not a readable JPEG image ends with no picture.
struct TLoaderCase {
    const char* Name;
    std::string Bytes; // written to "picture.jpg"; "-": no file
    bool Loaded;
};

class AsyncImageLoader : public testing::TestWithParam<TLoaderCase> {};

TEST_P(AsyncImageLoader, DecodesOnlyJpegFiles)
{
    const TLoaderCase& c = GetParam();
    TTempFolder folder;
    const std::string file = folder / "picture.jpg";
    if (c.Bytes != "-")
        WriteBytes(file, c.Bytes);

    TAsyncImageLoader loader;
    EXPECT_FALSE(loader.Loaded());
    loader.Start(file);
    EXPECT_EQ(loader.FileName(), file);
    // No wait of our own: the results wait for the thread.
    EXPECT_EQ(loader.Loaded(), c.Loaded);
    EXPECT_FALSE(loader.Running());
    if (c.Loaded) {
        EXPECT_EQ(loader.Bitmap().size(), QSize(64, 48));
        EXPECT_EQ(loader.Bitmap().format(), QImage::Format_RGB32);
    } else {
        EXPECT_TRUE(loader.Bitmap().isNull());
    }

    // Kept compressed: the same verdict, and the file's bytes instead of the
    // picture.
    loader.Start(file, TAsyncImageLoader::TKeep::Compressed);
    EXPECT_EQ(loader.Loaded(), c.Loaded);
    EXPECT_TRUE(loader.Bitmap().isNull());
    const QByteArray kept = loader.TakeCompressed();
    EXPECT_EQ(kept.toStdString(), c.Loaded ? c.Bytes : std::string());
    if (c.Loaded) {
        // Decoded on the loader's thread, which then goes on with a file.
        QImage decoded;
        loader.StartDecoding(
            kept, [&decoded](QImage picture) { decoded = std::move(picture); }, file,
            TAsyncImageLoader::TKeep::Compressed);
        EXPECT_TRUE(loader.Loaded());
        EXPECT_EQ(decoded, TAsyncImageLoader::DecodeJpeg(file));
        EXPECT_EQ(loader.FileName(), file);
        EXPECT_TRUE(loader.Bitmap().isNull());
        EXPECT_EQ(loader.TakeCompressed().toStdString(), c.Bytes);
    }

    // Only checked: the same verdict and nothing held; the file is read
    // again when it is decoded.
    loader.Start(file, TAsyncImageLoader::TKeep::Checked);
    EXPECT_EQ(loader.Loaded(), c.Loaded);
    EXPECT_TRUE(loader.Bitmap().isNull());
    EXPECT_TRUE(loader.TakeCompressed().isEmpty());
    QImage decoded;
    QByteArray bytes;
    loader.StartDecoding(
        file,
        [&](QImage picture, QByteArray read) {
            decoded = std::move(picture);
            bytes = std::move(read);
        },
        std::string(), TAsyncImageLoader::TKeep::Checked);
    loader.Wait();
    EXPECT_EQ(decoded, TAsyncImageLoader::DecodeJpeg(file));
    EXPECT_EQ(bytes.toStdString(), c.Loaded ? c.Bytes : std::string());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AsyncImageLoader,
    testing::Values(
        TLoaderCase{"Jpeg", Jpeg(64, 48), true},
        TLoaderCase{"GreyJpeg",
                    Encoded(Pattern(64, 48, 0).convertToFormat(QImage::Format_Grayscale8), "JPEG"),
                    true},
        TLoaderCase{"PngNamedJpg", Encoded(Pattern(64, 48, 0), "PNG"), false},
        TLoaderCase{"Text", "not a picture at all", false}, TLoaderCase{"Empty", "", false},
        TLoaderCase{"HeaderOnly", Jpeg(64, 48).substr(0, 20), false},
        TLoaderCase{"Missing", "-", false}),
    [](const auto& row) { return std::string(row.param.Name); });

TEST(AsyncImageLoaderLife, RestartsWaitsAndEndsWhileRunning)
{
    TTempFolder folder;
    WriteBytes(folder / "big.jpg", Jpeg(2000, 1500, 40));
    WriteBytes(folder / "small.jpg", Jpeg(64, 48, 200));

    TAsyncImageLoader loader;
    loader.Start("");
    EXPECT_FALSE(loader.Running()) << "no thread for an empty name";
    EXPECT_FALSE(loader.Loaded());

    // A second Start while the first decode runs waits for it first.
    loader.Start(folder / "big.jpg");
    loader.Start(folder / "small.jpg");
    EXPECT_TRUE(loader.Loaded());
    EXPECT_EQ(loader.Bitmap().size(), QSize(64, 48));
    const QImage taken = loader.TakeBitmap();
    EXPECT_EQ(taken.size(), QSize(64, 48));

    // Every run is made on one thread of the loader's own, which yields the
    // processor to the interface thread.
    std::mutex lock;
    std::set<std::thread::id> threads;
    std::set<int> policies;
    loader.SetFinishedHandler([&] {
        const std::lock_guard<std::mutex> guard(lock);
        threads.insert(std::this_thread::get_id());
#if defined(__linux__)
        policies.insert(sched_getscheduler(0));
#endif
    });
    for (int i = 0; i < 3; ++i) {
        loader.Start(folder / "small.jpg");
        EXPECT_TRUE(loader.Loaded());
    }
    loader.StartDecoding(
        folder / "small.jpg", [](QImage, QByteArray) {}, folder / "big.jpg",
        TAsyncImageLoader::TKeep::Checked);
    EXPECT_TRUE(loader.Loaded());
    {
        const std::lock_guard<std::mutex> guard(lock);
        ASSERT_EQ(threads.size(), 1u);
        EXPECT_NE(*threads.begin(), std::this_thread::get_id());
#if defined(__linux__)
        EXPECT_EQ(policies, std::set<int>{SCHED_IDLE});
#endif
    }
    loader.SetFinishedHandler(nullptr);

    // Destroyed while decoding: the destructor waits for the thread.
    for (int i = 0; i < 5; ++i) {
        auto running = std::make_unique<TAsyncImageLoader>();
        running->Start(folder / "big.jpg");
        running.reset();
    }
}

// The pixel of the tiled picture at (x, y).
QRgb TilePixel(const QImage& picture, int x, int y)
{
    return picture.pixel(x % picture.width(), y % picture.height());
}

// The wallpaper as the screen would show it.
QImage Grab(TWallpaper& wallpaper)
{
    QImage image = wallpaper.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (qEnvironmentVariableIsSet("KEXORA_GRAB_DIR")) {
        const QString name =
            QString::fromStdString(testing::UnitTest::GetInstance()->current_test_info()->name());
        image.save(qEnvironmentVariable("KEXORA_GRAB_DIR") + "/" + name + ".png");
    }
    return image;
}

// Next, and the wait for its picture: from the second change on, the
// picture is decoded on the loader's thread and comes with PictureChanged.
void ShowNext(TWallpaper& wallpaper)
{
    QSignalSpy changed(&wallpaper, &TWallpaper::PictureChanged);
    wallpaper.Next();
    if (wallpaper.Changing()) {
        ASSERT_TRUE(changed.wait(20000)) << "the decoded picture never came";
    }
    EXPECT_FALSE(wallpaper.Changing());
}

class Wallpaper : public testing::Test {
protected:
    Wallpaper() { Owner.resize(1024, 768); }
    // Each Next until the count, the file shown after it.
    std::vector<std::string> Shown(TWallpaper& wallpaper, int count)
    {
        std::vector<std::string> files;
        for (int i = 0; i < count; ++i) {
            ShowNext(wallpaper);
            files.push_back(wallpaper.CurrentFile());
        }
        return files;
    }
    TTempFolder Folder;
    QWidget Owner;
};

TEST_F(Wallpaper, BuiltInPicturesAreJpegAndPngOfTheirSize)
{
    const QImage picture = TWallpaper::DefaultPicture();
    EXPECT_EQ(picture.size(), QSize(1024, 768));
    const QImage logo = TWallpaper::Logotype();
    ASSERT_FALSE(logo.isNull());
    EXPECT_TRUE(logo.hasAlphaChannel());
    EXPECT_EQ(qAlpha(logo.pixel(0, 0)), 0) << "the logo's ground is transparent";
}

TEST_F(Wallpaper, FillsItsOwnerBeneathTheOtherControlsAndStaysHidden)
{
    QWidget earlier(&Owner);
    TWallpaper wallpaper(&Owner, Folder / "none");
    QWidget later(&Owner);
    EXPECT_EQ(wallpaper.geometry(), Owner.rect());
    EXPECT_TRUE(wallpaper.isHidden());
    EXPECT_EQ(Owner.children().indexOf(&wallpaper), 0) << "drawn first";
    // Resized while hidden: the owner's resize event comes when it is shown.
    Owner.resize(1280, 900);
    Owner.show();
    EXPECT_EQ(wallpaper.geometry(), QRect(0, 0, 1280, 900));
    EXPECT_TRUE(wallpaper.isHidden());
    Owner.resize(1024, 768);
    EXPECT_EQ(wallpaper.geometry(), QRect(0, 0, 1024, 768));
}

// No folder, an empty one, or only files that are not JPEG images: the
// built-in picture stays, with the logo in the bottom-right corner.
TEST_F(Wallpaper, BuiltInPictureStaysWithoutReadableFiles)
{
    const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
        {"missing folder", {}},
        {"empty folder", {"Sub/"}},
        {"no JPEG image", {"a.jpg", "Sub/b.jpg"}},
    };
    const QImage picture = TWallpaper::DefaultPicture();
    const QImage logo = TWallpaper::Logotype();
    for (const auto& [name, files] : cases) {
        SCOPED_TRACE(name);
        TTempFolder folder;
        std::string path = folder / "Wallpapers";
        if (name != "missing folder")
            fs::create_directories(path);
        for (const auto& file : files) {
            if (file.back() == '/') {
                fs::create_directories(fs::path(path) / file);
            } else {
                Write(folder, "Wallpapers/" + file, Encoded(Pattern(50, 50, 0), "PNG"));
            }
        }
        TWallpaper wallpaper(&Owner, path);
        for (int i = 0; i < 3; ++i)
            ShowNext(wallpaper);
        EXPECT_EQ(wallpaper.Bitmap(), picture);
        EXPECT_EQ(wallpaper.CurrentFile(), "");
        EXPECT_TRUE(wallpaper.PlayList().Files().empty()) << "unreadable files leave the list";

        const QImage screen = Grab(wallpaper);
        ASSERT_EQ(screen.size(), QSize(1024, 768));
        EXPECT_EQ(screen.pixel(10, 10), picture.pixel(10, 10));
        EXPECT_EQ(screen.pixel(500, 400), picture.pixel(500, 400));
        // The logo's corner as drawn over the picture.
        QImage expected = picture.copy();
        {
            QPainter painter(&expected);
            painter.drawImage(1024 - logo.width(), 768 - logo.height(), logo);
        }
        const QRect corner(1024 - logo.width(), 768 - logo.height(), logo.width(), logo.height());
        EXPECT_EQ(screen.copy(corner), expected.copy(corner));
        EXPECT_NE(screen.copy(corner), picture.copy(corner)) << "no logo drawn";
    }
}

TEST_F(Wallpaper, OneFileReplacesTheBuiltInPictureAndStays)
{
    Write(Folder, "only.jpg", Jpeg(1024, 768, 90));
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    EXPECT_EQ(wallpaper.FileName(), Folder / "only.jpg") << "decoding from the start";
    EXPECT_EQ(wallpaper.CurrentFile(), "");
    const auto shown = Shown(wallpaper, 3);
    EXPECT_EQ(shown, std::vector<std::string>(3, Folder / "only.jpg"));
    EXPECT_EQ(wallpaper.Bitmap(), TAsyncImageLoader::DecodeJpeg(Folder / "only.jpg"));
}

TEST_F(Wallpaper, TwoFilesAlternateAcrossSubFolders)
{
    Write(Folder, "Sea/one.jpg", Jpeg(64, 48, 0));
    Write(Folder, "Sea/Deep/two.jpg", Jpeg(64, 48, 180));
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    const auto shown = Shown(wallpaper, 6);
    for (size_t i = 1; i < shown.size(); ++i)
        EXPECT_NE(shown[i], shown[i - 1]) << "change " << i;
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()),
              (std::set<std::string>{Folder / "Sea/one.jpg", Folder / "Sea/Deep/two.jpg"}));
}

// Only the first change waits for a decode, when the session opens: later
// ones return with the old picture still on, and the new one follows.
TEST_F(Wallpaper, ChangeLeavesTheDecodeToTheLoader)
{
    Write(Folder, "a.jpg", Jpeg(1600, 1200, 0));
    Write(Folder, "b.jpg", Jpeg(1600, 1200, 180));
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    wallpaper.Next();
    EXPECT_FALSE(wallpaper.Changing());
    const std::string first = wallpaper.CurrentFile();
    ASSERT_NE(first, "");
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        QSignalSpy changed(&wallpaper, &TWallpaper::PictureChanged);
        const std::string before = wallpaper.CurrentFile();
        const QImage shown = wallpaper.Bitmap();
        wallpaper.Next();
        EXPECT_TRUE(wallpaper.Changing());
        EXPECT_EQ(wallpaper.CurrentFile(), before);
        EXPECT_EQ(wallpaper.Bitmap(), shown);
        ASSERT_TRUE(changed.wait(20000));
        EXPECT_EQ(changed.count(), 1);
        EXPECT_NE(wallpaper.CurrentFile(), before);
        EXPECT_EQ(wallpaper.Bitmap(), TAsyncImageLoader::DecodeJpeg(wallpaper.CurrentFile()));
        EXPECT_EQ(wallpaper.FileName(), before) << "the next file is the other one";
    }
    // A change on the heels of another finishes that one first.
    wallpaper.Next();
    wallpaper.Next();
    EXPECT_TRUE(wallpaper.Changing());
    QSignalSpy changed(&wallpaper, &TWallpaper::PictureChanged);
    ASSERT_TRUE(changed.wait(20000));
    EXPECT_EQ(wallpaper.Bitmap(), TAsyncImageLoader::DecodeJpeg(wallpaper.CurrentFile()));
}

// Changes that come while the loader still works (here: checking the file
// after the first picture, whose end the event loop has not seen) return at
// once with the picture unchanged, and together make one change after it:
// one-key tasks end faster than a picture decodes.
TEST_F(Wallpaper, ChangesWhileTheLoaderWorksMakeOneChangeAfterIt)
{
    Write(Folder, "a.jpg", Jpeg(1600, 1200, 0));
    Write(Folder, "b.jpg", Jpeg(1600, 1200, 120));
    Write(Folder, "c.jpg", Jpeg(1600, 1200, 240));
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    wallpaper.Next();
    const std::string first = wallpaper.CurrentFile();
    QSignalSpy changed(&wallpaper, &TWallpaper::PictureChanged);
    for (int i = 0; i < 4; ++i) {
        wallpaper.Next();
        EXPECT_TRUE(wallpaper.Changing());
        EXPECT_EQ(wallpaper.CurrentFile(), first) << "change " << i << " waited for a decode";
    }
    while (wallpaper.Changing())
        ASSERT_TRUE(changed.wait(20000));
    EXPECT_EQ(changed.count(), 1) << "four changes made one";
    EXPECT_NE(wallpaper.CurrentFile(), first);
    EXPECT_EQ(wallpaper.Bitmap(), TAsyncImageLoader::DecodeJpeg(wallpaper.CurrentFile()));
    // Nothing more comes once the loader is free.
    QTest::qWait(50);
    EXPECT_EQ(changed.count(), 1);
}

// A ".jpg" that is not a JPEG image is skipped: every change still shows a
// new picture, never the bad file, and the bad file leaves the play list.
TEST_F(Wallpaper, FileThatIsNotJpegIsSkippedAndThePictureStillChanges)
{
    Write(Folder, "a.jpg", Jpeg(64, 48, 0));
    Write(Folder, "b.jpg", Encoded(Pattern(64, 48, 60), "PNG"));
    Write(Folder, "c.jpg", Jpeg(64, 48, 120));
    Write(Folder, "Sub/d.jpg", "broken");
    Write(Folder, "Sub/e.jpg", Jpeg(64, 48, 240));
    for (std::uint32_t seed : {1u, 2u, 3u, 99u, 4242u}) {
        SCOPED_TRACE(seed);
        TWallpaper wallpaper(&Owner, Folder.Path().string());
        SharedRandom().Seed(seed);
        const auto shown = Shown(wallpaper, 25);
        for (size_t i = 0; i < shown.size(); ++i) {
            ASSERT_NE(shown[i], "") << "change " << i;
            EXPECT_NE(shown[i], Folder / "b.jpg");
            EXPECT_NE(shown[i], Folder / "Sub/d.jpg");
            if (i > 0) {
                EXPECT_NE(shown[i], shown[i - 1]) << "change " << i;
            }
        }
        EXPECT_EQ(wallpaper.PlayList().Files().size(), 3u);
        EXPECT_EQ(wallpaper.Bitmap(), TAsyncImageLoader::DecodeJpeg(wallpaper.CurrentFile()));
    }
}

// A picture smaller than the control is repeated side by side and downward
// from the top-left corner.
TEST_F(Wallpaper, SmallPictureIsTiledFromTheTopLeftCorner)
{
    Write(Folder, "small.jpg", Jpeg(300, 200, 30));
    Owner.resize(1000, 700);
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    ShowNext(wallpaper);
    const QImage picture = wallpaper.Bitmap();
    ASSERT_EQ(picture.size(), QSize(300, 200));
    const QImage screen = Grab(wallpaper);
    ASSERT_EQ(screen.size(), QSize(1000, 700));
    const QRect logo(1000 - TWallpaper::Logotype().width(), 700 - TWallpaper::Logotype().height(),
                     TWallpaper::Logotype().width(), TWallpaper::Logotype().height());
    int compared = 0;
    for (int y = 0; y < 700; y += 7) {
        for (int x = 0; x < 1000; x += 11) {
            if (logo.contains(x, y))
                continue;
            ASSERT_EQ(screen.pixel(x, y), TilePixel(picture, x, y)) << x << "," << y;
            ++compared;
        }
    }
    EXPECT_GT(compared, 8000);
}

// A control over the wallpaper that paints only its inside, leaving its
// corners to what lies beneath (as the keyboard's rounded frame does).
class TPlate : public QWidget {
public:
    explicit TPlate(QWidget* owner) : QWidget(owner) {}
    QRect Inside() const { return rect().adjusted(10, 10, -10, -10); }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(Inside(), Qt::blue); }
};

// After the picture is drawn whole it is let go: only the parts beneath the
// controls that come and go stay decoded. Repaints there, and inside an
// opaque control, decode nothing; a repaint elsewhere decodes once. What is
// drawn is the tiled picture in every case.
TEST_F(Wallpaper, OnlyThePartsBeneathControlsThatComeAndGoStayDecoded)
{
    Write(Folder, "tile.jpg", Jpeg(300, 200, 30));
    Owner.resize(1000, 700);
    TWallpaper wallpaper(&Owner, Folder.Path().string());
    QWidget panel(&Owner); // paints nothing: the picture shows through
    panel.setGeometry(620, 150, 200, 120);
    TPlate plate(&Owner);
    plate.setGeometry(50, 50, 400, 300);
    wallpaper.KeepBeneath(&panel);
    wallpaper.AddCover(&plate, [&plate] { return plate.Inside(); });
    wallpaper.show();
    Owner.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Owner));
    ShowNext(wallpaper);
    const QImage picture = wallpaper.Bitmap();
    ASSERT_EQ(picture.size(), QSize(300, 200));
    wallpaper.repaint();
    QTRY_VERIFY(!wallpaper.HoldsPicture());
    EXPECT_EQ(wallpaper.KeptBytes(), 200 * 120 * 4);
    const int decodes = wallpaper.Decodes();

    struct TCase {
        const char* What;
        QRect Area;
        int Decodes;
    };
    for (const TCase& c : {TCase{"beneath the panel", QRect(630, 160, 50, 40), 0},
                           TCase{"the whole panel", panel.geometry(), 0},
                           TCase{"inside the plate", QRect(100, 100, 200, 150), 0},
                           TCase{"the plate's corner", QRect(50, 50, 8, 8), 1},
                           TCase{"elsewhere", QRect(900, 20, 30, 30), 1}}) {
        SCOPED_TRACE(c.What);
        const int before = wallpaper.Decodes();
        wallpaper.repaint(c.Area);
        EXPECT_EQ(wallpaper.Decodes() - before, c.Decodes);
        QTRY_VERIFY(!wallpaper.HoldsPicture());
    }
    EXPECT_EQ(wallpaper.Decodes(), decodes + 2);

    // The owner as the screen shows it: the tiled picture beneath the panel
    // and the plate's corners, the plate's own colour inside it.
    const QImage screen = Owner.grab().toImage().convertToFormat(QImage::Format_RGB32);
    for (const QPoint& at : {QPoint(621, 151), QPoint(819, 269), QPoint(700, 200), QPoint(51, 51),
                             QPoint(448, 348), QPoint(910, 30)})
        EXPECT_EQ(screen.pixel(at), TilePixel(picture, at.x(), at.y())) << at.x() << "," << at.y();
    EXPECT_EQ(screen.pixel(200, 200), QColor(Qt::blue).rgb());

    // A new picture drops the parts of the old one.
    ShowNext(wallpaper);
    wallpaper.repaint();
    QTRY_VERIFY(!wallpaper.HoldsPicture());
    EXPECT_EQ(wallpaper.KeptBytes(), 200 * 120 * 4);
}

// A program started from a desktop menu runs in another folder: the pictures
// beside the executable are found then.
TEST_F(Wallpaper, FolderUnderTheWorkingDirectoryElseBesideTheExecutable)
{
    const fs::path before = fs::current_path();
    fs::current_path(Folder.Path());
    EXPECT_EQ(TWallpaper::DefaultFolder(), ProgramFolder() + "Environment/Wallpapers/");
    Write(Folder, "Environment/Wallpapers/Own/mine.jpg", Jpeg(64, 48));
    EXPECT_EQ(TWallpaper::DefaultFolder(), "Environment/Wallpapers/");
    {
        TWallpaper wallpaper(&Owner);
        ShowNext(wallpaper);
        EXPECT_EQ(wallpaper.CurrentFile(), "Environment/Wallpapers/Own/mine.jpg");
    }
    fs::current_path(before);
}

// The shipped pictures: JPEG images of 1024 x 768, each under 250 KB, all in
// the play list of a program started beside them.
TEST_F(Wallpaper, ShippedPicturesAreSmallJpegImagesOfTheWorkArea)
{
    const std::string folder = ProgramFolder() + "Environment/Wallpapers/";
    TWallpaper wallpaper(&Owner, folder);
    const auto& files = wallpaper.PlayList().Files();
    EXPECT_GE(files.size(), 6u);
    EXPECT_LE(files.size(), 10u);
    for (const auto& file : files) {
        SCOPED_TRACE(file);
        EXPECT_LT(fs::file_size(file), 250u * 1000u);
        EXPECT_EQ(TAsyncImageLoader::DecodeJpeg(file).size(), QSize(1024, 768));
    }
    ShowNext(wallpaper);
    EXPECT_NE(wallpaper.CurrentFile(), "");
    Grab(wallpaper);
}

} // namespace
