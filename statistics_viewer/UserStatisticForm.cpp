/*
 * The modal statistics window: three pages show the progress charts, the files found and skipped,
 * and per-key figures. acLoadDataExecute starts a load: it lists the user's statistics files,
 * empties the charts and creates a TStatisticLoader. A zero-interval timer then calls Step in 25
 * ms slices, and FinishLoad moves the results into the form and draws them. While Loading is set,
 * the control panel, loading and export stay disabled. Stale makes the window reload when it is
 * shown or activated again.
 */
#include "statistics_viewer/UserStatisticForm.h"

#include "common/AtomicFile.h"
#include "model/TaskStatistic.h"
#include "persistence/User.h"
#include "statistics_viewer/KeysPage.h"
#include "statistics_viewer/StatisticCharts.h"
#include "statistics_viewer/StatisticExport.h"

#include "keyboard/KXKeyboard.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLegend>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSplitter>
#include <QTabWidget>
#include <QTimerEvent>
#include <QVBoxLayout>

#include <chrono>
#include <filesystem>

namespace {

// Work between two looks at the event queue.
constexpr auto LoadSlice = std::chrono::milliseconds(25);

QChart* MakeChart(const QString& name, const QString& title)
{
    // The chart has no parent; the QChartView built on it in BuildControls takes it over.
    auto* chart = new QChart;
    chart->setObjectName(name);
    chart->setTitle(title);
    chart->setBackgroundRoundness(0);
    chart->setMargins(QMargins(4, 4, 4, 4));
    // Points are white, lime and yellow: a dark plot area shows them.
    chart->setPlotAreaBackgroundVisible(true);
    chart->setPlotAreaBackgroundBrush(QColor(0x48, 0x4C, 0x58));
    chart->legend()->setAlignment(Qt::AlignRight);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

} // namespace

TUserStatisticForm::TUserStatisticForm(TUser& user, const TStatisticLanguage& language,
                                       QWidget* owner)
    : TMultilangForm(QStringLiteral("UserStatisticForm"), owner), User(user), Language(language)
{
    // The controls must exist before Localise and LanguageUpdated set their texts and the series
    // names.
    BuildControls();
    Localise();
    // Without a language file no update ran: the texts of the messages.
    if (!TextsSet)
        LanguageUpdated();
    FormCreate();
}

TUserStatisticForm::~TUserStatisticForm()
{
    // The timer stops first, so no load slice runs on a half-destroyed form.
    LoadTimer.stop();
    // The series are deleted before the charts that may hold them.
    delete SeriesSet;
    SeriesSet = nullptr;
}

void TUserStatisticForm::BuildControls()
{
    // The window is sized first, so centring uses its final size.
    resize(696, 617);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());

    acLoadData = new QAction(this);
    acLoadData->setObjectName(QStringLiteral("acLoadData"));
    acClose = new QAction(this);
    acClose->setObjectName(QStringLiteral("acClose"));
    // Esc closes the window through this action; eventFilter keeps it from doing so while a list
    // is open.
    acClose->setShortcut(Qt::Key_Escape);
    acShowSeries = new QAction(this);
    acShowSeries->setObjectName(QStringLiteral("acShowSeries"));
    acHideSeries = new QAction(this);
    acHideSeries->setObjectName(QStringLiteral("acHideSeries"));
    acInit = new QAction(this);
    acInit->setObjectName(QStringLiteral("acInit"));
    acExport = new QAction(this);
    acExport->setObjectName(QStringLiteral("acExport"));
    // The actions are added to the form so their shortcuts work in it.
    addActions({acLoadData, acClose, acShowSeries, acHideSeries, acInit, acExport});
    connect(acLoadData, &QAction::triggered, this, [this] { acLoadDataExecute(); });
    connect(acClose, &QAction::triggered, this, [this] { acCloseExecute(); });
    connect(acShowSeries, &QAction::triggered, this, [this] { acShowSeriesExecute(); });
    connect(acHideSeries, &QAction::triggered, this, [this] { acHideSeriesExecute(); });
    connect(acExport, &QAction::triggered, this, [this] { acExportExecute(); });

    pgCharts = new QTabWidget(this);
    pgCharts->setObjectName(QStringLiteral("pgCharts"));

