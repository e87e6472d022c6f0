// A language file applied to a window with one component of each kind that
// takes texts, text edits holding text among them.

#include "FuzzSupport.h"

#include "common/Messages.h"
#include "ui/MultilangForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>

namespace {
// Each child is given the form as its parent and an object name before Localise runs in the
// constructor.
class TFuzzForm : public TMultilangForm {
public:
    TFuzzForm() : TMultilangForm("FuzzForm")
    {
        Make<QLabel>("lbTitle")->setText("Title");
        Make<QPushButton>("btStart")->setText("Start");
        Make<QGroupBox>("gbLevel")->setTitle("Level");
        Make<QLineEdit>("edName")->setText("Name");
        Make<QPlainTextEdit>("mmPlain")->setPlainText("plain\ntext");
        Make<QTextEdit>("mmNotes")->setPlainText("rich\ntext");
        Make<QListWidget>("lbItems")->addItems({"one", "two"});
        auto* combo = Make<QComboBox>("cbRange");
        combo->addItems({"a", "b", "c"});
        combo->setCurrentIndex(2);
        Make<QMenu>("mnMain")->setTitle("Menu");
        auto* action = new QAction(this);
        action->setObjectName("acExit");
        Localise();
    }

private:
    // Parenting to the form lets Qt delete the widget along with the form.
    template <class T> T* Make(const char* name)
    {
        T* widget = new T(this);
        widget->setObjectName(name);
        return widget;
    }
    // The two messages read back by GetMessage after each input.
    void DeclareMessages() override
    {
        AddMessage("Version", "Version: ");
        AddMessage("Error", "Error");
    }
};
} // namespace

// The offscreen platform is chosen only when none is set, so widgets can be built without a
// display. The static QApplication outlives every run, and the empty handler discards messages
// instead of showing them.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication application(*argc, *argv);
    SetMessageHandler([](const std::string&) {});
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string path = fuzz::WriteScratch("Localization.ini", data, size);
    // The language-file setting is static, so it is cleared first; otherwise one input's file
    // would carry into the next run.
    TMultilangForm::ClearLanguageFile();
    {
        // The probe loads the file in its own scope and is destroyed before the second form is
        // built, so that form is constructed and updated from the file as it was set.
        TFuzzForm probe;
        probe.SetLanguageFile(path);
    }
    TFuzzForm form;
    form.FormLanguageUpdate();
    (void)form.GetMessage("Version");
    (void)form.GetMessage("Error");
    return 0;
}
