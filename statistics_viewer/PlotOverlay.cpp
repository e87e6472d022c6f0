#include "statistics_viewer/PlotOverlay.h"

#include <QChart>
#include <QCoreApplication>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLogValueAxis>
#include <QMetaObject>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QValueAxis>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

// Maps one axis's values to pixels: linear in the value or in its logarithm.
struct TAxisMap {
    bool Valid = false;
    bool Logarithmic = false;
    double Low = 0, High = 1;

    TAxisMap(bool logarithmic, double low, double high)
        : Valid(high > low), Logarithmic(logarithmic), Low(low), High(high)
    {
    }

    explicit TAxisMap(const QAbstractAxis* axis)
    {
        if (const auto* values = qobject_cast<const QValueAxis*>(axis)) {
            Low = values->min();
            High = values->max();
        } else if (const auto* log = qobject_cast<const QLogValueAxis*>(axis)) {
            Logarithmic = true;
            if (log->min() <= 0 || log->max() <= 0)
                return;
            Low = std::log(log->min());
            High = std::log(log->max());
        } else if (const auto* dates = qobject_cast<const QDateTimeAxis*>(axis)) {
            Low = double(dates->min().toMSecsSinceEpoch());
            High = double(dates->max().toMSecsSinceEpoch());
        } else {
            return;
        }
        Valid = High > Low;
    }
    // 0 to 1 over the axis; NaN for a value a logarithmic axis cannot show.
    double operator()(double value) const
    {
        if (Logarithmic) {
            if (value <= 0)
                return std::nan("");
            value = std::log(value);
        }
        return (value - Low) / (High - Low);
    }
};

// The one thread that draws the overlays' pictures, one job after another.
// Each job belongs to an overlay, so that an overlay going away can take its
// queued jobs back instead of waiting for them.
class TDrawingThread {
public:
    static TDrawingThread& Instance()
    {
        static TDrawingThread thread;
        return thread;
    }
    void Post(const void* owner, std::function<void()> job)
    {
        {
            const std::lock_guard lock(Mutex);
            Jobs.push_back({owner, std::move(job)});
            ++Pending;
            if (!Worker.joinable())
                Worker = std::thread([this] { Run(); });
        }
        Wake.notify_all();
    }
    // Drops the queued jobs of owner and returns when none of its jobs runs.
    void Cancel(const void* owner)
    {
        std::deque<TJob> dropped;
        {
            std::unique_lock lock(Mutex);
            for (auto job = Jobs.begin(); job != Jobs.end();) {
                if (job->Owner == owner) {
                    dropped.push_back(std::move(*job));
                    job = Jobs.erase(job);
                } else {
                    ++job;
                }
            }
            Pending -= static_cast<int>(dropped.size());
            if (Pending == 0)
                Done.notify_all();
            Done.wait(lock, [this, owner] { return Running != owner; });
        }
        // The dropped jobs let go of their scenes here, outside the lock.
    }
    // Returns when every job posted so far has run.
    void WaitIdle()
    {
        std::unique_lock lock(Mutex);
        Done.wait(lock, [this] { return Pending == 0; });
    }
    ~TDrawingThread()
    {
        {
            const std::lock_guard lock(Mutex);
            Stopping = true;
        }
        Wake.notify_all();
        if (Worker.joinable())
            Worker.join();
    }

private:
    struct TJob {
        const void* Owner = nullptr;
        std::function<void()> Work;
    };

    void Run()
    {
        std::unique_lock lock(Mutex);
        for (;;) {
            Wake.wait(lock, [this] { return Stopping || !Jobs.empty(); });
            if (Jobs.empty())
                return;
            TJob job = std::move(Jobs.front());
            Jobs.pop_front();
            Running = job.Owner;
            lock.unlock();
            job.Work();
            job.Work = nullptr;
            lock.lock();
            Running = nullptr;
            --Pending;
            Done.notify_all();
        }
    }