    // The first page: the control panel over the two charts.
    tsProgress = new QWidget;
    tsProgress->setObjectName(QStringLiteral("tsProgress"));
    pnProgressChardControl = new QWidget(tsProgress);
    pnProgressChardControl->setObjectName(QStringLiteral("pnProgressChardControl"));
    lbRangeDisplayed = new QLabel(QStringLiteral("Range displayed:"), pnProgressChardControl);
    lbRangeDisplayed->setObjectName(QStringLiteral("lbRangeDisplayed"));
    cbRange = new QComboBox(pnProgressChardControl);
    cbRange->setObjectName(QStringLiteral("cbRange"));
    cbRange->addItems({QStringLiteral("Last/current session"), QStringLiteral("Overall dynamics")});
    lbAxisX = new QLabel(QStringLiteral("X-axis:"), pnProgressChardControl);
    lbAxisX->setObjectName(QStringLiteral("lbAxisX"));
    cbAxisX = new QComboBox(pnProgressChardControl);
    cbAxisX->setObjectName(QStringLiteral("cbAxisX"));
    cbAxisX->addItems({QStringLiteral("Buttons pressed"),
                       QStringLiteral("Total time of study (min.)"), QStringLiteral("Date/time")});
    cbAxisXLogarithmic = new QCheckBox(QStringLiteral("Logarithmic scale"), pnProgressChardControl);
    cbAxisXLogarithmic->setObjectName(QStringLiteral("cbAxisXLogarithmic"));
    cbFactSeries = new QCheckBox(QStringLiteral("Display actual values"), pnProgressChardControl);
    cbFactSeries->setObjectName(QStringLiteral("cbFactSeries"));
    cbFactSeries->setChecked(true);
    cbTradeSeries = new QCheckBox(QStringLiteral("Display trends"), pnProgressChardControl);
    cbTradeSeries->setObjectName(QStringLiteral("cbTradeSeries"));
    cbTradeSeries->setChecked(true);
    btExport = new QPushButton(QStringLiteral("Export\u2026"), pnProgressChardControl);
    btExport->setObjectName(QStringLiteral("btExport"));

    auto* panel = new QGridLayout(pnProgressChardControl);
    panel->setContentsMargins(0, 0, 0, 0);
    panel->addWidget(lbRangeDisplayed, 0, 0);
    panel->addWidget(cbRange, 0, 1);
    panel->addWidget(cbFactSeries, 0, 2);
    panel->addWidget(btExport, 0, 4);
    panel->addWidget(lbAxisX, 1, 0);
    panel->addWidget(cbAxisX, 1, 1);
    panel->addWidget(cbTradeSeries, 1, 2);
    panel->addWidget(cbAxisXLogarithmic, 1, 3);
    // Only column 3 stretches, which pushes the export button to the right edge.
    panel->setColumnStretch(3, 1);

    Chart = MakeChart(QStringLiteral("Chart"), QStringLiteral("Proficiency (cpm) / Tempo (bpm)"));
    Chart2 = MakeChart(QStringLiteral("Chart2"), QStringLiteral("Stability (%) / Errors (% x 10)"));
    spSplitter = new QSplitter(Qt::Vertical, tsProgress);
    spSplitter->setObjectName(QStringLiteral("spSplitter"));
    ChartView = new QChartView(Chart, spSplitter);
    ChartView->setObjectName(QStringLiteral("ChartView"));
    ChartView->setRenderHint(QPainter::Antialiasing, false);
    ChartView2 = new QChartView(Chart2, spSplitter);
    ChartView2->setObjectName(QStringLiteral("ChartView2"));
    ChartView2->setRenderHint(QPainter::Antialiasing, false);
    spSplitter->addWidget(ChartView);
    spSplitter->addWidget(ChartView2);
    // When the window grows, only the upper chart takes the extra height.
    spSplitter->setStretchFactor(0, 1);
    spSplitter->setStretchFactor(1, 0);
    spSplitter->setSizes({360, 184});

    auto* progressLayout = new QVBoxLayout(tsProgress);
    progressLayout->setContentsMargins(4, 4, 4, 4);
    progressLayout->addWidget(pnProgressChardControl);
    progressLayout->addWidget(spSplitter, 1);

    // SeriesSet fills both charts with their series; the destructor deletes it before the charts
    // go.
    SeriesSet = new TStatisticCharts(Chart, Chart2);

