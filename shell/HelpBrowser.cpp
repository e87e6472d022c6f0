/*
 * Shows the pages of a compiled help file in a text browser. OpenHelpFile opens the file and sets
 * the chm: address of the first page. loadResource answers every chm: request from the file's
 * bytes. AnchorClicked resolves links against the current page, keeping chm: ones inside and
 * passing the rest to the desktop.
 */
#include "shell/HelpBrowser.h"

#include "shell/ChmFile.h"

#include <QDesktopServices>
#include <QTextDocument>

namespace {
const QString Scheme = QStringLiteral("chm");
} // namespace

THelpBrowser::THelpBrowser(QWidget* parent) : QTextBrowser(parent)
{
    // The browser does not follow links itself, so every click goes through AnchorClicked.
    setOpenLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THelpBrowser::AnchorClicked);
}

THelpBrowser::~THelpBrowser() = default;

QUrl THelpBrowser::PageUrl(const std::string& path)
{
    QUrl url;
    url.setScheme(Scheme);
    // A path without a leading slash gets one: "index.html" becomes "chm:/index.html".
    url.setPath(QString::fromStdString(!path.empty() && path.front() == '/' ? path : "/" + path));
    return url;
}

bool THelpBrowser::IsHelpFileOpen() const
{
    return Help && Help->IsOpen();
}

bool THelpBrowser::OpenHelpFile(const std::string& fileName)
{
    // Replacing Help closes any file opened before.
    Help = std::make_unique<TChmFile>(fileName);
    if (!Help->IsOpen()) {
        Help.reset();
        ShowMissing(fileName);
        return false;
    }
    std::string topic = Help->DefaultTopic();
    if (topic.empty() || !Help->Contains(topic))
        topic = "/index.html";
    setSource(PageUrl(topic), QTextDocument::HtmlResource);
    return true;
}

void THelpBrowser::ShowMissing(const std::string& fileName)
{
    setSource(QUrl());
    setHtml(QStringLiteral("<h2>The manual could not be opened</h2>"
                           "<p>Kexora looked for its manual in</p><p><b>%1</b></p>"
                           "<p>but found no readable help file there. Installing Kexora again "
                           "puts it back.</p>")
                .arg(QString::fromStdString(fileName).toHtmlEscaped()));
}

QVariant THelpBrowser::loadResource(int type, const QUrl& name)
{
    if (name.scheme() != Scheme)
        return QTextBrowser::loadResource(type, name);
    if (!Help)
        return {};
    const std::optional<QByteArray> bytes = Help->Read(name.path().toStdString());
    if (!bytes)
        return {};
    // Pages and style sheets go back as text, anything else, such as pictures, as raw bytes. A
    // missing file or object gives an empty value.
    if (type == QTextDocument::HtmlResource || type == QTextDocument::StyleSheetResource)
        return QString::fromUtf8(*bytes); // the compiled pages are ASCII with character references
    return *bytes;
}

void THelpBrowser::AnchorClicked(const QUrl& link)
{
    // Relative links resolve against the page shown: "b.html" from "chm:/topics/a.html" gives
    // "chm:/topics/b.html".
    const QUrl target = source().resolved(link);
    if (target.scheme() == Scheme) {
        setSource(target, QTextDocument::HtmlResource);
        return;
    }
    QDesktopServices::openUrl(target);
}
