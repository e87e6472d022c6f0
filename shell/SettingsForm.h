#pragma once

#include "session/SessionSettings.h"
#include "shell/LanguageChoice.h"
#include "ui/MultilangForm.h"

#include <string>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QSlider;
class QSpinBox;
class TUser;

// The settings window: sound and its volume, the next-key hint, the task's
// font, the metronome's tempo and the interface language. It shows what the
// user's profile holds and writes back only what the user changed, to the
// same keys the session reads; the language goes to the user's own
// "Localization.ini".
class TSettingsForm : public TMultilangForm {
    Q_OBJECT

public:
    TSettingsForm(TUser& user, QWidget* owner, TLanguageFolders folders = ProgramLanguageFolders());
    ~TSettingsForm() override;

    // Shows the window modally; true when the user saved.
    static bool ShowFor(QWidget* owner, TUser& user);

    // The settings as the window would save them now.
    TSessionSettings Shown() const;
    // The language chosen in the list: a shipped translation, an empty text
    // for the desktop's language, OwnLanguageFile for the user's own file.
    std::string ChosenLanguage() const;

    // Saves what changed and closes the window.
    void acOKExecute();

protected:
    void DeclareMessages() override;
    void LanguageUpdated() override;

private:
    void CreateComponents();
    void ShowSettings(const TSessionSettings& settings);
    void FillLanguages();
    void UpdateEnabled();
    TSessionSettings FromControls() const;

    TUser& User;
    TLanguageFolders Folders;
    TSessionSettings Stored;    // as read from the profile
    TSessionSettings Displayed; // as the controls showed it before any change
    std::string StoredLanguage;

    QGroupBox* gbSound = nullptr;
    QCheckBox* cbSound = nullptr;
    QLabel* lbVolume = nullptr;
    QSlider* tbVolume = nullptr;
    QGroupBox* gbHint = nullptr;
    QLabel* lbHint = nullptr;
    QComboBox* cbHint = nullptr;
    QLabel* lbHintDelay = nullptr;
    QSpinBox* seHintDelay = nullptr;
    QGroupBox* gbTask = nullptr;
    QLabel* lbFontName = nullptr;
    QComboBox* cbFontName = nullptr;
    QLabel* lbFontHeight = nullptr;
    QSpinBox* seFontHeight = nullptr;
    QGroupBox* gbMetronome = nullptr;
    QLabel* lbTempo = nullptr;
    QSpinBox* seTempo = nullptr;
    QGroupBox* gbLanguage = nullptr;
    QComboBox* cbLanguage = nullptr;
    QLabel* lbLanguageNote = nullptr;
    QPushButton* btOK = nullptr;
    QPushButton* btCancel = nullptr;
};