    // The second page: the files found and the files skipped.
    tsSessionsList = new QWidget;
    tsSessionsList->setObjectName(QStringLiteral("tsSessionsList"));
    lbFilesList = new QListWidget(tsSessionsList);
    lbFilesList->setObjectName(QStringLiteral("lbFilesList"));
    lbFilesList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    lbSkipped = new QLabel(QStringLiteral("Files skipped:"), tsSessionsList);
    lbSkipped->setObjectName(QStringLiteral("lbSkipped"));
    lbSkippedList = new QListWidget(tsSessionsList);
    lbSkippedList->setObjectName(QStringLiteral("lbSkippedList"));
    auto* dataLayout = new QVBoxLayout(tsSessionsList);
    dataLayout->addWidget(lbFilesList, 3);
    dataLayout->addWidget(lbSkipped);
    dataLayout->addWidget(lbSkippedList, 1);

    // The third page: what each key costs.
    tsKeysPage = new TKeysPage(Language.LayoutFile, Language.Charset);
    // LanguageUpdated looks up this name plus ".Caption", so the language file's key for this tab
    // is "tsKeys.Caption".
    tsKeysPage->setObjectName(QStringLiteral("tsKeys"));

    // Wide enough for the whole keyboard of the keys page.
    const int keyboardWidth = tsKeysPage->Keyboard()->width() + 40;
    // The window is only ever widened here, then centred again at its new width.
    if (keyboardWidth > width()) {
        resize(keyboardWidth, height());
        if (QScreen* screen = QGuiApplication::primaryScreen())
            move(screen->availableGeometry().center() - rect().center());
    }

    pgCharts->addTab(tsProgress, QStringLiteral("Dynamics of study"));
    pgCharts->addTab(tsSessionsList, QStringLiteral("Data"));
    pgCharts->addTab(tsKeysPage, QStringLiteral("Keys"));
    pgCharts->setCurrentWidget(tsProgress);

    pgLoad = new QProgressBar(this);
    pgLoad->setObjectName(QStringLiteral("pgLoad"));
    pgLoad->setRange(0, 100);
    // Hidden until a load runs.
    pgLoad->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(pgCharts, 1);
    layout->addWidget(pgLoad);

    // Changing the range or the axis starts a new load; acLoadDataExecute ignores it while one
    // runs.
    connect(cbRange, &QComboBox::currentIndexChanged, this, [this] { acLoadDataExecute(); });
    connect(cbAxisX, &QComboBox::currentIndexChanged, this, [this] { acLoadDataExecute(); });
    connect(cbFactSeries, &QCheckBox::toggled, this, [this] { cbFactSeriesClick(); });
    connect(cbTradeSeries, &QCheckBox::toggled, this, [this] { cbTradeSeriesClick(); });
    connect(cbAxisXLogarithmic, &QCheckBox::toggled, this, [this] { cbAxisXLogarithmicClick(); });
    // The button goes through the action, so export has a single path.
    connect(btExport, &QPushButton::clicked, acExport, &QAction::trigger);

    // Esc on an open list closes the list, not the window (see eventFilter).
    for (QComboBox* list : findChildren<QComboBox*>()) {
        list->installEventFilter(this);
        list->view()->installEventFilter(this);
    }
}

bool TUserStatisticForm::eventFilter(QObject* watched, QEvent* event)
{
    // Left alone, an open list closes itself when asked whether it wants Esc,
    // yet does not claim it, and the window's Esc then closes the window too.
    // While a list is open it claims the key here, and closes with it.
    if (event->type() == QEvent::ShortcutOverride &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape &&
        QApplication::activePopupWidget()) {
        event->accept();
        return true;
    }
    return TMultilangForm::eventFilter(watched, event);
}

