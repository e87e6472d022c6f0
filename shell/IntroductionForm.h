#pragma once

#include "ui/MultilangForm.h"

#include <string>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;
class THelpBrowser;
class TShape;
class TUser;

// The manual window: the pages of "Manual.chm" inside the program, a print
// button, and the check box that lets the manual open by itself before each
// session ("AutoShow" in section "IntroductionForm" of the user's profile).
class TIntroductionForm : public TMultilangForm {
    Q_OBJECT

public:
    // user may be none: the check box then starts checked and nothing is saved.
    TIntroductionForm(TUser* user, QWidget* owner, const std::string& manualFile = ManualFile());
    ~TIntroductionForm() override;

    // "Manual.chm" beside the executable.
    static std::string ManualFile();
    // Whether the manual opens by itself before a session (default true; a
    // stored value that is not a number counts as the default).
    static bool AutoShow(TUser& user);

    THelpBrowser& Browser() { return *cwBrowser; }
    bool AutoShowChecked() const;

    void acCloseExecute();
    void acPrintExecute();

protected:
    void LanguageUpdated() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateComponents();
    void FormShow();
    void pnBrowserResize();

    TUser* User;
    std::string Manual;
    bool Navigated = false;

    QLabel* imLogotype = nullptr;
    QLabel* imLeftBg = nullptr;
    TShape* shPageBorder = nullptr;
    QWidget* pnBrowser = nullptr;
    THelpBrowser* cwBrowser = nullptr;
    QPushButton* lsbPrint = nullptr;
    QPushButton* lsbOK = nullptr;
    QLabel* imClose = nullptr;
    QCheckBox* cbAutoShow = nullptr;
    QAction* acClose = nullptr;
    QAction* acPrint = nullptr;
};
