#pragma once

#include "ui/MultilangForm.h"

#include <QDateTime>
#include <QPoint>

#include <functional>
#include <string>

class QAction;
class QButtonGroup;
class QCheckBox;
class QLabel;
class QListWidget;
class QPushButton;
class TGradientProgress;
class TIniOptions;
class TKXBase;
class TShape;
class TUser;

// The start window: the user picks the language of study and the level and
// starts a training session; after the session the window comes back for the
// next one. Closing it ends the run.
class TStartForm : public TMultilangForm {
    Q_OBJECT

public:
    // Runs one session on a loaded base; level is 4, 3 or 2, CourseLevel for
    // the step-by-step course, or 0 when no level box is checked (the
    // session's generator then keeps its own).
    using TSessionRunner = std::function<void(TUser& user, TKXBase& base, int level)>;
    // The course's value of "Level" in "StartForm", beside the three levels
    // of the generator (4, 3, 2).
    static constexpr int CourseLevel = 1;

    // languagesFolder: the folder of the languages of study (see
    // StudyLanguages), with a trailing separator (by default
    // "Modules/Languages/" beside the executable).
    TStartForm(QWidget* owner, TUser& user, const std::string& languagesFolder = LanguagesFolder());
    ~TStartForm() override;

    static std::string LanguagesFolder();

    // The seasonal picture for a local date and time: ":/pictures/VISUAL_..."
    // or an empty text for the built-in splash.
    static QString SeasonalPicture(const QDateTime& when);

    void LoadState(TIniOptions& options, const std::string& section);
    void SaveState(TIniOptions& options, const std::string& section);

    void acStartExecute();
    void acCloseExecute();

    // The level of the checked box (4, 3, 2, or CourseLevel), 0 with none
    // checked.
    int CheckedLevel() const;
    // The selected language, empty when the list is empty.
    QString SelectedLanguage() const;

    // The user link was clicked: the window closed so that another user can
    // be chosen in the login window.
    bool SwitchUserRequested() const { return SwitchUser; }
    void sbUserClick();
    // Opens the settings window for the user.
    void sbSettingsClick();

    // What runs a session once its base is loaded. The start window hides
    // itself around the call.
    TSessionRunner RunSessionHandler;
    // Where the date for the seasonal picture comes from (tests set it).
    std::function<QDateTime()> Clock = [] { return QDateTime::currentDateTime(); };
    // The width of the screen the window shows on (tests set it).
    std::function<int()> ScreenWidth;

protected:
    void DeclareMessages() override;
    void LanguageUpdated() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Puts the pictures of the window in place, or lets them go.
    void SetPictures(bool on);
    void CreateComponents();
    void FillLanguages();
    void ArrangeLanguages();
    void ShowVersion();
    void FormShow();
    void FormDestroy();
    void sbSiteClick();
    void BaseLoadingProgress(int percent);
    void CreateUserLinks();
    void ShowUserName();

    TUser& User;
    std::string Languages;
    QWidget* Owner;
    bool Destroyed = false;
    bool DrawnSinceShow = false; // for the timing trace
    QPoint DragOffset;
    bool Dragging = false;

    TShape* spFormBorder = nullptr;
    QLabel* imSplash = nullptr;
    QLabel* imRightTx = nullptr;
    TGradientProgress* cgBaseLoading = nullptr;
    TShape* spLanguage = nullptr;
    QLabel* lbLearningLanguageTitle = nullptr;
    QListWidget* lbLanguage = nullptr;
    TShape* spTask = nullptr;
    QLabel* lbTaskTitle = nullptr;
    QWidget* pnLevels = nullptr;
    QButtonGroup* LevelGroup = nullptr;
    QCheckBox* rbLevel4 = nullptr;
    QCheckBox* rbLevel3 = nullptr;
    QCheckBox* rbLevel2 = nullptr;
    QCheckBox* rbCourse = nullptr;
    QLabel* lbCourseNote = nullptr;
    QPushButton* lbStart = nullptr;
    QLabel* imClose = nullptr;
    QLabel* lbVersion = nullptr;
    QPushButton* sbSite = nullptr;
    QPushButton* sbUser = nullptr;
    QPushButton* sbSettings = nullptr;
    bool SwitchUser = false;
    QAction* acClose = nullptr;
    QAction* acStart = nullptr;
};