void TUserStatisticForm::DeclareMessages()
{
    AddMessage(QStringLiteral("Page.Progress"), QStringLiteral("Dynamics of study"));
    AddMessage(QStringLiteral("Page.Data"), QStringLiteral("Data"));
    AddMessage(QStringLiteral("Page.Keys"), QStringLiteral("Keys"));
    AddMessage(QStringLiteral("Series.Proficiency"), QStringLiteral("Proficiency"));
    AddMessage(QStringLiteral("Series.Tempo"), QStringLiteral("Tempo"));
    AddMessage(QStringLiteral("Series.Errors"), QStringLiteral("Errors"));
    AddMessage(QStringLiteral("Series.Stability"), QStringLiteral("Stability"));
    AddMessage(QStringLiteral("Keys.Character"), QStringLiteral("Character"));
    AddMessage(QStringLiteral("Keys.Expected"), QStringLiteral("Expected"));
    AddMessage(QStringLiteral("Keys.Mistyped"), QStringLiteral("Mistyped"));
    AddMessage(QStringLiteral("Keys.ErrorRate"), QStringLiteral("Error rate (%)"));
    AddMessage(QStringLiteral("Keys.MeanInterval"), QStringLiteral("Mean interval (ms)"));
    AddMessage(QStringLiteral("Keys.TypedInstead"), QStringLiteral("Typed instead"));
    AddMessage(QStringLiteral("Skip.BadName"), QStringLiteral("the name is not a date and time"));
    AddMessage(QStringLiteral("Skip.Unreadable"), QStringLiteral("the file cannot be read"));
    AddMessage(QStringLiteral("Skip.TooLarge"), QStringLiteral("the file is too large"));
    AddMessage(QStringLiteral("Skip.Empty"), QStringLiteral("the file is empty"));
    AddMessage(QStringLiteral("Skip.NoTaskStart"),
               QStringLiteral("the file does not begin with \"*\""));
    // The %1 in these messages is replaced by the file's line in SkipReason.
    AddMessage(QStringLiteral("Skip.TooFewFields"),
               QStringLiteral("line %1 has fewer than three fields"));
    AddMessage(QStringLiteral("Skip.EmptyCharacter"),
               QStringLiteral("line %1 has an empty character field"));
    AddMessage(QStringLiteral("Skip.BadInterval"),
               QStringLiteral("line %1 has an interval that is not a number"));
    AddMessage(QStringLiteral("Export.Title"), QStringLiteral("Export the tasks"));
    AddMessage(QStringLiteral("Export.Filter"), QStringLiteral("CSV files (*.csv)"));
}

void TUserStatisticForm::LanguageUpdated()
{
    // The tabs and the legend take their components' keys ("tsProgress.Caption",
    // "srProQ.Title") where the language file has them, else the messages.
    for (const auto& [page, message] :
         {std::pair<QWidget*, const char*>{tsProgress, "Page.Progress"},
          {tsSessionsList, "Page.Data"},
          {tsKeysPage, "Page.Keys"}}) {
        // A tab gets its message only when the language file has no caption key for its page.
        if (!LanguageText(page->objectName().toStdString() + ".Caption"))
            pgCharts->setTabText(pgCharts->indexOf(page), GetMessage(QLatin1String(message)));
    }
    // Each series name prefers the language file's title key, else the message.
    const auto title = [this](const char* series, const char* message) {
        return LanguageText(std::string(series) + ".Title")
            .value_or(GetMessage(QLatin1String(message)));
    };
    SeriesSet->SetNames(title("srProQ", "Series.Proficiency"), title("srTempo", "Series.Tempo"),
                        title("srErrors", "Series.Errors"),
                        title("srStability", "Series.Stability"));
    tsKeysPage->SetHeaders(
        {GetMessage(QStringLiteral("Keys.Character")), GetMessage(QStringLiteral("Keys.Expected")),
         GetMessage(QStringLiteral("Keys.Mistyped")), GetMessage(QStringLiteral("Keys.ErrorRate")),
         GetMessage(QStringLiteral("Keys.MeanInterval")),
         GetMessage(QStringLiteral("Keys.TypedInstead"))});
    // Marks the texts as set, so the constructor does not run this a second time.
    TextsSet = true;
}

void TUserStatisticForm::FormCreate()
{
    setWindowTitle(QString::fromStdString(User.GetName() + ": " + User.GetLanguage()));
}

void TUserStatisticForm::changeEvent(QEvent* event)
{
    TMultilangForm::changeEvent(event);
    // Only activation changes matter: leaving the window marks the figures stale, and coming back
    // to it reloads them.
    if (event->type() != QEvent::ActivationChange)
        return;
    if (!isActiveWindow())
        Stale = true;
    else if (Stale)
        acLoadDataExecute();
}

void TUserStatisticForm::showEvent(QShowEvent* event)
{
    TMultilangForm::showEvent(event);
    // Some window systems never activate a window; the first load does not
    // wait for it.
    if (Stale)
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (Stale)
                    acLoadDataExecute();
            },
            Qt::QueuedConnection);
}

void TUserStatisticForm::SetPanelEnabled(bool enabled)
{
    // Disabling the panel also disables the export button on it.
    pnProgressChardControl->setEnabled(enabled);
    acLoadData->setEnabled(enabled);
    acExport->setEnabled(enabled);
}

