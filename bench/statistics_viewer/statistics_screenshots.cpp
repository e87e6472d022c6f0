// Renders the statistics window offscreen over a generated history of three
// weeks into PNG files: the progress pages in the "Buttons pressed" and
// "Date/time" modes and for the last session, the keys page, the data page.
// Usage: statistics_screenshots <output folder>
#include "HistoryGenerator.h"
#include "WaitLoaded.h"

#include "persistence/User.h"
#include "persistence/Users.h"
#include "platform/Application.h"
#include "statistics_viewer/KeysPage.h"
#include "statistics_viewer/UserStatisticForm.h"

#include <QComboBox>
#include <QEventLoop>
#include <QPixmap>
#include <QTabWidget>

#include <cstdio>
#include <filesystem>

// Sets up a throwaway user in a temporary folder and fills its English statistic folder with a
// generated history of 42 sessions, plus one extra file written by hand. It then opens the
// statistics form offscreen and saves a PNG after each change of range, axis, page or measure,
// printing each saved path on its own line. The form loads its data asynchronously, so WaitLoaded
// follows each range or axis change; page and measure switches are grabbed straight away.
int main(int argc, char** argv)
{
    // Offscreen is used only when the caller chose no platform, so a real display still works;
    // this must happen before the application object is built, because Qt reads the variable then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    const std::filesystem::path output = argc > 1 ? argv[1] : ".";
    std::filesystem::create_directories(output);
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / "kexora-statistics-shots";
    // Removes the previous run's folder so the history holds only what this run writes.
    std::filesystem::remove_all(root);

    TUsers users({(root / "Users").string()});
    TUser user("Student", users);
    user.SetLanguage("English");
    THistoryGenerator generator;
    generator.Sessions = 42;
    generator.TasksPerSession = 12;
    generator.SessionsPerDay = 2;
    generator.Year = 2026;
    generator.Month = 11;
    generator.Day = 2;
    generator.Write(std::filesystem::path(user.GetFolder()) / "English" / "Statistic");
    // One file a session could never have written, to show on the data page.
    {
        std::FILE* bad = std::fopen((std::filesystem::path(user.GetFolder()) / "English" /
                                     "Statistic" / "2026-11-01-08-00-00.stat")
                                        .c_str(),
                                    "wb");
        std::fputs("*\r\n250\ta\r\n", bad);
        std::fclose(bad);
    }

    const std::string layout =
        (std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()) /
         "Modules/Languages/English.Layout")
            .string();
    // The layout file is looked up beside the executable, under Modules/Languages.
    TUserStatisticForm form(user, {layout, 0});
    form.show();
    QCoreApplication::processEvents();
    // The first processEvents lets the show take effect before waiting; the extra rounds let
    // repaints queued by the load run before the first grab.
    WaitLoaded(form);
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();

    // The widgets are found by object name, so renaming one in the form leaves a null pointer
    // here.
    auto* range = form.findChild<QComboBox*>(QStringLiteral("cbRange"));
    auto* axis = form.findChild<QComboBox*>(QStringLiteral("cbAxisX"));
    auto* pages = form.findChild<QTabWidget*>(QStringLiteral("pgCharts"));
    const auto shot = [&](const char* name) {
        const std::string file = (output / name).string();
        form.GrabDrawn().save(QString::fromStdString(file));
        std::printf("%s\n", file.c_str());
    };
    // Taken before any combo box changes, so it shows the form's initial range.
    shot("statistics-last-session.png");
    range->setCurrentIndex(TUserStatisticForm::RangeOverall);
    WaitLoaded(form);
    shot("statistics-buttons-pressed.png");
    axis->setCurrentIndex(TUserStatisticForm::AxisDateTime);
    WaitLoaded(form);
    shot("statistics-date-time.png");
    // No WaitLoaded follows a page or measure switch; only range and axis changes are waited for.
    pages->setCurrentWidget(form.KeysPage());
    shot("statistics-keys.png");
    form.KeysPage()->SetMeasure(TKeysPage::MeanInterval);
    shot("statistics-keys-interval.png");
    // The data page is chosen by tab position, so reordering the tabs changes what this file
    // shows.
    pages->setCurrentIndex(1);
    shot("statistics-data.png");
    return 0;
}
