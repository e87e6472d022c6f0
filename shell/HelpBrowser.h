#pragma once

#include <QTextBrowser>

#include <memory>
#include <string>

class TChmFile;

// Shows the pages of a compiled help file. Pages, style sheets and pictures
// are read from inside the file under the scheme "chm:", so relative links
// resolve there; links to other places open in the system's browser.
class THelpBrowser : public QTextBrowser {
    Q_OBJECT

public:
    explicit THelpBrowser(QWidget* parent = nullptr);
    ~THelpBrowser() override;

    // Opens the help file and shows its default topic ("/index.html" when it
    // records none). Without a readable file a short page says where the
    // manual was looked for. Returns whether the file could be opened.
    bool OpenHelpFile(const std::string& fileName);
    bool IsHelpFileOpen() const;

    // The address of a page inside the help file ("chm:/index.html").
    static QUrl PageUrl(const std::string& path);

    QVariant loadResource(int type, const QUrl& name) override;

private:
    void AnchorClicked(const QUrl& link);
    void ShowMissing(const std::string& fileName);

    std::unique_ptr<TChmFile> Help;
};