    std::mutex Mutex;
    std::condition_variable Wake;
    std::condition_variable Done; // a job ended, or queued jobs were dropped
    std::deque<TJob> Jobs;
    int Pending = 0;
    const void* Running = nullptr; // the owner of the job under way
    bool Stopping = false;
    std::thread Worker;
};

} // namespace

TPlotOverlay::TPlotOverlay(QChart* chart)
    : QGraphicsItem(chart), Chart(chart), Alive(std::make_shared<TPlotOverlay*>(this))
{
    setFlag(ItemUsesExtendedStyleOption);
    // Above the chart's series, as the trends are attached after them.
    setZValue(1000);
}

TPlotOverlay::~TPlotOverlay()
{
    Alive.reset();
    // A drawing waiting in the queue is dropped, one under way stops at its
    // next check; the job posts its picture to the chart, so it must not
    // outlive it. Other overlays' drawings are not waited for.
    if (Drawing) {
        Cancelled->store(true, std::memory_order_relaxed);
        TDrawingThread::Instance().Cancel(this);
    }
}

TPlotOverlay::TScene& TPlotOverlay::Edit()
{
    // A drawing under way reads the scene it was given until its picture
    // comes back through the event queue, which orders its reads before any
    // change made after TakePicture: until then changes go to a copy.
    if (SceneLent) {
        Scene = std::make_shared<TScene>(*Scene);
        SceneLent = false;
    }
    ++Version;
    return *Scene;
}

std::shared_ptr<void> TPlotOverlay::OccupyDrawingThread()
{
    struct TGate {
        std::mutex Mutex;
        std::condition_variable Opened;
        bool Open = false;
    };
    auto gate = std::make_shared<TGate>();
    TDrawingThread::Instance().Post(nullptr, [gate] {
        std::unique_lock lock(gate->Mutex);
        gate->Opened.wait(lock, [&] { return gate->Open; });
    });
    return std::shared_ptr<void>(nullptr, [gate](void*) {
        {
            const std::lock_guard lock(gate->Mutex);
            gate->Open = true;
        }
        gate->Opened.notify_all();
    });
}

void TPlotOverlay::AddLine(const TLineSeriesData& line, TColor color, int width, double yScale)
{
    TScene& scene = Edit();
    QPen pen(QColor(RedOf(color), GreenOf(color), BlueOf(color)));
    pen.setWidth(width);
    for (const auto& points : line.Lines()) {
        TRun run{pen, {}};
        run.Points.reserve(points.size());
        for (const TChartPoint& point : points)
            run.Points.emplace_back(point.X, point.Y * yScale);
        scene.Runs.push_back(std::move(run));
    }
    update();
}

void TPlotOverlay::AddPoints(const TPointSeriesData& points,
                             const std::function<QImage(TColor)>& marker)
{
    TScene& scene = Edit();
    for (const TColoredPoints& group : points.ByColor()) {
        TPoints drawn{marker(group.Color), {}};
        drawn.Points.reserve(group.Points.size());
        for (const TChartPoint& point : group.Points)
            drawn.Points.emplace_back(point.X, point.Y);
        scene.PointGroups.push_back(std::move(drawn));
    }
    update();
}

void TPlotOverlay::AddBars(const std::vector<TChartPoint>& bars, TColor color, double yScale,
                           double maxWidth)
{
    TScene& scene = Edit();
    scene.BarWidth = maxWidth;
    scene.BarColor = QColor(RedOf(color), GreenOf(color), BlueOf(color));
    scene.Bars.reserve(scene.Bars.size() + bars.size());
    for (const TChartPoint& bar : bars)
        scene.Bars.emplace_back(bar.X, bar.Y * yScale);
    update();
}

int TPlotOverlay::PointCount() const
{
    std::size_t count = 0;
    for (const TPoints& group : Scene->PointGroups)
        count += group.Points.size();
    return static_cast<int>(count);
}

void TPlotOverlay::Clear()
{
    TScene& scene = Edit();
    scene.Runs.clear();
    scene.PointGroups.clear();
    scene.Bars.clear();
    update();
}

int TPlotOverlay::RunCount() const
{
    return static_cast<int>(Scene->Runs.size());
}