void TUserStatisticForm::acLoadDataExecute()
{
    // A request while a load runs is ignored, not queued.
    if (Loading)
        return;
    Loading = true;
    Stale = false;
    SetPanelEnabled(false);

    // The file list is read afresh on each load and shown on the data page.
    const std::string folder = TTaskStatistic(&User).GetFolder();
    FileList = TStatisticLoader::ListFiles(folder);
    lbFilesList->clear();
    for (const std::string& file : FileList)
        lbFilesList->addItem(QString::fromStdString(file));

    // The combo index is mapped to an axis once; LoadedAxis stays fixed for the whole load and its
    // drawing.
    LoadedAxis = cbAxisX->currentIndex() == AxisDateTime  ? TAxisXMode::DateTime
                 : cbAxisX->currentIndex() == AxisMinutes ? TAxisXMode::StudyMinutes
                                                          : TAxisXMode::KeysPressed;
    // The charts are emptied before loading, so no figures of the last load show meanwhile.
    acHideSeriesExecute();
    Data.Clear();
    SeriesSet->SetData(Data, LoadedAxis);
    // Dates take no logarithmic scale, so the box is cleared and disabled. Otherwise it shows the
    // charts' own setting, with its signal blocked so no rescaling runs.
    if (LoadedAxis == TAxisXMode::DateTime) {
        cbAxisXLogarithmic->setChecked(false);
        cbAxisXLogarithmic->setEnabled(false);
    } else {
        cbAxisXLogarithmic->setEnabled(true);
        const QSignalBlocker blocker(cbAxisXLogarithmic);
        cbAxisXLogarithmic->setChecked(SeriesSet->IsLogarithmic());
    }

    const TStatRange range =
        cbRange->currentIndex() == RangeOverall ? TStatRange::Overall : TStatRange::LastSession;
    // The loader keeps a copy of the list; FileList stays for the export's file names.
    Loader = std::make_unique<TStatisticLoader>(FileList, range, LoadedAxis);
    pgLoad->setValue(0);
    pgLoad->setVisible(true);
    // With interval 0 the timer fires whenever the event loop has nothing else pending, giving one
    // slice per pass.
    LoadTimer.start(0, this);
}

void TUserStatisticForm::timerEvent(QTimerEvent* event)
{
    // Timers other than the load timer belong to the base form.
    if (event->timerId() != LoadTimer.timerId()) {
        TMultilangForm::timerEvent(event);
        return;
    }
    // A tick after the loader is gone only stops the timer.
    if (!Loader) {
        LoadTimer.stop();
        return;
    }
    // The charts are filled in a slice of their own, after the last file.
    if (Loader->Done()) {
        LoadTimer.stop();
        FinishLoad();
        return;
    }
    // Each tick replays files for about 25 ms, at least one, then shows the progress by files.
    Loader->Step(std::chrono::steady_clock::now() + LoadSlice);
    pgLoad->setValue(Loader->Progress());
}

void TUserStatisticForm::FinishLoad()
{
    // After this the results live in the form and the loader is gone.
    Loader->TakeResults(Data, TaskRows, KeyStats, Skipped);
    Loader.reset();

    // The charts get the data first. The saved log-scale choice is applied only for axes other
    // than dates, with the box's signal blocked.
    SeriesSet->SetData(Data, LoadedAxis);
    {
        const QSignalBlocker blocker(cbAxisXLogarithmic);
        if (LoadedAxis != TAxisXMode::DateTime)
            SeriesSet->SetLogarithmic(cbAxisXLogarithmic->isChecked());
    }
    lbSkippedList->clear();
    for (const TSkippedFile& file : Skipped)
        lbSkippedList->addItem(QString::fromStdString(file.File) + QStringLiteral(": ") +
                               SkipReason(file));
    tsKeysPage->SetFigures(KeyStats);

    pgLoad->setValue(100);
    pgLoad->setVisible(false);
    // The series are shown again only now, following the actual-values and trend boxes.
    acShowSeriesExecute();
    SetPanelEnabled(true);
    Loading = false;
    // Loaded is emitted only after the form has left the loading state.
    emit Loaded();
}

void TUserStatisticForm::StopLoad()
{
    // With no load running, this only stops the timer and drops an empty loader.
    LoadTimer.stop();
    Loader.reset();
    if (Loading) {
        pgLoad->setVisible(false);
        SetPanelEnabled(true);
        Loading = false;
    }
}

