#pragma once

#include "session/AsyncImageLoader.h"
#include "session/PlayList.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRegion>
#include <QWidget>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;

// The background picture of the session's work panel. It fills its owner,
// tiles the picture from the top-left corner and draws the program's logo
// over the bottom-right corner. The picture files come from a play list in
// random order. The next file is read and checked in advance on the loader's
// thread (only its name is kept), and Next has it read again and decoded on
// that thread; the picture changes when it is (PictureChanged), so the
// interface thread never waits for a decode. The first file is held decoded,
// so that the first Next shows it at once. The picture built into the
// program is shown until the first file is ready and stays when there is no
// readable file.
//
// The picture on screen is held as its compressed bytes. Decoded, it is held
// only while it is being drawn whole: afterwards only the parts beneath the
// controls that come and go over it (KeepBeneath) stay decoded, and what the
// opaque controls cover (AddCover) is never drawn. A repaint anywhere else
// (a window that was over the session closes, the keyboard is hidden)
// decodes the picture again for the moment.
class TWallpaper : public QWidget {
    Q_OBJECT

public:
    // Fills the play list from the folder ("*.jpg", sub-folders included),
    // starts decoding the first file, and lays itself over the whole owner,
    // beneath the owner's other children. Stays hidden until shown.
    explicit TWallpaper(QWidget* owner, const std::string& folder = DefaultFolder());
    // Waits for the loader's thread.
    ~TWallpaper() override;

    TWallpaper(const TWallpaper&) = delete;
    TWallpaper& operator=(const TWallpaper&) = delete;

    // Changes to the file read in advance and starts reading the one after
    // once the picture is on. A change that comes while the loader still
    // works on the last one is made when it has finished (several such
    // changes make one), so only the first change, when the session opens,
    // may wait for the loader. A file that turns out not to be a readable
    // JPEG image leaves the play list, and the next file is checked at once
    // in its place, so the picture still changes; with no readable file the
    // picture stays.
    void Next();
    // A picture is being decoded to replace the one on screen, or a change
    // waits for the loader.
    bool Changing() const { return Decoding || Waiting; }

    // The file being decoded for the next change (empty: none).
    const std::string& FileName() const { return NextName; }
    // The file on screen; empty while the built-in picture is shown.
    const std::string& CurrentFile() const { return ShownName; }
    // The picture on screen (decoded for the call when it is not held).
    QImage Bitmap() const;

    // The part of the picture beneath the control stays decoded: it is drawn
    // again whenever the control changes, shows or hides. The control is a
    // sibling (a child of the same owner); its geometry is taken when the
    // picture is let go, so a control that moves costs one decode more.
    void KeepBeneath(QWidget* control);
    // The control paints every pixel of inside (in its own coordinates)
    // while it is visible: the picture is not drawn there.
    void AddCover(QWidget* control, std::function<QRect()> inside);
    // How often the picture on screen was decoded on this thread to be
    // drawn, and whether it is held decoded now.
    int Decodes() const { return DecodeCount; }
    bool HoldsPicture() const { return !Picture.isNull(); }
    // The bytes held decoded for the parts beneath the kept controls.
    qsizetype KeptBytes() const;
    const TPlayList& PlayList() const { return List; }

    // "Environment/Wallpapers/" under the working directory when it holds a
    // picture, else the same folder beside the executable (a program started
    // from a desktop menu runs in the user's home folder).
    static std::string DefaultFolder();
    // The pictures built into the program (null images if they are missing).
    static QImage DefaultPicture();
    static QImage Logotype();

signals:
    // A new picture is on screen (also the same file once more).
    void PictureChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void StartLoader();
    bool LoaderFree() const { return LoaderRuns == LoaderRunsEnded; }
    // Puts the picture decoded for the change on screen, unless that is done.
    void ShowDecoded();
    void Show(QImage picture, QByteArray compressed, const std::string& name);
    // The whole picture, decoded if it is not held; let go once the events
    // of the moment are handled.
    const QImage& WholePicture();
    // Keeps the parts beneath the kept controls and lets the whole picture go.
    void ReleasePicture();
    // The picture tiled over the rectangle, as drawn.
    void DrawTiles(QPainter& painter, const QImage& picture, const QRect& area) const;
    QRegion Covered() const;
    // The built-in picture's file in the program's resources.
    static QByteArray DefaultPictureBytes();

    struct TCover {
        QPointer<QWidget> Control;
        std::function<QRect()> Inside;
    };
    struct TKeptPart {
        QRect Area; // in this widget's coordinates
        QImage Pixels;
    };

    QImage Picture; // held only while being drawn whole
    QByteArray Compressed;
    bool ReleasePending = false;
    int DecodeCount = 0;
    std::vector<QPointer<QWidget>> KeptControls;
    std::vector<TKeptPart> KeptParts;
    std::vector<TCover> Covers;
    QImage Logo;
    std::string NextName;
    std::string ShownName;
    std::string DecodedName;
    bool Decoding = false;
    // A change came while the loader was busy.
    bool Waiting = false;
    // Runs of the loader started, and those whose end has been seen here:
    // the loader is free when they are equal.
    unsigned LoaderRuns = 0;
    unsigned LoaderRunsEnded = 0;
    unsigned DecodeTicket = 0;
    TAsyncImageLoader::TKeep Keep = TAsyncImageLoader::TKeep::Picture;
    TPlayList List;
    // Reads and checks the next file, after decoding the picture of a change.
    std::unique_ptr<TAsyncImageLoader> Loader;
    // The picture of a change, from the loader's thread: written there before
    // the event that shows it is posted, and not touched there after.
    QImage Decoded;
    QByteArray DecodedBytes;
};