QRectF TPlotOverlay::boundingRect() const
{
    return Chart->plotArea();
}

namespace {

// Draws the scene into a picture of the plot area (on the drawing thread).
// Returns a null picture once cancelled is set: the overlay is going away.
QImage DrawScene(const TPlotOverlay::TScene& scene, const TPlotOverlay::TView& view,
                 const std::atomic<bool>& cancelled)
{
    // Checked between runs and every few thousand points.
    constexpr std::size_t CheckEvery = 4096;
    const auto stop = [&cancelled] { return cancelled.load(std::memory_order_relaxed); };
    QImage picture(view.Size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QPainter painterOnPicture(&picture);
    QPainter* painter = &painterOnPicture;
    const TAxisMap mapX(view.LogX, view.LowX, view.HighX);
    const TAxisMap mapY(view.LogY, view.LowY, view.HighY);
    const QRectF area(QPointF(0, 0), QSizeF(view.Size));
    const QRectF exposed = area;
    const double left = exposed.left() - 4;
    const double right = exposed.right() + 4;
    const auto& Runs = scene.Runs;
    const auto& PointGroups = scene.PointGroups;
    const auto& Bars = scene.Bars;
    const QColor& BarColor = scene.BarColor;
    const double BarWidth = scene.BarWidth;
    // A line wider than a pixel is drawn as one-pixel lines side by side: a
    // wide pen's joins cost far more than the lines, with thousands of runs.
    QPolygonF polyline;
    for (const TPlotOverlay::TRun& run : Runs) {
        if (stop())
            return {};
        QPen pen = run.Pen;
        const int strokes = std::max(1, pen.width());
        pen.setWidth(0);
        painter->setPen(pen);
        polyline.clear();
        const auto flush = [&] {
            if (polyline.size() > 1 && polyline.back().x() >= left && polyline.front().x() <= right)
                for (int stroke = 0; stroke < strokes; ++stroke) {
                    painter->drawPolyline(polyline);
                    polyline.translate(0, 1);
                }
            polyline.clear();
        };
        // A point less than half a pixel from the last one kept adds nothing
        // to the drawing: a history of years puts dozens of tasks on a pixel.
        QPointF skipped;
        bool hasSkipped = false;
        for (const QPointF& point : run.Points) {
            const double x = mapX(point.x());
            const double y = mapY(point.y());
            if (std::isnan(x) || std::isnan(y)) {
                if (hasSkipped)
                    polyline.append(skipped);
                hasSkipped = false;
                flush();
                continue;
            }
            const QPointF at(area.left() + x * area.width(), area.bottom() - y * area.height());
            if (!polyline.isEmpty() && std::abs(at.x() - polyline.back().x()) < 0.5 &&
                std::abs(at.y() - polyline.back().y()) < 0.5) {
                skipped = at;
                hasSkipped = true;
                continue;
            }
            polyline.append(at);
            hasSkipped = false;
        }
        if (hasSkipped)
            polyline.append(skipped);
        flush();
    }

    if (stop())
        return {};
    if (!Bars.empty()) {
        const double spacing = area.width() / double(Bars.size());
        const double width = std::clamp(spacing * 0.6, 1.0, std::max(1.0, BarWidth));
        const double zero =
            std::isnan(mapY(0)) ? area.bottom() : area.bottom() - mapY(0) * area.height();
        std::vector<QRectF> rects;
        rects.reserve(Bars.size());
        for (const QPointF& bar : Bars) {
            const double x = mapX(bar.x());
            const double y = mapY(bar.y());
            if (std::isnan(x) || std::isnan(y) || bar.y() <= 0)
                continue;
            const double barLeft = area.left() + x * area.width() - width / 2;
            if (barLeft > exposed.right() || barLeft + width < exposed.left())
                continue;
            const double top = area.bottom() - y * area.height();
            rects.emplace_back(barLeft, top, width, zero - top);
        }
        painter->setPen(Qt::NoPen);
        painter->setBrush(BarColor);
        painter->drawRects(rects.data(), static_cast<int>(rects.size()));
    }
    // A point drawn where a point of the same colour was drawn already
    // changes no pixel: each pixel of the plot area is drawn once per colour.
    const int columns = std::max(1, static_cast<int>(area.width()) + 2);
    const int rows = std::max(1, static_cast<int>(area.height()) + 2);
    std::vector<bool> drawn;
    for (const TPlotOverlay::TPoints& group : PointGroups) {
        const QPointF half(group.Marker.width() / 2.0, group.Marker.height() / 2.0);
        const QRectF reach = exposed.adjusted(-half.x(), -half.y(), half.x(), half.y());
        drawn.assign(std::size_t(columns) * std::size_t(rows), false);
        std::size_t checked = 0;
        for (const QPointF& point : group.Points) {
            if (++checked % CheckEvery == 0 && stop())
                return {};
            const double x = mapX(point.x());
            const double y = mapY(point.y());
            if (std::isnan(x) || std::isnan(y))
                continue;
            const QPointF at(area.left() + x * area.width(), area.bottom() - y * area.height());
            if (at.x() < reach.left() || at.x() > reach.right() || at.y() < reach.top() ||
                at.y() > reach.bottom())
                continue;
            const QPoint corner = (at - half).toPoint();
            const int column = std::clamp(int(std::lround(x * area.width())), -1, columns - 2) + 1;
            const int row = std::clamp(int(std::lround((1 - y) * area.height())), -1, rows - 2) + 1;
            const std::size_t cell = std::size_t(row) * std::size_t(columns) + std::size_t(column);
            if (drawn[cell])
                continue;
            drawn[cell] = true;
            painter->drawImage(corner, group.Marker);
        }
    }
    return picture;
}

} // namespace

void TPlotOverlay::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget*)
{
    const QList<QAbstractAxis*> horizontal = Chart->axes(Qt::Horizontal);
    const QList<QAbstractAxis*> vertical = Chart->axes(Qt::Vertical);
    if ((Scene->Runs.empty() && Scene->PointGroups.empty() && Scene->Bars.empty()) ||
        horizontal.isEmpty() || vertical.isEmpty())
        return;
    const TAxisMap mapX(horizontal.first());
    const TAxisMap mapY(vertical.first());
    const QRectF area = Chart->plotArea();
    if (!mapX.Valid || !mapY.Valid || area.width() < 1 || area.height() < 1)
        return;
    const TView view{area.size().toSize(),
                     true,
                     mapX.Logarithmic,
                     mapY.Logarithmic,
                     mapX.Low,
                     mapX.High,
                     mapY.Low,
                     mapY.High,
                     Version};
    if (Picture.isNull() || !(PictureView == view)) {
        StartDrawing(view);
        return;
    }
    painter->save();
    painter->setClipRect(area.intersected(option->exposedRect));
    painter->drawImage(area.topLeft(), Picture);
    painter->restore();
}

void TPlotOverlay::StartDrawing(const TView& view)
{
    // One drawing at a time: when it lands, the repaint it asks for finds
    // out whether another is needed.
    if (Drawing)
        return;
    Drawing = true;
    SceneLent = true;
    DrawingView = view;
    TDrawingThread::Instance().Post(this, [scene = Scene, view,
                                           alive = std::weak_ptr<TPlotOverlay*>(Alive),
                                           chart = Chart, cancelled = Cancelled] {
        QImage picture = DrawScene(*scene, view, *cancelled);
        if (cancelled->load(std::memory_order_relaxed))
            return;
        QMetaObject::invokeMethod(
            chart,
            [alive, picture = std::move(picture), view] {
                if (const auto item = alive.lock())
                    (*item)->TakePicture(picture, view);
            },
            Qt::QueuedConnection);
    });
}

void TPlotOverlay::TakePicture(const QImage& picture, const TView& view)
{
    Drawing = false;
    SceneLent = false;
    Picture = picture;
    PictureView = view;
    update();
}

void TPlotOverlay::FinishDrawing()
{
    if (Drawing)
        TDrawingThread::Instance().WaitIdle();
    QCoreApplication::sendPostedEvents(Chart, QEvent::MetaCall);
}