QString TUserStatisticForm::SkipReason(const TSkippedFile& file) const
{
    // None and Unreadable both give the unreadable message.
    const char* name = "Skip.Unreadable";
    switch (file.Error) {
    case TStatFileError::None:
    case TStatFileError::Unreadable:
        break;
    case TStatFileError::BadName:
        name = "Skip.BadName";
        break;
    case TStatFileError::TooLarge:
        name = "Skip.TooLarge";
        break;
    case TStatFileError::Empty:
        name = "Skip.Empty";
        break;
    case TStatFileError::NoTaskStart:
        name = "Skip.NoTaskStart";
        break;
    case TStatFileError::TooFewFields:
        name = "Skip.TooFewFields";
        break;
    case TStatFileError::EmptyCharacter:
        name = "Skip.EmptyCharacter";
        break;
    case TStatFileError::BadInterval:
        name = "Skip.BadInterval";
        break;
    }
    QString text = GetMessage(QString::fromLatin1(name));
    // The line is filled in only when the message has a place for it, so a text without %1 is used
    // as it is.
    if (text.contains(QStringLiteral("%1")))
        text = text.arg(file.Line);
    return text;
}

void TUserStatisticForm::acHideSeriesExecute()
{
    SeriesSet->Hide();
}

void TUserStatisticForm::acShowSeriesExecute()
{
    SeriesSet->Show(cbFactSeries->isChecked(), cbTradeSeries->isChecked());
}

void TUserStatisticForm::cbFactSeriesClick()
{
    // At least one of the two boxes stays checked: unticking the last one ticks the other. Its
    // signal is blocked so its own handler does not run.
    if (!cbFactSeries->isChecked() && !cbTradeSeries->isChecked()) {
        const QSignalBlocker blocker(cbTradeSeries);
        cbTradeSeries->setChecked(true);
    }
    // Hiding first and showing again redraws with the new choice.
    acHideSeriesExecute();
    acShowSeriesExecute();
}

void TUserStatisticForm::cbTradeSeriesClick()
{
    // Same rule as cbFactSeriesClick, with the boxes swapped.
    if (!cbTradeSeries->isChecked() && !cbFactSeries->isChecked()) {
        const QSignalBlocker blocker(cbFactSeries);
        cbFactSeries->setChecked(true);
    }
    acHideSeriesExecute();
    acShowSeriesExecute();
}

void TUserStatisticForm::cbAxisXLogarithmicClick()
{
    // Updates are off during the rescale, so the window repaints once afterwards.
    setUpdatesEnabled(false);
    SeriesSet->SetLogarithmic(cbAxisXLogarithmic->isChecked());
    setUpdatesEnabled(true);
}

void TUserStatisticForm::acCloseExecute()
{
    close();
}

void TUserStatisticForm::done(int result)
{
    // A running load is stopped before the dialog closes, so no timer tick reaches it afterwards.
    StopLoad();
    TMultilangForm::done(result);
}

bool TUserStatisticForm::ExportCsv(const std::string& fileName)
{
    std::string error;
    // The whole text is built first and written in one atomic write. On failure the error text is
    // shown and false returned.
    if (WriteFileAtomically(fileName, TasksToCsv(TaskRows, FileList), error))
        return true;
    QMessageBox::warning(this, windowTitle(), QString::fromStdString(error));
    return false;
}

void TUserStatisticForm::acExportExecute()
{
    // No export while a load runs, since the rows would still be those of the previous load.
    if (Loading)
        return;
    const QString fileName =
        QFileDialog::getSaveFileName(this, GetMessage(QStringLiteral("Export.Title")), QString(),
                                     GetMessage(QStringLiteral("Export.Filter")));
    // An empty name means the dialog was cancelled. The name goes through UTF-16 into a filesystem
    // path to get its native narrow form.
    if (!fileName.isEmpty())
        ExportCsv(std::filesystem::path(fileName.toStdU16String()).string());
}

void ShowUserStatistic(QWidget* owner, TUser& user, const TStatisticLanguage& language)
{
    // The form lives on the stack, so it is destroyed as soon as the modal exec returns.
    TUserStatisticForm form(user, language, owner);
    form.exec();
}

QPixmap TUserStatisticForm::GrabDrawn()
{
    grab(); // the paint that starts the drawings
    // The drawings are completed before the second grab, which then shows them finished.
    SeriesSet->FinishDrawing();
    return grab();
}
